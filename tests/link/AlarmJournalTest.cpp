// The journal, the alarms with their state table, and the devices'
// communication status, on a real database file.

#include "PollingFixture.h"
#include "link/Alarmy.h"
#include "link/DlzkyPoli.h"
#include "link/StavKomunikacie.h"

namespace linktest {
namespace {

class AlarmJournalTest : public LinkTest {
 public:
  void SetUp() override {
    LinkTest::SetUp();
    // What the main window would show: the last word of the notifier.
    QObject::connect(&Oznamy(), &OznamyLinky::tlacidloAlarmovViditelne, &okno, [this](bool v) { tlacidlo = v; });
    QObject::connect(&Oznamy(), &OznamyLinky::nekomunikujuceZariadenia, &okno, [this](bool v) {
      navestie = v;
      ++ukazania;
    });
    QObject::connect(&Oznamy(), &OznamyLinky::komunikaciaZariadeniaZmenena, &okno,
                     [this](int a, bool k) { zmeny << QStringLiteral("%1:%2").arg(a).arg(k); });
  }
  bool buttonShown() const { return tlacidlo; }
  bool silentLabelShown() const { return navestie; }
  // State of the alarm of this text; 0 when there is no row.
  int state(const QString& text) {
    return count(QStringLiteral("SELECT stav_alarmu FROM alarmy WHERE text_alarmu = ?"), {text});
  }
  int alarms() { return count(QStringLiteral("SELECT COUNT(*) FROM alarmy")); }
  QObject okno;  // disconnects the listeners with the fixture
  bool tlacidlo = false;
  bool navestie = false;
  int ukazania = 0;
  QStringList zmeny;  // the turns told to the device list, "address:communicates"
};

TEST_F(AlarmJournalTest, JournalLinesAreTrimmedCutToTheFieldAndFlagTheChange) {
  struct Case {
    const char* name;
    QString text;
    int adresa;
    QString stored;
  } cases[] = {
      {"blanks at both ends", QStringLiteral("  začiatok aplikácie  "), 255, QStringLiteral("začiatok aplikácie")},
      {"blanks only", QStringLiteral("    "), 3, QString()},
      {"longer than the field", QString(120, QChar(0x17E)), 7, QString(kDlzkaUdalostiZurnalu, QChar(0x17E))},
      {"apostrophe", QStringLiteral("O'Brien"), 255, QStringLiteral("O'Brien")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sql(QStringLiteral("DELETE FROM zurnal"));
    gZmenaZurnalu = false;
    ZapisDoZurnalu(c.text, c.adresa);
    EXPECT_TRUE(gZmenaZurnalu);
    auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT udalost, sietova_adresa, datumcas FROM zurnal"));
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ(rs->Fields(0).toString(), c.stored);
    EXPECT_EQ(rs->Fields(1).toInt(), c.adresa);
    EXPECT_LE(qAbs(rs->Fields(2).toDateTime().secsTo(platform::Now())), 1);
  }
  // Without a database nothing is written, and the flag is still set.
  gGlobalnaDatabaza->Close();
  gZmenaZurnalu = false;
  ZapisDoZurnalu(QStringLiteral("x"), 255);
  EXPECT_TRUE(gZmenaZurnalu);
}

TEST_F(AlarmJournalTest, RaisingAndEndingFollowTheStateTable) {
  const QString t = QStringLiteral("12-Vchod A: Násilné vlámanie");
  // no row -> raise -> 1, request, button
  ZaradAlarm(12, t, true);
  EXPECT_EQ(state(t), AlarmAktivny);
  EXPECT_TRUE(gZobrazitAlarmy);
  EXPECT_TRUE(buttonShown());
  // 1 -> raise -> 1, no request, one row
  gZobrazitAlarmy = false;
  ZaradAlarm(12, t, true);
  EXPECT_EQ(alarms(), 1);
  EXPECT_FALSE(gZobrazitAlarmy);
  // 1 -> end -> 3, request
  UkonciAlarm(12, t);
  EXPECT_EQ(state(t), AlarmUkonceny);
  EXPECT_TRUE(gZobrazitAlarmy);
  // 3 -> raise -> 1 with its first time kept
  sql(QStringLiteral("UPDATE alarmy SET datumcas_zaradenia = ?"), {QDateTime(QDate(2026, 1, 1), QTime(1, 2, 3))});
  gZobrazitAlarmy = false;
  ZaradAlarm(12, t, false);
  EXPECT_EQ(state(t), AlarmAktivny);
  EXPECT_TRUE(gZobrazitAlarmy);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM alarmy WHERE schvalenie_ukonci = True AND "
                                 "datumcas_zaradenia = #2026-1-1 1:2:3#")),
            1);
  // 2 -> raise -> 2, nothing
  sql(QStringLiteral("UPDATE alarmy SET stav_alarmu = 2"));
  gZobrazitAlarmy = false;
  ZaradAlarm(12, t, true);
  EXPECT_EQ(state(t), AlarmSchvaleny);
  EXPECT_FALSE(gZobrazitAlarmy);
  // 2 -> end -> deleted; a closed alarm window is not opened; the last row hides the button
  UkonciAlarm(12, t);
  EXPECT_EQ(alarms(), 0);
  EXPECT_FALSE(gZobrazitAlarmy);
  EXPECT_FALSE(buttonShown());
  // no row -> end -> nothing, button stays hidden
  tlacidlo = true;
  UkonciAlarm(12, t);
  EXPECT_FALSE(buttonShown());
}

TEST_F(AlarmJournalTest, IgnoredDevicesStoreTheirAlarmsWithoutRequestingTheWindow) {
  device(4, 1);
  sql(QStringLiteral("UPDATE zariadenia SET ignorovat_alarmy = True WHERE sietova_adresa = 4"));
  ZaradAlarm(4, QStringLiteral("a"), true);
  EXPECT_EQ(state(QStringLiteral("a")), AlarmAktivny);
  EXPECT_FALSE(gZobrazitAlarmy);
  EXPECT_TRUE(buttonShown());
  UkonciAlarm(4, QStringLiteral("a"));
  EXPECT_FALSE(gZobrazitAlarmy);
  // 255 and an address without a device row are never ignored.
  for (int adresa : {255, 77}) {
    gZobrazitAlarmy = false;
    ZaradAlarm(adresa, QStringLiteral("b%1").arg(adresa), true);
    EXPECT_TRUE(gZobrazitAlarmy) << adresa;
  }
}

TEST_F(AlarmJournalTest, WhileOldRecordsAreReadNothingIsRaisedButEndingStillWorks) {
  gNacitavanieStarychZaznamov = true;
  ZaradAlarm(3, QStringLiteral("x"), true);
  EXPECT_EQ(alarms(), 0);
  EXPECT_FALSE(gZobrazitAlarmy);
  EXPECT_FALSE(buttonShown());
  gNacitavanieStarychZaznamov = false;
  ZaradAlarm(3, QStringLiteral("x"), true);
  gNacitavanieStarychZaznamov = true;
  UkonciAlarm(3, QStringLiteral("x"));
  EXPECT_EQ(state(QStringLiteral("x")), AlarmUkonceny);
}

TEST_F(AlarmJournalTest, LongTextsAndApostrophesAreRaisedFoundAndEndedAlike) {
  const QString longText = QStringLiteral("12-Hlavný vchod do budovy riaditeľstva: Použitie kľúča: ") +
                           QString(60, QLatin1Char('X')) + QStringLiteral(" -0123456789abcdef");
  ASSERT_GT(longText.size(), kDlzkaTextuAlarmu);
  ZaradAlarm(12, longText, true);
  EXPECT_EQ(state(longText.left(kDlzkaTextuAlarmu)), AlarmAktivny);
  ZaradAlarm(12, longText, true);
  EXPECT_EQ(alarms(), 1);
  UkonciAlarm(12, longText);
  EXPECT_EQ(state(longText.left(kDlzkaTextuAlarmu)), AlarmUkonceny);

  const QString apostrophe = QStringLiteral("3: Použitie kľúča: O'Neill -0123");
  ZaradAlarm(3, apostrophe, true);
  EXPECT_EQ(state(apostrophe), AlarmAktivny);
  UkonciAlarm(3, apostrophe);
  UkonciAlarm(3, apostrophe);
  EXPECT_EQ(state(apostrophe), 0);
}

TEST_F(AlarmJournalTest, TheListShowsDateColumnLabelAndText) {
  bool unconfirmed = true;
  EXPECT_TRUE(RiadkyZoznamuAlarmov(unconfirmed).isEmpty());
  EXPECT_FALSE(unconfirmed);
  const QString insert = QStringLiteral(
      "INSERT INTO alarmy (datumcas_zaradenia, stav_alarmu, text_alarmu, schvalenie_ukonci, sietova_adresa) "
      "VALUES (?, ?, ?, True, 1)");
  sql(insert, {QDateTime(QDate(2026, 1, 5), QTime(8, 4, 5)), 2, QStringLiteral("b")});
  sql(insert, {QDateTime(QDate(2026, 1, 4), QTime(17, 30, 0)), 9, QStringLiteral("a")});
  sql(insert, {QDateTime(QDate(2026, 1, 6), QTime(9, 0, 0)), 3, QStringLiteral("c")});
  sql(insert, {QDateTime(QDate(2026, 1, 7), QTime(0, 0, 0)), 1, QStringLiteral("d")});
  const QStringList list = RiadkyZoznamuAlarmov(unconfirmed);
  ASSERT_EQ(list.size(), 4);
  EXPECT_TRUE(unconfirmed);  // a state that is neither 2 nor 3 counts as active
  EXPECT_EQ(list[0], QStringLiteral("4.1.2026 17:30:00     !!!!VAROVANIE!!!!   - a"));
  EXPECT_EQ(list[1], QStringLiteral("5.1.2026 8:04:05     schválené varovanie  - b"));
  EXPECT_EQ(list[2], QStringLiteral("6.1.2026 9:00:00     už nie je varovanie  - c"));
  EXPECT_EQ(list[3], QStringLiteral("7.1.2026              !!!!VAROVANIE!!!!   - d"));
}

TEST_F(AlarmJournalTest, CommunicationTurnsAreJournaledAndAlarmedOnlyWhenTheFlagTurns) {
  device(12, 1, true, false, QStringLiteral("Vchod A"));
  device(13, 1, true, false, QVariant());
  const QString alarm12 = QStringLiteral("!!! NIE JE KOMUNIKÁCIA !!! 12 Vchod A");
  NastavStavKomunikacie(12, true);  // no turn
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM zurnal")), 0);
  EXPECT_FALSE(silentLabelShown());

  NastavStavKomunikacie(12, false);
  NastavStavKomunikacie(12, false);
  EXPECT_EQ(column(QStringLiteral("SELECT udalost FROM zurnal WHERE sietova_adresa = 12")),
            QStringList{QStringLiteral("!!! NIE JE KOMUNIKÁCIA !!!")});
  EXPECT_EQ(state(alarm12), AlarmAktivny);
  EXPECT_TRUE(silentLabelShown());

  // A device without a location: the text ends with the blank after the address.
  NastavStavKomunikacie(13, false);
  EXPECT_EQ(state(QStringLiteral("!!! NIE JE KOMUNIKÁCIA !!! 13 ")), AlarmAktivny);

  // Confirmed while silent, it stays until the device answers, then goes.
  sql(QStringLiteral("UPDATE alarmy SET stav_alarmu = 2 WHERE sietova_adresa = 12"));
  NastavStavKomunikacie(12, true);
  EXPECT_EQ(state(alarm12), 0);
  EXPECT_EQ(column(QStringLiteral("SELECT udalost FROM zurnal WHERE sietova_adresa = 12 ORDER BY datumcas")).size(), 2);
  NastavStavKomunikacie(13, true);
  EXPECT_EQ(state(QStringLiteral("!!! NIE JE KOMUNIKÁCIA !!! 13 ")), AlarmUkonceny);
  EXPECT_FALSE(silentLabelShown());

  // An address without a device row changes nothing; the label is still refreshed.
  sql(QStringLiteral("UPDATE zariadenia SET komm_ok = False WHERE sietova_adresa = 13"));
  NastavStavKomunikacie(200, false);
  EXPECT_TRUE(silentLabelShown());
  // Each stored turn, once, is told to the device list.
  EXPECT_EQ(zmeny, QStringList({"12:0", "13:0", "12:1", "13:1"}));

  // Replies that confirm a flag do not scan the register again until it is
  // written; a write anywhere in it (here a device switched off) shows again.
  const int predtym = ukazania;
  NastavStavKomunikacie(12, true);
  NastavStavKomunikacie(12, true);
  EXPECT_EQ(ukazania, predtym);
  sql(QStringLiteral("UPDATE zariadenia SET nevypytovat = True WHERE sietova_adresa = 13"));
  NastavStavKomunikacie(12, true);
  EXPECT_EQ(ukazania, predtym + 1);
  EXPECT_FALSE(silentLabelShown());
}

TEST_F(AlarmJournalTest, AFailingStepRollsTheWholeTurnBack) {
  device(12, 1, true, false, QStringLiteral("Vchod A"));
  // Fail each statement of the turn in turn: the device keeps its state and
  // no journal line or alarm is left; the next report makes the turn.
  int rolledBack = 0;
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    jet::Database::FailNthCall(n);
    NastavStavKomunikacie(12, false);
    jet::Database::FailNthCall(0);
    const int komm = count(QStringLiteral("SELECT COUNT(*) FROM zariadenia WHERE komm_ok = False"));
    const int lines = count(QStringLiteral("SELECT COUNT(*) FROM zurnal"));
    const int rows = alarms();
    EXPECT_TRUE((komm == 0 && lines == 0 && rows == 0) || (komm == 1 && lines == 1 && rows == 1))
        << komm << lines << rows;
    rolledBack += komm == 0;
    // Only a stored turn is told.
    EXPECT_EQ(zmeny, komm == 1 ? QStringList{"12:0"} : QStringList{});
    zmeny.clear();
    if (komm == 1) {
      NastavStavKomunikacie(12, true);
      zmeny.clear();
      sql(QStringLiteral("DELETE FROM zurnal"));
      sql(QStringLiteral("DELETE FROM alarmy"));
    }
  }
  EXPECT_GE(rolledBack, 3);  // the row's update, the journal line and the alarm's insert
}

TEST_F(AlarmJournalTest, StatusPredicatesCountPolledDevicesOnly) {
  EXPECT_FALSE(ExistujuZariadeniaKtoreNekomunikuju());
  EXPECT_FALSE(ExistujuZariadeniaSVypnutouKomunikaciou());
  device(20, 4, /*kommOk=*/false);
  EXPECT_FALSE(ExistujuZariadeniaKtoreNekomunikuju());
  device(21, 1, /*kommOk=*/false, /*nevypytovat=*/true);
  EXPECT_FALSE(ExistujuZariadeniaKtoreNekomunikuju());
  EXPECT_TRUE(ExistujuZariadeniaSVypnutouKomunikaciou());
  device(22, 2, /*kommOk=*/false);
  EXPECT_TRUE(ExistujuZariadeniaKtoreNekomunikuju());
}

}  // namespace
}  // namespace linktest
