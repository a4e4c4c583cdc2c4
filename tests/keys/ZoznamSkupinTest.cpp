// The owner group list's rules: member count, rename across its tables with
// the patrol group property, the refusal of another group's name, deletion,
// and the rollback of a failed change.

#include "KeysFixture.h"
#include "db/Schema.h"
#include "keys/ZoznamSkupin.h"

namespace keystest {
namespace {

// Runs the group functions against a test database holding two groups that share one key and one
// device, then reads the tables back with plain SQL. SetUp stores devices and keys once, while
// fill() writes the group, membership and device rows and can be repeated. rowsOf() gathers one
// group's rows from its three tables into a single list, so a test can compare the group's whole
// state before and after a call. The patrol group is a database property outside those tables and
// is read and set on its own. The failure tests arm jet::Database to fail its nth call and disarm
// it before reading anything back.
class ZoznamSkupinTest : public KeysTest {
 public:
  void SetUp() override {
    KeysTest::SetUp();
    device(1, QStringLiteral("Vchod"));
    device(2, QStringLiteral("Garáž"));
    key(kKlucA, QStringLiteral("Anna"));
    key(kKlucB, QStringLiteral("Boris"));
    fill();
  }
  // The two groups with their members and devices, afresh.
  void fill() {
    // Emptying the three tables first makes fill() repeatable within a test; the devices and keys
    // from SetUp stay.
    for (const char* t : {"skupiny_majitelov_klucov", "kluce_v_skupinach", "priradenie_zariadeni_ku_skupinam"})
      sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    for (const QString& g : {kByt, kSprava}) group(g);
    member(kKlucA, kByt);
    member(kKlucB, kByt);
    // kKlucA belongs to both groups and device 2 is assigned to both, so a change that matched
    // rows by key or device instead of by group name would show up in kSprava. In all kByt has 1 +
    // 2 + 2 = 5 rows and kSprava 1 + 1 + 1 = 3, the sizes the tests compare with.
    member(kKlucA, kSprava);
    groupDevice(kByt, 1, 3);
    groupDevice(kByt, 2, 5);
    groupDevice(kSprava, 2, 1);
  }
  void group(const QString& g) {
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {g});
  }
  void member(const QString& id, const QString& g) {
    sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"), {id, g});
  }
  void groupDevice(const QString& g, int adresa, int kod) {
    sql(QStringLiteral("INSERT INTO priradenie_zariadeni_ku_skupinam (sietova_adresa, nazov_skupiny, "
                       "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
        {adresa, g, kod});
  }
  // ASSERT_TRUE leaves only this helper when it fails; the calling test runs on with the failure
  // recorded.
  void setPatrol(const QString& g) { ASSERT_TRUE(gGlobalnaDatabaza->SetProperty(db::kSkupinaObchodzkarov, g)); }
  // "?" stands for a property without a value, so a lost property cannot pass for a group name or
  // for the blank one.
  QString patrol() { return gGlobalnaDatabaza->GetProperty(db::kSkupinaObchodzkarov).value_or(QStringLiteral("?")); }
  // Every table's rows of the group, as "table:row" texts.
  QStringList rowsOf(const QString& g) {
    QStringList out;
    // Selects the stored name instead of echoing the argument, so a rename that changes only the
    // letter case is visible even when the comparison ignores case.
    for (const QString& s : column(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov WHERE "
                                                  "nazov_skupiny = ?"),
                                   {g}))
      out << "group:" + s;
    // The & operator joins the columns into one text, and ORDER BY 1 sorts by that text, which
    // gives the lists a fixed order to compare.
    for (const QString& s : column(QStringLiteral("SELECT nazov_skupiny & '/' & identifikator_kluca FROM "
                                                  "kluce_v_skupinach WHERE nazov_skupiny = ? ORDER BY 1"),
                                   {g}))
      out << "member:" + s;
    // For kByt this yields "device:Byt O'Brien/1/3" and "device:Byt O'Brien/2/5": group, network
    // address, zone code.
    for (const QString& s :
         column(QStringLiteral("SELECT nazov_skupiny & '/' & sietova_adresa & '/' & kod_povolenych_casovych_zon FROM "
                               "priradenie_zariadeni_ku_skupinam WHERE nazov_skupiny = ? ORDER BY 1"),
                {g}))
      out << "device:" + s;
    return out;
  }

  // The apostrophe would end a quoted SQL literal, so every statement that handles this name has
  // to pass it as a parameter or escape it.
  const QString kByt = QStringLiteral("Byt O'Brien");
  const QString kSprava = QStringLiteral("Správa");
};

TEST_F(ZoznamSkupinTest, MemberCount) {
  EXPECT_EQ(PocetKlucovVSkupine(kByt), 2);
  // The count finds the group whatever the letter case; a name with no group, as below, gives 0
  // and not an error.
  EXPECT_EQ(PocetKlucovVSkupine(QStringLiteral("byt o'brien")), 2);
  EXPECT_EQ(PocetKlucovVSkupine(kSprava), 1);
  EXPECT_EQ(PocetKlucovVSkupine(QStringLiteral("Nikto")), 0);
  EXPECT_EQ(TextPoctuKlucovVSkupine(2), QStringLiteral("Počet kľúčov v skupine: 2"));
}

TEST_F(ZoznamSkupinTest, RenameCarriesEveryTableAndThePatrolGroupOnlyOnAnExactMatch) {
  struct Case {
    const char* patrolBefore;
    const char* newName;
    const char* patrolAfter;
  } cases[] = {
      {"Byt O'Brien", "Byt 'A'", "Byt 'A'"},          // the patrol group follows its rename
      {"byt o'brien", "Byt 'A'", "byt o'brien"},      // same group, other letter case: the property stays
      {"Správa", "Byt 'A'", "Správa"},                // another group's property stays
      {"Byt O'Brien", "BYT O'BRIEN", "BYT O'BRIEN"},  // a change of letter case alone is carried out
      {" ", "Byt 'A'", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newName);
    // The previous case has renamed kByt, so the groups are written afresh or the next rename
    // would have nothing to start from.
    fill();
    setPatrol(QString::fromUtf8(c.patrolBefore));
    const QString novy = QString::fromUtf8(c.newName);
    const auto v = PremenujSkupinuVDatabaze(kByt, novy);
    EXPECT_EQ(v.vysledok, PremenovanieSkupiny::Vysledok::Premenovana) << v.chyba.description.toStdString();
    EXPECT_EQ(rowsOf(novy),
              (QStringList{"group:" + novy, "member:" + novy + "/" + kKlucA, "member:" + novy + "/" + kKlucB,
                           "device:" + novy + "/1/3", "device:" + novy + "/2/5"}));
    // Exactly two groups may remain: the old name must be gone, not left beside a copy. The new
    // names begin with B and so sort before kSprava.
    EXPECT_EQ(column(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov ORDER BY nazov_skupiny")),
              (QStringList{novy, kSprava}));
    EXPECT_EQ(patrol(), QString::fromUtf8(c.patrolAfter));
    EXPECT_EQ(rowsOf(kSprava).size(), 3);
    // A rename leaves this flag down, whereas a completed deletion raises it.
    EXPECT_FALSE(gZmenaPriradeniaKlucov);
  }
}

TEST_F(ZoznamSkupinTest, RenameOntoAnotherGroupsNameIsRefused) {
  setPatrol(kByt);
  // The second spelling differs from kSprava only in letter case, accented letter included, so the
  // lookup has to ignore case. A group's own name in another case is still accepted, as the rename
  // cases show.
  for (const QString& novy : {kSprava, QStringLiteral("SPRÁVA")}) {
    const auto v = PremenujSkupinuVDatabaze(kByt, novy);
    EXPECT_EQ(v.vysledok, PremenovanieSkupiny::Vysledok::NazovExistuje);
  }
  EXPECT_EQ(rowsOf(kByt).size(), 5);
  EXPECT_EQ(rowsOf(kSprava).size(), 3);
  EXPECT_EQ(patrol(), kByt);
  // The lookup runs inside the transaction, so the refusal has to close it as well; a level above
  // 0 would mean it was left open.
  EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
}

TEST_F(ZoznamSkupinTest, AFailedRenameIsRolledBackWhole) {
  // With the property equal to the old name, the rename also has to write the property, so the
  // steps add up to 1 + 1 + 3 + 3 + 1 = 9 and each loop round has a call to fail.
  setPatrol(kByt);
  // Each step of the rename in turn: begin, lookup, three updates, the
  // property (exists, read, written), the commit.
  for (int krok = 1; krok <= 9; ++krok) {
    SCOPED_TRACE(krok);
    jet::Database::FailNthCall(krok);
    const auto v = PremenujSkupinuVDatabaze(kByt, QStringLiteral("Nová"));
    // Disarmed before the checks, because rowsOf() and patrol() use the same database and must not
    // hit the injected failure.
    jet::Database::FailNthCall(0);
    EXPECT_EQ(v.vysledok, PremenovanieSkupiny::Vysledok::Chyba);
    EXPECT_EQ(v.chyba.number, 3999);
    EXPECT_EQ(rowsOf(kByt).size(), 5);
    EXPECT_TRUE(rowsOf(QStringLiteral("Nová")).isEmpty());
    EXPECT_EQ(patrol(), kByt);
    EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
  }
}

TEST_F(ZoznamSkupinTest, RenameAsksUntilDoneOrLeft) {
  // Left: an empty answer, a cancelled box, the old name again (blanks around it ignored).
  boxes.answerInput(QString()).cancelInput().answerInput(" " + kByt + " ");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(PremenujSkupinu(kByt));
  EXPECT_EQ(rowsOf(kByt).size(), 5);
  // Three calls, three boxes: none of these ways out shows a message of its own.
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Zadajte nový názov skupiny"));
  EXPECT_EQ(boxes.shown()[0].defaultText, kByt);
  boxes.clear();

  // Another group's name is refused and asked again with that answer offered;
  // a name too long for the field fails in the database, is reported and
  // asked again; then the rename goes through.
  const QString dlhy(51, u'x');
  // The answers are queued in the order the boxes appear: name, refusal, name, database error,
  // name. That makes five boxes, with the inputs at 0, 2 and 4 and the messages at 1 and 3.
  boxes.answerInput(kSprava)
      .answer(platform::MsgResult::OK)
      .answerInput(dlhy)
      .answer(platform::MsgResult::OK)
      .answerInput(QStringLiteral("  Byt 7 "));
  // The result is the name as stored, with the blanks around the answer removed.
  EXPECT_EQ(PremenujSkupinu(kByt), QStringLiteral("Byt 7"));
  ASSERT_EQ(boxes.shown().size(), 5u);
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Už existuje skupina s názvom:Správa"));
  EXPECT_EQ(boxes.shown()[1].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(boxes.shown()[2].defaultText, kSprava);
  EXPECT_TRUE(boxes.shown()[3].text.startsWith(QStringLiteral("3163\r\n"))) << boxes.shown()[3].text.toStdString();
  EXPECT_EQ(boxes.shown()[3].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(boxes.shown()[4].defaultText, dlhy);
  EXPECT_EQ(rowsOf(QStringLiteral("Byt 7")).size(), 5);
  EXPECT_TRUE(rowsOf(kByt).isEmpty());
}

TEST_F(ZoznamSkupinTest, DeleteRemovesTheGroupFromItsTablesAndKeepsKeysAndPatrolGroup) {
  setPatrol(kByt);
  boxes.answer(platform::MsgResult::No).answer(platform::MsgResult::Cancel);
  EXPECT_FALSE(VymazSkupinu(kByt));
  EXPECT_FALSE(VymazSkupinu(kByt));
  EXPECT_EQ(rowsOf(kByt).size(), 5);
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Želáte si vymazať skupinu?\r\nNázov skupiny: Byt O'Brien"));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Question);
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);

  boxes.answer(platform::MsgResult::Yes);
  EXPECT_TRUE(VymazSkupinu(kByt));
  EXPECT_TRUE(rowsOf(kByt).isEmpty());
  EXPECT_EQ(rowsOf(kSprava).size(), 3);
  // Only the memberships go; both keys stay in the key list, including kKlucB, which had no other
  // group.
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM zoznam_klucov ORDER BY 1")),
            (QStringList{kKlucA, kKlucB}));
  // Unlike a rename, a deletion leaves the property alone, so it still holds the name of a group
  // that no longer exists.
  EXPECT_EQ(patrol(), kByt);
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
}

TEST_F(ZoznamSkupinTest, AFailedDeletionIsRolledBackAndReported) {
  for (int krok = 1; krok <= 5; ++krok) {
    SCOPED_TRACE(krok);
    // Clearing the boxes each round keeps index 0 for the question and index 1 for the error
    // report.
    boxes.clear();
    boxes.answer(platform::MsgResult::Yes).answer(platform::MsgResult::OK);
    jet::Database::FailNthCall(krok);
    EXPECT_FALSE(VymazSkupinu(kByt));
    jet::Database::FailNthCall(0);
    // No fill() is needed between rounds: the rollback itself must restore the five rows from
    // which the next round starts.
    EXPECT_EQ(rowsOf(kByt).size(), 5);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("3999\r\n")));
    EXPECT_EQ(boxes.shown()[1].icon, platform::MsgIcon::Critical);
    EXPECT_FALSE(gZmenaPriradeniaKlucov);
  }
}

}  // namespace
}  // namespace keystest
