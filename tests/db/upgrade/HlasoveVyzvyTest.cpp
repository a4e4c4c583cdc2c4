// Creating a voice prompt with its devices, as one unit of its own inside
// whatever transaction the caller holds.

#include "UpgradeFixture.h"
#include "common/GlobalnaDatabaza.h"
#include "db/HlasoveVyzvy.h"

namespace upgradetest {
namespace {

// Each test starts with a database opened by the fixture. The function under test takes no
// database argument and works on the global one, so the helpers here read that same database back
// as lines of text, with the values of a row joined by " | ".
class VoicePrompt : public UpgradeTest {
 protected:
  void SetUp() override {
    UpgradeTest::SetUp();
    createAndOpen();
  }
  jet::Database& d() { return *gGlobalnaDatabaza; }
  // The order by number makes the list repeatable, so a copy taken before a call can be compared
  // with one taken after it.
  QStringList prompts() {
    return Riadky(d(),
                  "SELECT id_hlasovej_vyzvy, identifikator_kluca, effective_date, expiration_date, "
                  "hlasova_vyzva_subor, max_pocet_prehravani, pocet_prehravani FROM hlasove_vyzvy "
                  "ORDER BY id_hlasovej_vyzvy");
  }
  QStringList devices() {
    return Riadky(d(),
                  "SELECT id_hlasovej_vyzvy, sietova_adresa FROM hlasove_vyzvy_zariadenia "
                  "ORDER BY id_hlasovej_vyzvy, sietova_adresa");
  }
};

TEST_F(VoicePrompt, NumbersFollowTheLargestStoredOne) {
  EXPECT_EQ(NastavHlasovuVyzvu("00000000000000a1", {}, {}, "a.wav", 0, "", true), 1);
  // The rows are stored directly, past the function, to leave a gap in the numbers: 1, 2 and 7 are
  // taken. The next prompt must get 8, not the free 3. One-digit numbers keep the keys at 16
  // characters, and distinct keys are needed because the key index is unique.
  for (const int id : {2, 7})
    Vloz(
        d(), "hlasove_vyzvy",
        {"identifikator_kluca", "hlasova_vyzva_subor", "max_pocet_prehravani", "pocet_prehravani", "id_hlasovej_vyzvy"},
        {QString("000000000000000%1").arg(id), "x.wav", 0, 0, id});
  EXPECT_EQ(NastavHlasovuVyzvu("00000000000000b2", {}, {}, "b.wav", 0, "", true), 8);
}

TEST_F(VoicePrompt, ValuesAsStored) {
  struct Case {
    const char* what;
    QVariant od, do_, limit;
    QString stored;
  };
  // A date or limit that cannot be read does not fail the call: the date is stored as null and the
  // limit as 0. A date without a time is stored as midnight.
  const Case cases[] = {
      {"nothing given", QVariant(), QVariant(), QVariant(), "<null> | <null> | f.wav | 0 | 0"},
      {"date-times", QDateTime(QDate(2026, 3, 1), QTime(8, 0)), QDate(2026, 3, 2), 5,
       "2026-03-01T08:00:00.000 | 2026-03-02T00:00:00.000 | f.wav | 5 | 0"},
      {"texts that read as dates", "1.2.2026", "3. 2. 2026 17:30", "12",
       "2026-02-01T00:00:00.000 | 2026-02-03T17:30:00.000 | f.wav | 12 | 0"},
      {"texts that do not", "zajtra", "", "veľa", "<null> | <null> | f.wav | 0 | 0"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a key of its own, 0000000000000001 for the first, since a key can hold only
    // one prompt.
    const QString kluc = QString("%1").arg(++i, 16, 10, QChar('0'));
    const int id = NastavHlasovuVyzvu(kluc, c.od, c.do_, "f.wav", c.limit, "", true);
    // The table starts empty and each case succeeds, so the assigned numbers keep step with the
    // counter.
    ASSERT_EQ(id, i);
    const QStringList row = Riadky(d(),
                                   "SELECT effective_date, expiration_date, hlasova_vyzva_subor, "
                                   "max_pocet_prehravani, pocet_prehravani FROM hlasove_vyzvy "
                                   "WHERE id_hlasovej_vyzvy=?",
                                   {id});
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0], c.stored);
  }
}

TEST_F(VoicePrompt, DeviceLists) {
  struct Case {
    const char* what;
    QString list;
    bool ok;
    QStringList rows;
    int error;
  };
  // One comma at the end is tolerated, but an empty piece between two commas is refused like a
  // piece that is no number. 300 is a number but does not fit a byte, so it gives a different
  // error.
  const Case cases[] = {
      {"empty", "", true, {}, 0},
      {"blank", "   ", true, {}, 0},
      {"two with a blank", "3, 5", true, {"3", "5"}, 0},
      {"trailing comma", "7,", true, {"7"}, 0},
      {"empty piece", "3,,5", false, {}, 13},
      {"no number", "3,x", false, {}, 13},
      {"beyond a byte", "300", false, {}, 6},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString kluc = QString("%1").arg(++i, 16, 10, QChar('0'));
    jet::Error chyba;
    const int id = NastavHlasovuVyzvu(kluc, {}, {}, "f.wav", 0, c.list, true, &chyba);
    if (!c.ok) {
      EXPECT_EQ(id, 0);
      EXPECT_EQ(chyba.number, c.error);
      // The prompt and its devices stand or fall together: a bad list must not leave a prompt
      // without devices behind.
      EXPECT_EQ(Hodnota(d(), "SELECT COUNT(*) FROM hlasove_vyzvy WHERE identifikator_kluca=?", {kluc}).toInt(), 0);
      continue;
    }
    ASSERT_GT(id, 0);
    EXPECT_EQ(Riadky(d(),
                     "SELECT sietova_adresa FROM hlasove_vyzvy_zariadenia WHERE id_hlasovej_vyzvy=? "
                     "ORDER BY sietova_adresa",
                     {id}),
              c.rows);
  }
  // Neither the successes nor the failures above may leave a transaction open, or later writes
  // would silently belong to it.
  EXPECT_EQ(d().TransactionLevel(), 0);
}

TEST_F(VoicePrompt, ASecondPromptForAKeyFailsAndLeavesTheFirst) {
  ASSERT_EQ(NastavHlasovuVyzvu("00000000000000ab", {}, {}, "a.wav", 3, "1", true), 1);
  const QStringList pred = prompts();
  jet::Error chyba;
  // The key differs from the stored one only in letter case, which the unique index ignores.
  EXPECT_EQ(NastavHlasovuVyzvu("00000000000000AB", {}, {}, "b.wav", 0, "2", true, &chyba), 0);
  EXPECT_EQ(chyba.number, jet::kErrDuplicateKey);
  EXPECT_EQ(prompts(), pred);
  EXPECT_EQ(devices(), QStringList({"1 | 1"}));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(VoicePrompt, MessagesUnlessQuiet) {
  // One answer is queued for each expected box, the report of success and that of failure.
  boxes.answer(MsgResult::OK).answer(MsgResult::OK);
  EXPECT_EQ(NastavHlasovuVyzvu("00000000000000a1", {}, {}, "a.wav", 0, "", false), 1);
  EXPECT_EQ(NastavHlasovuVyzvu("00000000000000a2", {}, {}, "", 0, "", false), 0);  // the path may not be empty
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "Hlasová výzva bola úspešne nastavená");
  EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Information);
  EXPECT_TRUE(boxes.shown()[1].text.startsWith("3315" + kCrLf));
  EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Critical);
}

// The prompt's own unit nests in the caller's transaction: it becomes durable
// only with the caller's commit, and its failure undoes only its own rows.
TEST_F(VoicePrompt, NestsInTheCallersTransaction) {
  ASSERT_TRUE(d().BeginTrans());
  Vloz(d(), "zariadenia", {"sietova_adresa", "typ_zariadenia"}, {9, 1});
  EXPECT_EQ(NastavHlasovuVyzvu("00000000000000a1", {}, {}, "a.wav", 0, "9", true), 1);
  EXPECT_EQ(NastavHlasovuVyzvu("00000000000000a2", {}, {}, "b.wav", 0, "9,,", true), 0);
  // The failed call has closed its own level and left the caller's open.
  EXPECT_EQ(d().TransactionLevel(), 1);
  // The first prompt was reported as created, yet it goes with the caller's rollback.
  ASSERT_TRUE(d().Rollback());
  EXPECT_TRUE(prompts().isEmpty());
  EXPECT_TRUE(devices().isEmpty());

  ASSERT_TRUE(d().BeginTrans());
  Vloz(d(), "zariadenia", {"sietova_adresa", "typ_zariadenia"}, {9, 1});
  EXPECT_EQ(NastavHlasovuVyzvu("00000000000000a2", {}, {}, "b.wav", 0, "9,x", true), 0);
  // The number is 1 again, because neither the rolled back prompt nor the failed one left a row.
  // The failure comes first here, to show that the caller can carry on and commit afterwards.
  EXPECT_EQ(NastavHlasovuVyzvu("00000000000000a1", {}, {}, "a.wav", 0, "9", true), 1);
  ASSERT_TRUE(d().CommitTrans());
  EXPECT_EQ(prompts().size(), 1);
  EXPECT_EQ(devices(), QStringList({"1 | 9"}));
  EXPECT_EQ(Hodnota(d(), "SELECT COUNT(*) FROM zariadenia WHERE sietova_adresa=9").toInt(), 1);
}

}  // namespace
}  // namespace upgradetest
