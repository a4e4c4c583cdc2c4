// Voice prompts as the list and the properties dialog keep them: marking,
// the list's order and filter, deletion of several prompts, the checks and
// the save of one prompt (a failed new one keeps no id).

#include <QFile>

#include "DoorsFixture.h"
#include "doors/VlastnostiHlasovejVyzvy.h"

namespace doorstest {
namespace {

// Exercises the voice-prompt functions directly, without a window. The marking rule and the data
// checks run through tables of cases, while the list, deletion and save tests insert rows, call
// the function and read the tables back with SQL. Deletion and saving also run with a chosen
// database call made to fail, so a half-done change would show up as leftover or missing rows. The
// constant below is the "now" handed to the marking rule, which keeps the expiry cases independent
// of the real clock.
const QDateTime kTeraz(QDate(2026, 1, 15), QTime(10, 0, 0));

TEST(VoicePromptMarkTest, ExhaustedOrExpiredPromptsAreMarked) {
  // The first three values are the plays so far, the limit and the end. A prompt is marked once
  // plays reach the limit, so 2 of 2 is marked and 1 of 2 is not. A limit of 0 switches that test
  // off, which is why 50 plays pass. The end is compared strictly: one second before kTeraz is
  // expired, kTeraz itself is not.
  const struct {
    QVariant pocet, limit, koniec;
    bool oznacena;
  } pripady[] = {
      {2, 2, {}, true},                             // exhausted
      {3, 2, {}, true},                             // beyond the limit
      {1, 2, {}, false},                            // one play left
      {50, 0, {}, false},                           // unlimited
      {0, 0, kTeraz.addSecs(-1), true},             // expired
      {0, 0, kTeraz, false},                        // ends now: still valid
      {0, 0, kTeraz.addDays(1), false},             //
      {QVariant(), QVariant(), QVariant(), false},  // nothing known
  };
  for (const auto& p : pripady)
    EXPECT_EQ(VyzvaJeNeplatna(p.pocet, p.limit, p.koniec, kTeraz), p.oznacena)
        << p.pocet.toString().toStdString() << "/" << p.limit.toString().toStdString();
}

// Provides a real file on disk, because the file check refuses a path that does not exist. Its
// content is just four bytes, which is enough since nothing here plays it.
class VoicePromptTest : public DoorsTest {
 public:
  void SetUp() override {
    DoorsTest::SetUp();
    wav = folder.file("hlas.wav");
    folder.write("hlas.wav", "RIFF");
  }
  // Returns data that passes the checks and can be saved: a key and an existing file, with the
  // other fields left at their defaults. Tests change just the field they are about.
  UdajeHlasovejVyzvy udaje() {
    UdajeHlasovejVyzvy u;
    u.kluc = kKluc;
    u.subor = wav;
    return u;
  }
  QString wav;
};

// Prompt 3 has a key without an owner, so its owner text is a lone space and sorts first. The
// owner text is the name, a space and the number, hence "Adam 1" but "Zuzana " with nothing after
// the space.
TEST_F(VoicePromptTest, TheListIsOrderedByOwnerAndFiltersByKeyInAnyCase) {
  key(kKluc, QStringLiteral("Zuzana"));
  key(kKluc2, QStringLiteral("Adam"), 1);
  prompt(1, kKluc, 0, 0);
  prompt(2, kKluc2, 0, 0);
  prompt(3, QStringLiteral("FFFFFFFFFFFFFFFF"), 0, 0);
  QStringList riadky;
  auto rs = gGlobalnaDatabaza->OpenRecordset(DotazHlasovychVyziev(false), {}, jet::RecordsetType::Snapshot);
  // Field 6 is the owner text and field 7 the prompt's id. A null recordset skips the loop and
  // leaves the list empty, so the comparison fails instead of the test crashing.
  for (; rs && !rs->Eof(); rs->MoveNext()) riadky << rs->Fields(6).toString() + '#' + rs->Fields(7).toString();
  EXPECT_EQ(riadky, (QStringList{" #3", "Adam 1#2", "Zuzana #1"}));
  // With the filter on, the query takes the key as its parameter. It is passed in lower case here
  // and must still find prompt 1 and nothing else.
  rs = gGlobalnaDatabaza->OpenRecordset(DotazHlasovychVyziev(true), {kKluc.toLower()}, jet::RecordsetType::Snapshot);
  ASSERT_TRUE(rs && !rs->Eof());
  EXPECT_EQ(rs->Fields(7).toInt(), 1);
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
}

TEST_F(VoicePromptTest, MarkedPromptsGoWithTheirDevicesOrNoneDoes) {
  // The prompts get different keys, because a key can have just one prompt. Each also gets one
  // device row, so the counts in both tables start at 3.
  for (int id : {1, 2, 3}) {
    prompt(id, QStringLiteral("00000000000000%1").arg(id), 0, 0);
    sql(QStringLiteral("INSERT INTO hlasove_vyzvy_zariadenia (id_hlasovej_vyzvy, sietova_adresa) VALUES (?, 4)"), {id});
  }
  jet::Database::FailNthCall(4);  // begin, two statements of the first, the first of the second
  // A true result means an error was reported. By the fourth call prompt 3 has already lost its
  // rows, so the count of 3 below proves that the rollback restored them.
  EXPECT_TRUE(VymazHlasoveVyzvy(*gGlobalnaDatabaza, {3, 1}));
  jet::Database::FailNthCall(0);
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy_zariadenia")).toInt(), 3);
  // The same deletion without the forced failure returns false, meaning no error. Prompt 2 was not
  // in the list and must keep both its own row and its device row.
  EXPECT_FALSE(VymazHlasoveVyzvy(*gGlobalnaDatabaza, {3, 1}));
  EXPECT_EQ(column(QStringLiteral("SELECT id_hlasovej_vyzvy FROM hlasove_vyzvy")), QStringList{"2"});
  EXPECT_EQ(column(QStringLiteral("SELECT id_hlasovej_vyzvy FROM hlasove_vyzvy_zariadenia")), QStringList{"2"});
}

// The checks run in the order file, start, end, limit, and the first failure is the one returned.
// The last case has both a bad start and a bad limit and must report the start.
TEST_F(VoicePromptTest, ChecksStopAtTheFirstFailure) {
  using P = ChybaUdajov::Pole;
  const QString subor = QString::fromUtf8("Treba zadať korektný názov súboru");
  const QString datum = QString::fromUtf8("Treba zadať korektný dátum/čas");
  const QString pocet = QString::fromUtf8("Treba zadať korektný maximálny počet");
  // An empty pole means the data must pass. For the order of dates, 16.1.2026 begins one minute
  // after 15.1.2026 23:59, so that pair fails on the start field, while equal moments pass. Spaces
  // around the limit are tolerated, as " 0 " shows.
  const struct {
    const char *subor, *od, *doKedy, *limit;
    std::optional<P> pole;
    QString sprava;
  } pripady[] = {
      {"WAV", "", "", "", std::nullopt, {}},
      {"   ", "", "", "", P::Subor, subor},
      {"/nie/je.wav", "", "", "", P::Subor, subor},
      {"WAV", "abc", "", "", P::Od, datum},
      {"WAV", "", "32.1.2026", "", P::Do, datum},
      {"WAV", "16.1.2026", "15.1.2026 23:59", "", P::Od, QStringLiteral("Od > Do")},
      {"WAV", "15.1.2026 8:00", "15.1.2026 8:00", "", std::nullopt, {}},
      {"WAV", "", "", "-1", P::Limit, pocet},
      {"WAV", "", "", "x", P::Limit, pocet},
      {"WAV", "", "", " 0 ", std::nullopt, {}},
      {"WAV", "abc", "", "x", P::Od, datum},
  };
  for (const auto& p : pripady) {
    UdajeHlasovejVyzvy u = udaje();
    // "WAV" in the table is replaced by the path of the fixture's file, which is known only at run
    // time. Other texts are used as they are.
    u.subor = QLatin1String(p.subor) == QLatin1String("WAV") ? wav : QString::fromUtf8(p.subor);
    u.od = QString::fromUtf8(p.od);
    u.do_ = QString::fromUtf8(p.doKedy);
    u.limit = QString::fromUtf8(p.limit);
    const auto chyba = SkontrolujHlasovuVyzvu(u);
    SCOPED_TRACE(std::string(p.subor) + "|" + p.od + "|" + p.doKedy + "|" + p.limit);
    // This has to be an ASSERT: the lines below dereference p.pole, which is undefined behaviour
    // when it is empty.
    ASSERT_EQ(chyba.has_value(), p.pole.has_value());
    if (chyba) {
      EXPECT_EQ(chyba->pole, *p.pole);
      EXPECT_EQ(chyba->sprava, p.sprava);
    }
  }
}

TEST_F(VoicePromptTest, SavingANewThenAnExistingPromptResetsItsCount) {
  UdajeHlasovejVyzvy u = udaje();
  u.od = QStringLiteral("15.1.2026");
  u.limit = QString();
  u.zariadenia = {3, 5};
  // Id 0 asks for a new prompt. The table is empty, so the new one gets id 1. The empty limit is
  // stored as 0 and the missing end as NULL.
  const VysledokUlozenia v = UlozHlasovuVyzvu(*gGlobalnaDatabaza, 0, u);
  ASSERT_FALSE(v.chyba);
  EXPECT_EQ(v.id, 1);
  EXPECT_EQ(value(QStringLiteral("SELECT max_pocet_prehravani FROM hlasove_vyzvy")).toInt(), 0);
  EXPECT_TRUE(value(QStringLiteral("SELECT expiration_date FROM hlasove_vyzvy")).isNull());
  EXPECT_EQ(column(QStringLiteral("SELECT sietova_adresa FROM hlasove_vyzvy_zariadenia ORDER BY sietova_adresa")),
            (QStringList{"3", "5"}));

  auto nacitana = CitajHlasovuVyzvu(*gGlobalnaDatabaza, 1);
  ASSERT_TRUE(nacitana);
  EXPECT_EQ(nacitana->od, QStringLiteral("15.1.2026"));
  EXPECT_EQ(nacitana->limit, QString());  // 0 shows as an empty box
  EXPECT_EQ(nacitana->zariadenia, (std::vector<int>{3, 5}));

  // Pretends the prompt has been played 7 times, so that the 0 expected after the second save can
  // come only from that save.
  sql(QStringLiteral("UPDATE hlasove_vyzvy SET pocet_prehravani = 7"));
  nacitana->limit = QStringLiteral("2");
  nacitana->zariadenia.clear();
  nacitana->do_ = QStringLiteral("16.1.2026 12:30");
  // Saving under an existing id replaces the stored set of devices. The cleared list therefore has
  // to remove the rows for 3 and 5, not leave them alone.
  ASSERT_FALSE(UlozHlasovuVyzvu(*gGlobalnaDatabaza, 1, *nacitana).chyba);
  EXPECT_EQ(value(QStringLiteral("SELECT pocet_prehravani FROM hlasove_vyzvy")).toInt(), 0);
  EXPECT_EQ(value(QStringLiteral("SELECT max_pocet_prehravani FROM hlasove_vyzvy")).toInt(), 2);
  EXPECT_EQ(value(QStringLiteral("SELECT expiration_date FROM hlasove_vyzvy")).toDateTime(),
            QDateTime(QDate(2026, 1, 16), QTime(12, 30)));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy_zariadenia")).toInt(), 0);
}

TEST_F(VoicePromptTest, AFailedSaveLeavesNothingAndNoId) {
  prompt(4, kKluc2, 0, 0);
  // A second prompt for a key that has one fails inside the creation.
  UdajeHlasovejVyzvy u = udaje();
  // The key of prompt 4 in lower case still counts as the same key, so the creation has to fail.
  u.kluc = kKluc2.toLower();
  VysledokUlozenia v = UlozHlasovuVyzvu(*gGlobalnaDatabaza, 0, u);
  EXPECT_EQ(v.id, 0);
  ASSERT_TRUE(v.chyba);
  EXPECT_NE(v.chyba->number, 0);

  // A failure on the device rows rolls the new prompt back: its id is not kept.
  u = udaje();
  u.zariadenia = {3};
  jet::Database::FailNthCall(0);
  int volania = 0;
  // Makes the save fail at its first database call, then its second, and so on, until n exceeds
  // the number of calls and the save succeeds. If a save made 6 calls, n would fail from 1 to 6
  // and the loop would end at 7 with volania at 6.
  for (int n = 1; n < 30; ++n) {  // the first call that fails the device row's insertion
    jet::Database::FailNthCall(n);
    v = UlozHlasovuVyzvu(*gGlobalnaDatabaza, 0, u);
    // Disarm the failure before the queries below, which use the same database layer.
    jet::Database::FailNthCall(0);
    if (!v.chyba) break;
    volania = n;
    EXPECT_EQ(v.id, 0);
    // The single remaining prompt is number 4, inserted at the start. A second one would mean the
    // failed creation was not rolled back.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy")).toInt(), 1) << n;
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy_zariadenia")).toInt(), 0) << n;
  }
  // Guards against a loop that proves nothing: more than three different calls must have failed
  // before the save got through.
  EXPECT_GT(volania, 3);
  // The failed attempts used up no number, so the first success directly follows 4. If the loop
  // ran out without a success, the id would still be 0 and this would fail.
  EXPECT_EQ(v.id, 5);  // the prompt after 4

  // A prompt deleted meanwhile is not updated as if it were there.
  v = UlozHlasovuVyzvu(*gGlobalnaDatabaza, 99, udaje());
  ASSERT_TRUE(v.chyba);
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy")).toInt(), 2);
}

// A limit the field cannot hold fails the save, new or existing, and leaves
// the table as it was; the largest one the field holds is stored as given.
TEST_F(VoicePromptTest, ALimitTooLargeForItsFieldFailsTheSave) {
  // The largest value is 2^31 - 1. In the last case 2147483647,5 lies halfway between an odd and
  // an even number, and rounding to the even one gives 2147483648, one too many.
  const struct {
    const char* limit;
    bool ulozena;
  } pripady[] = {
      {"2147483647", true},
      {"2147483648", false},
      {"99999999999", false},
      {"2147483647,5", false},  // rounds to the even neighbour above the largest
  };
  for (const bool nova : {true, false}) {
    for (const auto& p : pripady) {
      SCOPED_TRACE(std::string(nova ? "new " : "existing ") + p.limit);
      sql(QStringLiteral("DELETE FROM hlasove_vyzvy"));
      // The existing prompt starts with 5 plays and a limit of 2, so pred holds "2/5". A save that
      // got as far as resetting the count would turn that into "2/0". For a new prompt pred is an
      // empty list.
      if (!nova) prompt(3, kKluc, 5, 2, {}, wav);
      const QStringList pred =
          column(QStringLiteral("SELECT max_pocet_prehravani & '/' & pocet_prehravani FROM "
                                "hlasove_vyzvy"));
      UdajeHlasovejVyzvy u = udaje();
      u.limit = QString::fromUtf8(p.limit);
      const VysledokUlozenia v = UlozHlasovuVyzvu(*gGlobalnaDatabaza, nova ? 0 : 3, u);
      // Checked after success and failure alike: a transaction left open would also enclose the
      // statements of the next case.
      EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
      if (p.ulozena) {
        ASSERT_FALSE(v.chyba);
        EXPECT_EQ(column(QStringLiteral("SELECT max_pocet_prehravani FROM hlasove_vyzvy")), QStringList{"2147483647"});
        continue;
      }
      ASSERT_TRUE(v.chyba);
      EXPECT_EQ(v.chyba->number, 6);
      EXPECT_EQ(v.chyba->description, QStringLiteral("Overflow"));
      // A failed save returns id 0 even when it was called for the existing prompt 3, so the
      // caller cannot use the result as the prompt's id.
      EXPECT_EQ(v.id, 0);
      EXPECT_EQ(column(QStringLiteral("SELECT max_pocet_prehravani & '/' & pocet_prehravani FROM hlasove_vyzvy")),
                pred);
    }
  }
}

}  // namespace
}  // namespace doorstest
