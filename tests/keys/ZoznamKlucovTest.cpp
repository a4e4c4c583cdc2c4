// The key list's rules: the rows and columns of its query, the marks and
// colours, the count, the owner search in Slovak order, and the deletion.

#include "KeysFixture.h"
#include "keys/ZoznamKlucov.h"

namespace keystest {
namespace {

// Follows the key list from its query to the text in its cells, then the deletion of keys. The
// query and deletion tests work on inserted rows through the fixture, while the KeyListRowTest
// cases need no database, because the colour, mark and search rules get their values as arguments.
// The deletion test runs in three stages over the same three keys: refused, failed and carried
// out. Each stage counts on the one before having left the keys in place, so their order matters.
class KeyListTest : public KeysTest {
 public:
  // Returns the list as text, one entry per record. The columns from StlpecAlarm on go through
  // TextZnacky, which turns a stored value into its letter or an empty text; the ones before it
  // are taken as they are. A failed query is reported and gives an empty result, as the loop tests
  // rs before using it.
  std::vector<QStringList> rows(bool hlasovanie) {
    std::vector<QStringList> out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(DotazZoznamuKlucov(hlasovanie), {}, jet::RecordsetType::ForwardOnly);
    EXPECT_TRUE(rs) << gGlobalnaDatabaza->lastError().description.toStdString();
    for (; rs && !rs->Eof(); rs->MoveNext()) {
      QStringList r;
      for (int i = 0; i < rs->FieldCount(); ++i)
        r << (i >= StlpecAlarm ? TextZnacky(i, rs->Fields(i)) : rs->Fields(i).toString());
      out.push_back(r);
    }
    return out;
  }
};

TEST_F(KeyListTest, ColumnsMarksAndOrder) {
  key(kKlucA, QStringLiteral("Zuzana"), 2, true);
  key(kKlucB, QStringLiteral("Zuzana"), 1, false, true);
  key(kKlucC, QStringLiteral("Adam"));
  key(kKlucD, QStringLiteral("Chrapko"), {}, true, true);
  sql(QStringLiteral("UPDATE zoznam_klucov SET poschodie = '3', cislo_bytu = '12', poznamka = 'vrátnik' "
                     "WHERE identifikator_kluca = ?"),
      {kKlucC});
  voicePrompt(kKlucD, 1);
  voicePrompt(kKlucA, 2);
  // Special keys are not listed.
  sql(
      QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                     "flag_navsteva) VALUES ('1111111111111111', 'Násilný vstup', 1, False)"));

  // The seven columns are identifier, owner with number, floor, flat, note, alarm mark and
  // voice-prompt mark. An owner without a number keeps the blank that would precede it, as in Adam
  // with a trailing blank.
  const auto bez = rows(false);
  ASSERT_EQ(bez.size(), 4u);
  EXPECT_EQ(bez[0], (QStringList{kKlucC, QStringLiteral("Adam "), "3", "12", QStringLiteral("vrátnik"), "", ""}));
  EXPECT_EQ(bez[1], (QStringList{kKlucD, QStringLiteral("Chrapko "), "", "", "", "A", "V"}));
  EXPECT_EQ(bez[2], (QStringList{kKlucB, QStringLiteral("Zuzana 1"), "", "", "", "", ""}));
  EXPECT_EQ(bez[3], (QStringList{kKlucA, QStringLiteral("Zuzana 2"), "", "", "", "A", "V"}));
  // With voting on, the rows keep their order and gain an eighth column, so s[1] is still
  // Chrapko's key.
  const auto s = rows(true);
  ASSERT_EQ(s[1].size(), 8);
  EXPECT_EQ(s[1][StlpecHlasovanie], "H");
  EXPECT_EQ(s[2][StlpecHlasovanie], "H");
  EXPECT_EQ(s[3][StlpecHlasovanie], "");
  // The special key is left out of the count as well, so the count agrees with the rows listed.
  EXPECT_EQ(value(DotazPoctuKlucov()).toInt(), 4);
  EXPECT_EQ(TextPoctuKlucov(4), QStringLiteral("Celkový počet kľúčov: 4"));

  EXPECT_EQ(HlavickyZoznamuKlucov(false),
            (QStringList{QStringLiteral("Identifikátor kľúča"), QStringLiteral("Meno majiteľa"), "P", "B",
                         QStringLiteral("Poznámka"), "A", "V"}));
  EXPECT_EQ(HlavickyZoznamuKlucov(true).size(), 8);
}

TEST_F(KeyListTest, VotingColumnFollowsTheVotingApplications) {
  for (const char* kluc : {"HLASOVACI_SYSTEM", "DLHODOBE_HLASOVANIE"}) {
    // Clears the setting of the previous round, so each of the two applications has to bring up
    // the column alone.
    gIniSubor.DeleteSection(QStringLiteral("POVOLENE_FUNKCIE"));
    EXPECT_FALSE(ZobrazitStlpecHlasovania());
    gIniSubor.setIniBool(QStringLiteral("POVOLENE_FUNKCIE"), QString::fromLatin1(kluc), true);
    EXPECT_TRUE(ZobrazitStlpecHlasovania()) << kluc;
  }
}

// When several marks are set, the later argument decides: the first alone gives green, the second
// turns it red, and the third makes it yellow whatever the others say. Null, 0 and False count as
// not set, and -1 counts as set, being the database's own value for True.
TEST(KeyListRowTest, ColourOfTheLastMark) {
  const QVariant nic, jedna(1), pravda(true), nepravda(false), nula(0);
  EXPECT_EQ(FarbaRiadku(nula, nepravda, nepravda), FarbaRiadkuKluca::Ziadna);
  EXPECT_EQ(FarbaRiadku(nic, nic, nic), FarbaRiadkuKluca::Ziadna);
  EXPECT_EQ(FarbaRiadku(jedna, nepravda, nic), FarbaRiadkuKluca::Zelena);
  EXPECT_EQ(FarbaRiadku(jedna, pravda, nic), FarbaRiadkuKluca::Cervena);
  EXPECT_EQ(FarbaRiadku(jedna, pravda, pravda), FarbaRiadkuKluca::Zlta);
  EXPECT_EQ(FarbaRiadku(nula, nepravda, QVariant(-1)), FarbaRiadkuKluca::Zlta);
  // An empty text means no prompt. Any of the letters stands for a set value, not for its size: 2
  // still gives a single V.
  EXPECT_EQ(TextZnacky(StlpecHlasovaVyzva, QVariant(QString())), QString());
  EXPECT_EQ(TextZnacky(StlpecHlasovaVyzva, QVariant(2)), QStringLiteral("V"));
  EXPECT_EQ(TextZnacky(StlpecAlarm, QVariant(-1)), QStringLiteral("A"));
}

// An owner reaches the typed text when it starts with it or sorts after it. Horváth reaches hor,
// while Adam does not reach b. Č sorts as a letter of its own after c, so Čierny reaches c but
// Cyril does not reach č. Numbers compare character by character: Zuzana 10 stays before zuzana 2,
// because 1 comes before 2.
TEST(KeyListRowTest, OwnerSearchInSlovakOrderIgnoringCase) {
  struct Case {
    const char* owner;
    const char* typed;
    bool reaches;
  } cases[] = {
      {"Horváth 1", "hor", true}, {"Horváth 1", "HORV", true},    {"Adam ", "b", false},
      {"Chrapko ", "h", true},    {"Chrapko ", "hz", true},  // ch sorts after h, before i
      {"Chrapko ", "i", false},   {"Čierny ", "c", true},         {"Čierny ", "d", false},
      {"Cyril ", "č", false},     {"Zuzana 2", "zuzana 2", true}, {"Zuzana 10", "zuzana 2", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MajitelDosahujeHladanyText(QString::fromUtf8(c.owner), QString::fromUtf8(c.typed)), c.reaches)
        << c.owner << " / " << c.typed;
}

TEST_F(KeyListTest, DeletingKeysAsksAndRemovesEverythingOfTheKey) {
  key(kKlucA, QStringLiteral("Anna"));
  key(kKlucB, QStringLiteral("Boris"));
  key(kKlucC, QStringLiteral("Cyril"));
  for (const QString& k : {kKlucA, kKlucB, kKlucC}) {
    sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, 'G')"), {k});
    sql(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (identifikator_kluca, sietova_adresa, "
                       "kod_povolenych_casovych_zon) VALUES (?, 3, 1)"),
        {k});
  }
  voicePrompt(kKlucA, 1);
  voicePrompt(kKlucC, 2);
  // Door-opening rules of two keys, one typed in upper case.
  int rule = 0;
  // The rules get the numbers 1, 2 and 3 for keys A, B and C, which is how the last check
  // recognises the survivor.
  for (const QString& k : {kKlucA, kKlucB, kKlucC.toUpper()})
    sql(QStringLiteral("INSERT INTO dialkove_ovladanie_vyvolane_prilozenym_klucom (id, identifikator_kluca, "
                       "sietova_adresa_na_otvorenie, poznamky) VALUES (?, ?, 3, '')"),
        {++rule, k});
  sql(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) "
                     "VALUES (3, #2026-1-1 10:0:0#, ?, 1)"),
      {kKlucA});

  // No or Cancel keeps everything.
  for (auto odpoved : {platform::MsgResult::No, platform::MsgResult::Cancel}) {
    boxes.clear();
    boxes.answer(odpoved);
    EXPECT_FALSE(VymazKluce({kKlucA}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Želáte si vymazať kľúč?\r\nIdentifikátor kľúča:") + kKlucA + QStringLiteral("\r\nAnna"));
    EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Question);
    EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  }
  EXPECT_FALSE(gZmenaPriradeniaKlucov);

  // A failure on the last statement leaves all of them in place.
  boxes.clear();
  // Yes agrees to the deletion, and OK closes the error box that follows.
  boxes.answer(platform::MsgResult::Yes).answer(platform::MsgResult::OK);
  // Call 1 begins the transaction, 2 to 7 delete the first key and 8 to 13 the second. Another
  // statement per key would move the last one to 15, and this number would have to follow.
  jet::Database::FailNthCall(13);  // begin, six statements for the first key, the last one for the second
  EXPECT_FALSE(VymazKluce({kKlucA, kKlucC}));
  jet::Database::FailNthCall(0);
  ASSERT_EQ(boxes.shown().size(), 2u);
  // With more than one key the question no longer names any of them.
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Želáte si vymazať označené kľúče?"));
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("3999\r\n")));
  EXPECT_EQ(boxes.shown()[1].icon, platform::MsgIcon::Critical);
  // The first key had been deleted completely when call 13 failed, so three keys here prove that
  // both were rolled back together.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM zoznam_klucov")).toInt(), 3);
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy")).toInt(), 2);
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy_zariadenia")).toInt(), 2);
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM dialkove_ovladanie_vyvolane_prilozenym_klucom")).toInt(), 3);
  EXPECT_FALSE(gZmenaPriradeniaKlucov);

  boxes.clear();
  boxes.answer(platform::MsgResult::Yes);
  EXPECT_TRUE(VymazKluce({kKlucA, kKlucC}));
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM zoznam_klucov")), QStringList{kKlucB});
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM kluce_v_skupinach")), QStringList{kKlucB});
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca FROM kluce_na_zariadeniach_priamo")),
            QStringList{kKlucB});
  // Both prompts belonged to the deleted keys, and their rows in the device table had to go with
  // them.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy")).toInt(), 0);
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy_zariadenia")).toInt(), 0);
  // The rules of the deleted keys went with them, whatever the letter case.
  EXPECT_EQ(column(QStringLiteral("SELECT id FROM dialkove_ovladanie_vyvolane_prilozenym_klucom")), QStringList{"2"});
  // The event log keeps its rows.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami")).toInt(), 1);
}

}  // namespace
}  // namespace keystest
