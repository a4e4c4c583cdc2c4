/*
 * Checks how settings text and dates are converted, with tables of cases, then the deletions and
 * port removals that change a database, an INI file and global objects. The conversions need no
 * fixture. The other tests open a new database in a temporary folder through the program's own
 * globals, fill it, call one function and read the tables back. Failures are forced by counting
 * database calls, so those tests depend on how many calls a deletion makes and in which order.
 */
#include <gtest/gtest.h>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "intercom/IntercomServices.h"
#include "link/claComm.h"
#include "platform/jet/Jet.h"
#include "shell/Nastavenia.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

namespace {

using platform::MsgResult;

// The number is rounded first, with halves going to the even neighbour, and its range of 1 to 60
// is checked afterwards. So "60,5" rounds to 60 and passes, while "0,5" rounds to 0 and is
// refused. Comma and point both separate decimals.
TEST(NastaveniaPravidla, PhotoTimeTypedInTheBox) {
  struct Case {
    const char* text;
    // No value means the text is refused, which differs from the 0 that a blank box gives.
    std::optional<int> n;
  } cases[] = {{"", 0},
               {"  ", 0},
               {"1", 1},
               {"60", 60},
               {" 7 ", 7},
               {"1,5", 2},
               {"2.5", 2},
               {"60,5", 60},
               {"0", std::nullopt},
               {"0,5", std::nullopt},
               {"61", std::nullopt},
               {"-1", std::nullopt},
               {"x", std::nullopt},
               {"1a", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(nastavenia::CasFotkyZTextu(c.text), c.n) << c.text;
}

// Unlike typed text, a stored value is never refused here: unreadable text gives 0 and a number
// out of range is moved to the nearer limit, so "75" gives 60 and "-5" gives 0.
TEST(NastaveniaPravidla, StoredPhotoTimeIsHeldBetween0And60) {
  struct Case {
    const char* text;
    int n;
  } cases[] = {{"", 0}, {"x", 0}, {"0", 0}, {"-5", 0}, {"12", 12}, {"2,5", 2}, {"3.5", 4}, {"75", 60}};
  for (const auto& c : cases) EXPECT_EQ(nastavenia::CasFotkyZUlozenejHodnoty(c.text), c.n) << c.text;
}

// Blanks are trimmed at both ends and kept inside. If nothing remains, the result is a single
// blank, never an empty string.
TEST(NastaveniaPravidla, NetworkNameOfBlanksOnlyIsOneBlank) {
  EXPECT_EQ(nastavenia::NazovSiete("   "), " ");
  EXPECT_EQ(nastavenia::NazovSiete(""), " ");
  EXPECT_EQ(nastavenia::NazovSiete(QString::fromUtf8("  Závod  Sever ")), QString::fromUtf8("Závod  Sever"));
}

// The day and time of the clock do not matter, just its month: 31 May and 1 May 2026 both give 1
// February. Counting back from January crosses into the previous year.
TEST(NastaveniaPravidla, DefaultDeletionDateIsTheFirstOfTheMonthThreeMonthsBack) {
  struct Case {
    QDateTime teraz;
    QDate datum;
  } cases[] = {{QDateTime(QDate(2026, 5, 31), QTime(23, 59, 59)), QDate(2026, 2, 1)},
               {QDateTime(QDate(2026, 5, 1), QTime(0, 0)), QDate(2026, 2, 1)},
               {QDateTime(QDate(2026, 1, 15), QTime(10, 0)), QDate(2025, 10, 1)},
               {QDateTime(QDate(2026, 3, 31), QTime(12, 0)), QDate(2025, 12, 1)}};
  for (const auto& c : cases)
    EXPECT_EQ(nastavenia::PredvolenyDatumVymazania(c.teraz), QDateTime(c.datum, QTime(0, 0)))
        << c.teraz.toString().toStdString();
}

// Blanks around the text and after the dots are allowed, the year needs four digits and a time
// needs at least hours and minutes. A midnight time is left out when the date is shown, so
// "1.2.2026 0:00:00" comes back as "1.2.2026".
TEST(NastaveniaPravidla, DeletionDateIsReadAndShownInOneForm) {
  struct Case {
    const char* text;
    QDateTime kedy;  // invalid: refused
    const char* zobrazene;
  } cases[] = {
      {"1.2.2026", QDateTime(QDate(2026, 2, 1), QTime(0, 0)), "1.2.2026"},
      {" 01.02.2026 ", QDateTime(QDate(2026, 2, 1), QTime(0, 0)), "1.2.2026"},
      {"1. 2. 2026", QDateTime(QDate(2026, 2, 1), QTime(0, 0)), "1.2.2026"},
      {"1.2.2026 7:30", QDateTime(QDate(2026, 2, 1), QTime(7, 30)), "1.2.2026 7:30:00"},
      {"29.2.2024 23:59:59", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), "29.2.2024 23:59:59"},
      {"1.2.2026 0:00:00", QDateTime(QDate(2026, 2, 1), QTime(0, 0)), "1.2.2026"},
      {"29.2.2026", {}, ""},
      {"1.2.26", {}, ""},
      {"2026-02-01", {}, ""},
      {"1.2.2026 24:00", {}, ""},
      {"1.2.2026 7", {}, ""},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    const auto kedy = nastavenia::CitajDatumVymazania(c.text);
    EXPECT_EQ(kedy.has_value(), c.kedy.isValid()) << c.text;
    // A refused text holds no value, so the comparisons below must not read it.
    if (!kedy || !c.kedy.isValid()) continue;
    EXPECT_EQ(*kedy, c.kedy) << c.text;
    EXPECT_EQ(nastavenia::TextDatumuVymazania(*kedy), c.zobrazene) << c.text;
  }
}

class NastaveniaDbTest : public ::testing::Test {
 protected:
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs dialogs;
  // This time lies before the 1 February limit used below, so a journal line dated by it falls
  // within the range being deleted.
  testing_support::TestClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0))};
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, std::unique_ptr<claAsyncModem>,
                               std::unique_ptr<claComm>, std::unique_ptr<claComm>>
      stav{gIniSubor, gGlobalnaDatabaza, gGSMModem, gGSMPort, gDDSPort};

  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    dialogs.answer(MsgResult::Yes);
    // A fatal failure here makes the framework skip the test body, which uses gGlobalnaDatabaza
    // without checking it.
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    dialogs.clear();
  }
  // The countdown is static, so one left armed by a failed test would carry over into the next.
  void TearDown() override { jet::Database::FailNthCall(0); }
  // A failed assertion leaves just this helper; the calling test goes on.
  void sql(const QString& s, const QVariantList& p = {}) {
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, p)) << gGlobalnaDatabaza->lastError().description.toStdString();
  }
  // Gives the first column of each row as text. A query that could not be opened gives an empty
  // list too, the same as one without rows.
  QStringList riadky(const QString& s) {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(s, {}, jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
  }
  // One key event and one journal line at each moment.
  void udalosti(const QList<QDateTime>& kedy) {
    for (const QDateTime& k : kedy) {
      sql("INSERT INTO udalosti_s_klucami (datumcas, identifikator_kluca, smer_vstupu_kod, sietova_adresa) "
          "VALUES (?, '0123456789abcdef', 1, 3)",
          {k});
      sql("INSERT INTO zurnal (datumcas, udalost, sietova_adresa) VALUES (?, ?, 3)", {k, k.toString(Qt::ISODate)});
    }
  }
};

// The limit itself is kept: of the rows one second before d, at d and one second after it, the
// first alone goes, from both tables.
TEST_F(NastaveniaDbTest, OldEventsGoUpToTheMomentAndTheLineStays) {
  const QDateTime d(QDate(2026, 2, 1), QTime(0, 0));
  udalosti({d.addSecs(-1), d, d.addSecs(1)});
  const jet::Error chyba = nastavenia::VymazStareUdalosti(d, QString::fromUtf8("Vymazanie udalostí do 1.2.2026"));
  EXPECT_FALSE(chyba) << chyba.description.toStdString();
  EXPECT_EQ(riadky("SELECT datumcas FROM udalosti_s_klucami ORDER BY datumcas").size(), 2);
  // The line is written now (before d) and after the deletion, so it stays.
  EXPECT_EQ(
      riadky("SELECT udalost FROM zurnal ORDER BY datumcas"),
      QStringList({QString::fromUtf8("Vymazanie udalostí do 1.2.2026"), "2026-02-01T00:00:00", "2026-02-01T00:00:01"}));
  // The asterisk is Jet's wildcard. The address 255 tells the deletion's own line from the sample
  // lines, which carry 3.
  EXPECT_EQ(riadky("SELECT sietova_adresa FROM zurnal WHERE udalost LIKE 'Vymazanie*'"), QStringList({"255"}));
}

// One sample row serves all four rounds, because each rollback must bring it back for the next.
TEST_F(NastaveniaDbTest, AFailingStepRollsBackTheDeletionAndItsLine) {
  const QDateTime d(QDate(2026, 2, 1), QTime(0, 0));
  udalosti({d.addSecs(-60)});
  // Calls: begin, delete events, delete journal, journal line, commit.
  for (int krok : {2, 3, 4, 5}) {
    SCOPED_TRACE(krok);
    jet::Database::FailNthCall(krok);
    const jet::Error chyba = nastavenia::VymazStareUdalosti(d, "x");
    // Disarmed before the checks, so that their own queries run without a countdown.
    jet::Database::FailNthCall(0);
    EXPECT_EQ(chyba.number, 3999);
    // A transaction left open would swallow the writes that follow.
    EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
    EXPECT_EQ(riadky("SELECT datumcas FROM udalosti_s_klucami").size(), 1);
    EXPECT_EQ(riadky("SELECT udalost FROM zurnal"), QStringList({"2026-01-31T23:59:00"}));
  }
}

TEST_F(NastaveniaDbTest, AlarmsGoAllTogetherWithTheirLineOrNotAtAll) {
  // Two different states show that the deletion does not depend on stav_alarmu.
  for (int stav : {1, 2})
    sql("INSERT INTO alarmy (datumcas_zaradenia, stav_alarmu, text_alarmu) VALUES (#2026-1-1 10:0:0#, ?, 'x')", {stav});
  jet::Database::FailNthCall(3);  // the journal line
  EXPECT_EQ(nastavenia::VymazAlarmy("Vymazanie alarmov").number, 3999);
  jet::Database::FailNthCall(0);
  EXPECT_EQ(riadky("SELECT text_alarmu FROM alarmy").size(), 2);
  EXPECT_TRUE(riadky("SELECT udalost FROM zurnal").isEmpty());

  EXPECT_FALSE(nastavenia::VymazAlarmy("Vymazanie alarmov"));
  EXPECT_TRUE(riadky("SELECT text_alarmu FROM alarmy").isEmpty());
  EXPECT_EQ(riadky("SELECT udalost FROM zurnal"), QStringList({"Vymazanie alarmov"}));
}

// The modem holds a raw pointer to the port, so it has to let go of it when the port is destroyed.
// The modem object itself stays, bound to nothing.
TEST_F(NastaveniaDbTest, SwitchingGsmOffUnbindsTheModemAndEmptiesTheKey) {
  gIniSubor.setIniString("MAIN", "GSM_PORT", "COM5");
  gGSMPort = std::make_unique<claComm>();
  gGSMModem = std::make_unique<claAsyncModem>();
  gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, "GSM_MODEM");
  nastavenia::ZrusPortGSM();
  EXPECT_FALSE(gGSMPort);
  ASSERT_TRUE(gGSMModem);
  EXPECT_EQ(gGSMModem->CommPort(), nullptr);
  EXPECT_EQ(gIniSubor.IniString("MAIN", "GSM_PORT"), "");

  gDDSPort = std::make_unique<claComm>();
  gIniSubor.setIniString("MAIN", "DDS_PORT", "COM4");
  nastavenia::ZrusPortDDS();
  EXPECT_FALSE(gDDSPort);
  EXPECT_EQ(gIniSubor.IniString("MAIN", "DDS_PORT"), "");
}

}  // namespace
