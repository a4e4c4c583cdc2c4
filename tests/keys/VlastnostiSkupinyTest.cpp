// The group properties' rules: the devices with the group's codes, the
// devices a group has, the member lines, and the save with one row per ticked
// device and its own code, its checks, and its rollback.

#include "KeysFixture.h"
#include "db/Schema.h"
#include "keys/VlastnostiSkupiny.h"

namespace keystest {
namespace {

// Drives the group window's queries and its save on three devices and one group. SetUp stores them
// again for each test, and the tests read the tables back through deviceRows and column.
// UlozSkupinu takes the name, the ticked device lines and a callback that moves the focus; the
// answers to its boxes must be queued before the call. Besides its return value it reports through
// gZmenaPriradeniaKlucov, which a successful save sets and a failed one leaves false.
class VlastnostiSkupinyTest : public KeysTest {
 public:
  void SetUp() override {
    KeysTest::SetUp();
    device(3, QStringLiteral("Vchod"));
    device(1, QStringLiteral("Garáž"));
    device(9, QStringLiteral("Kotolňa"));
    group(kSkupina);
    groupDevice(kSkupina, 1, 5);
    groupDevice(kSkupina, 9, 0);
    groupDevice(kSkupina, 44, 3);  // its device is gone
  }
  void group(const QString& g) {
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {g});
  }
  void member(const QString& id, const QString& g) {
    sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"), {id, g});
  }
  // The values follow the order of the columns, address before group, not the order of the
  // parameters.
  void groupDevice(const QString& g, int adresa, int kod) {
    sql(QStringLiteral("INSERT INTO priradenie_zariadeni_ku_skupinam (sietova_adresa, nazov_skupiny, "
                       "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
        {adresa, g, kod});
  }
  // Packs each row into one text, such as Byt O'Brien/1/5 for group, address and code, so that a
  // whole table compares as one list. The address sorts as a number, which puts 9 before 44.
  QStringList deviceRows() {
    return column(
        QStringLiteral("SELECT nazov_skupiny & '/' & sietova_adresa & '/' & kod_povolenych_casovych_zon "
                       "FROM priradenie_zariadeni_ku_skupinam ORDER BY nazov_skupiny, sietova_adresa"));
  }

  // The apostrophe would end a quoted SQL text early, so each test that uses this name also checks
  // that the program's statements cope with it.
  const QString kSkupina = QStringLiteral("Byt O'Brien");
};

TEST_F(VlastnostiSkupinyTest, DevicesWithTheGroupsCodes) {
  QStringList riadky;
  for (const ZariadenieKluca& z : ZariadeniaPreSkupinu(QStringLiteral("byt o'brien")))
    riadky << z.text + "=" + QString::number(z.kodZon);
  riadky.sort();
  // Device 3 has no row for the group and device 9 has one with code 0, yet both show 0. The code
  // alone therefore cannot tell whether the group has a device; AdresyZariadeniSkupiny below
  // answers that.
  EXPECT_EQ(riadky, (QStringList{QStringLiteral("1-Garáž=5"), "3-Vchod=0", QStringLiteral("9-Kotolňa=0")}));
  for (const ZariadenieKluca& z : ZariadeniaPreSkupinu(QString())) EXPECT_EQ(z.kodZon, 0);

  std::vector<int> adresy = AdresyZariadeniSkupiny(kSkupina);
  std::sort(adresy.begin(), adresy.end());
  // Address 9 stays in although its code is 0, and 44 drops out because no such device exists.
  EXPECT_EQ(adresy, (std::vector<int>{1, 9}));
  EXPECT_TRUE(AdresyZariadeniSkupiny(QStringLiteral("Iná")).empty());
}

// A member without a name is shown by its identifier. A serial number of 0 is printed, while a
// missing one adds nothing, not even a blank. The lines are sorted by name and then by number,
// with the missing number first: Zora before Zora 2.
TEST_F(VlastnostiSkupinyTest, MemberLines) {
  key(kKlucA, QStringLiteral("Zora"), 2);
  key(kKlucB, QString(), QVariant());
  key(kKlucC, QStringLiteral("Zora"));
  key(kKlucD, QStringLiteral("Adam"), 0);
  for (const QString& id : {kKlucA, kKlucB, kKlucC, kKlucD}) member(id, kSkupina);
  member(kKlucD100, kSkupina);  // not in the register: not listed
  member(kKlucA, QStringLiteral("Iná"));
  EXPECT_EQ(ClenoviaSkupiny(QStringLiteral("BYT O'BRIEN")),
            (QStringList{kKlucB, QStringLiteral("Adam 0"), QStringLiteral("Zora"), QStringLiteral("Zora 2")}));
  EXPECT_TRUE(ClenoviaSkupiny(QStringLiteral("Prázdna")).isEmpty());
}

TEST_F(VlastnostiSkupinyTest, SavingAnExistingGroupReplacesItsDevicesWithTheirOwnCodes) {
  member(kKlucA, kSkupina);
  // A database property holds this group's name. The save must leave both the property and the
  // member row above as they are, so it may not delete the group and create it again at their
  // cost.
  ASSERT_TRUE(gGlobalnaDatabaza->SetProperty(db::kSkupinaObchodzkarov, kSkupina));
  UdajeSkupiny u;
  u.nova = false;
  u.nazov = kSkupina;
  // The device is given by its list line, and the address is taken from the front of it: 3-Vchod
  // with code 6 becomes the row 3/6.
  u.zariadenia = {{QStringLiteral("3-Vchod"), 6}, {QStringLiteral("9-Kotolňa"), 0}};
  bool fokus = false;
  EXPECT_TRUE(UlozSkupinu(u, [&] { fokus = true; }));
  EXPECT_FALSE(fokus);
  EXPECT_TRUE(boxes.shown().empty());
  // The old rows for 1 and 44 are gone because they were not in the ticked list, even though 44
  // has no device the user could untick.
  EXPECT_EQ(deviceRows(), (QStringList{kSkupina + "/3/6", kSkupina + "/9/0"}));
  EXPECT_EQ(column(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov")), QStringList{kSkupina});
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM kluce_v_skupinach")), QStringList{kKlucA});
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty(db::kSkupinaObchodzkarov), kSkupina);
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
}

TEST_F(VlastnostiSkupinyTest, SavingANewGroup) {
  // nova is left at its default, which makes this a new group.
  UdajeSkupiny u;
  u.nazov = QStringLiteral("Nová 'A'");
  u.zariadenia = {{QStringLiteral("1-Garáž"), 255}, {QStringLiteral("3-Vchod"), 1}};
  EXPECT_TRUE(UlozSkupinu(u, {}));
  // The other group's rows stay untouched, including the one for the absent device 44.
  EXPECT_EQ(deviceRows(), (QStringList{kSkupina + "/1/5", kSkupina + "/9/0", kSkupina + "/44/3",
                                       QStringLiteral("Nová 'A'/1/255"), QStringLiteral("Nová 'A'/3/1")}));
  EXPECT_EQ(column(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov ORDER BY 1")),
            (QStringList{kSkupina, QStringLiteral("Nová 'A'")}));
}

TEST_F(VlastnostiSkupinyTest, ANewGroupNeedsItsOwnName) {
  UdajeSkupiny u;
  // Differs from the stored name in letter case only, which is enough to count as taken. The
  // message repeats it as typed, not as stored.
  u.nazov = QStringLiteral("BYT o'brien");
  u.zariadenia = {{QStringLiteral("3-Vchod"), 1}};
  bool fokus = false;
  boxes.answer(platform::MsgResult::OK);
  EXPECT_FALSE(UlozSkupinu(u, [&] { fokus = true; }));
  EXPECT_TRUE(fokus);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Už existuje skupina s názvom:BYT o'brien"));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(column(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov")), QStringList{kSkupina});
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
}

TEST_F(VlastnostiSkupinyTest, AFailedNameLookUpStopsTheSave) {
  UdajeSkupiny u;
  u.nazov = QStringLiteral("byt O'BRIEN");
  u.zariadenia = {{QStringLiteral("3-Vchod"), 1}};
  bool fokus = false;
  boxes.answer(platform::MsgResult::OK);
  // The first database call of the save is the look-up of the name. If its failure were read as no
  // match, the save would go on with a name that is already taken.
  jet::Database::FailNthCall(1);
  EXPECT_FALSE(UlozSkupinu(u, [&] { fokus = true; }));
  // Switched off before the checks, since they query the same database.
  jet::Database::FailNthCall(0);
  EXPECT_TRUE(fokus);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("3999\r\n"))) << boxes.shown()[0].text.toStdString();
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(column(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov")), QStringList{kSkupina});
  EXPECT_EQ(deviceRows(), (QStringList{kSkupina + "/1/5", kSkupina + "/9/0", kSkupina + "/44/3"}));
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
}

TEST_F(VlastnostiSkupinyTest, NoDeviceTickedAsksFirst) {
  UdajeSkupiny u;
  u.nazov = QStringLiteral("Bez zariadení");
  // One answer for each of the three saves below. No and Cancel both stop the save with nothing
  // written; Yes lets it go on.
  boxes.answer(platform::MsgResult::No).answer(platform::MsgResult::Cancel).answer(platform::MsgResult::Yes);
  EXPECT_FALSE(UlozSkupinu(u, {}));
  EXPECT_FALSE(UlozSkupinu(u, {}));
  EXPECT_EQ(column(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov")), QStringList{kSkupina});
  EXPECT_TRUE(UlozSkupinu(u, {}));
  EXPECT_EQ(column(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov ORDER BY 1")),
            (QStringList{QStringLiteral("Bez zariadení"), kSkupina}));
  // The three rows belong to kSkupina; the new group added none.
  EXPECT_EQ(deviceRows().size(), 3);
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Skupina nie je priradená na žiadne zariadenie. Pokračovať?"));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Question);
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);

  // Existing group, all devices unticked: the group keeps its row alone.
  u.nova = false;
  // This name is taken, so the save passes only because nova is now false.
  u.nazov = kSkupina;
  boxes.answer(platform::MsgResult::Yes);
  EXPECT_TRUE(UlozSkupinu(u, {}));
  EXPECT_TRUE(deviceRows().isEmpty());
}

TEST_F(VlastnostiSkupinyTest, FailuresAreRolledBackAndReported) {
  struct Case {
    const char* what;
    bool nova;
    QString nazov;
    // Counted over a save of an existing group with two devices: call 6 writes a device row and
    // call 7 is the commit. One more device or statement before them would shift both numbers.
    int failCall;  // 0: none
    // The error number expected at the start of the message; 0 leaves the text unchecked. 3163 is
    // the database engine's error for a value too long for its field, here 51 letters.
    int number;
  } cases[] = {
      {"vanished group row", false, QStringLiteral("Zmiznutá"), 0, 0},
      {"name too long", true, QString(51, u'x'), 0, 3163},
      {"device row fails", false, kSkupina, 6, 3999},
      {"commit fails", false, kSkupina, 7, 3999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    // Reset by hand in each round, so that a flag wrongly set by one case is not blamed on the
    // next.
    gZmenaPriradeniaKlucov = false;
    UdajeSkupiny u;
    u.nova = c.nova;
    u.nazov = c.nazov;
    u.zariadenia = {{QStringLiteral("3-Vchod"), 6}, {QStringLiteral("9-Kotolňa"), 2}};
    boxes.answer(platform::MsgResult::OK);
    jet::Database::FailNthCall(c.failCall);
    EXPECT_FALSE(UlozSkupinu(u, {}));
    jet::Database::FailNthCall(0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
    if (c.number) {
      EXPECT_TRUE(boxes.shown()[0].text.startsWith(QString::number(c.number) + "\r\n"));
    }
    // By the time call 6 or 7 fails, the save has already changed rows. Finding the old three
    // shows that the rollback brought them back.
    EXPECT_EQ(deviceRows(), (QStringList{kSkupina + "/1/5", kSkupina + "/9/0", kSkupina + "/44/3"}));
    EXPECT_EQ(column(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov")), QStringList{kSkupina});
    // A transaction left open would swallow the statements of the next case.
    EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
    EXPECT_FALSE(gZmenaPriradeniaKlucov);
  }
}

}  // namespace
}  // namespace keystest
