// Confirming alarms, the siren and voice prompts over it.

#include <QDataStream>
#include <QFile>
#include <QTest>

#include "PollingFixture.h"
#include "common/ProgramovyAdresar.h"
#include "link/PotvrdenieAlarmov.h"
#include "link/Sirena.h"
#include "link/SpracovanieUdalosti.h"

namespace linktest {
namespace {

// A WAV file of silence lasting `ms` (8 kHz, 8 bits, mono).
QByteArray Wav(int ms) {
  // At 8000 one-byte samples a second a millisecond takes 8 bytes, so Wav(60) holds 480. Unsigned
  // 8-bit samples rest at 0x80, not at 0.
  QByteArray data(8 * ms, '\x80');
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  // WAV numbers are little-endian, while QDataStream writes big-endian by default.
  s.setByteOrder(QDataStream::LittleEndian);
  s.writeRawData("RIFF", 4);
  s << quint32(36 + data.size());
  s.writeRawData("WAVEfmt ", 8);
  // The 16-byte format block: PCM, one channel, 8000 samples and 8000 bytes a second, 1 byte per
  // frame, 8 bits.
  s << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000) << quint16(1) << quint16(8);
  s.writeRawData("LIST", 4);  // a chunk the reader steps over
  // RIFF pads an odd-sized chunk with one byte that its size does not count: 3 is declared, 4
  // bytes follow. A reader that skips just 3 would look for the next chunk one byte early.
  s << quint32(3);
  s.writeRawData("abc\0", 4);
  s.writeRawData("data", 4);
  s << quint32(data.size());
  s.writeRawData(data.constData(), int(data.size()));
  return out;
}

class AlarmConfirmationTest : public LinkTest {
 public:
  void SetUp() override {
    LinkTest::SetUp();
    // The slash matters, as file names are appended to this directory directly.
    gAdresarAplikacie = folder.path() + QLatin1Char('/');
  }
  // Inserts an alarm row for device address 3; `ukonci` goes to schvalenie_ukonci, which decides
  // whether confirming also removes the alarm.
  void alarm(const QString& text, int stav, bool ukonci) {
    sql(QStringLiteral("INSERT INTO alarmy (datumcas_zaradenia, stav_alarmu, text_alarmu, schvalenie_ukonci, "
                       "sietova_adresa) VALUES (?, ?, ?, ?, 3)"),
        {platform::Now(), stav, text, ukonci});
  }
  // Gives each alarm as "text:state", ordered by text, so one comparison covers both which rows
  // are left and their states.
  QStringList alarms() {
    return column(QStringLiteral("SELECT text_alarmu & ':' & stav_alarmu FROM alarmy ORDER BY text_alarmu"));
  }
  // Initialised with the fixture, before SetUp points the directory at the test folder.
  testing_support::UlozenyStav<QString> adresar_{gAdresarAplikacie};
};

// Row a turns from 1 to 2 and stays, d is at 2 already. Rows b and e go because of their flag, c
// and f because their states, 3 and 7, are not confirmed ones.
TEST_F(AlarmConfirmationTest, ConfirmingKeepsOnlyConfirmedAlarmsThatStayAndJournalsIt) {
  alarm("a active, stays", AlarmAktivny, false);
  alarm("b active, goes", AlarmAktivny, true);
  alarm("c ended", AlarmUkonceny, false);
  alarm("d confirmed, stays", AlarmSchvaleny, false);
  alarm("e confirmed, goes", AlarmSchvaleny, true);
  alarm("f unknown state", 7, false);
  ASSERT_TRUE(PotvrdAlarmy());
  EXPECT_EQ(alarms(), (QStringList{"a active, stays:2", "d confirmed, stays:2"}));
  EXPECT_EQ(column(QStringLiteral("SELECT udalost & '/' & sietova_adresa FROM zurnal")),
            QStringList{"potvrdenie alarmov/255"});
  // Nothing left to confirm: the line is written all the same.
  sql(QStringLiteral("DELETE FROM alarmy"));
  ASSERT_TRUE(PotvrdAlarmy());
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM zurnal")), 2);
}

// Confirming is all or nothing: whichever of its six database calls fails, both alarms keep their
// states, no journal line is left and the transaction is closed.
TEST_F(AlarmConfirmationTest, AFailingStepNeverDeletesAnUnconfirmedAlarm) {
  for (int failing = 1; failing <= 6; ++failing) {
    SCOPED_TRACE(failing);
    // The alarms of the previous pass outlive its rollback, so they are cleared before the same
    // two are inserted again.
    sql(QStringLiteral("DELETE FROM alarmy"));
    sql(QStringLiteral("DELETE FROM zurnal"));
    alarm("a active", AlarmAktivny, true);
    alarm("b ended", AlarmUkonceny, false);
    // Calls: begin, update, two deletes, journal insert, commit.
    jet::Database::FailNthCall(failing);
    jet::Error chyba;
    EXPECT_FALSE(PotvrdAlarmy(&chyba));
    // Switched off before the checks, which query the database themselves.
    jet::Database::FailNthCall(0);
    EXPECT_EQ(chyba.number, 3999);  // the failure, for the operator to read
    EXPECT_EQ(alarms(), (QStringList{"a active:1", "b ended:3"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM zurnal")), 0);
    EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
  }
}

// An empty setting gives sirena.wav in the application directory and a bare name gets that
// directory in front. A name with a slash or backslash is used as it stands.
TEST_F(AlarmConfirmationTest, TheSirenFileComesFromTheIniAndIsWrittenBack) {
  const QString kluc = QStringLiteral("ALARM_ZVUK_FNAME");
  struct Case {
    const char* name;
    QString stored, played;
  } cases[] = {
      {"missing", "", gAdresarAplikacie + "sirena.wav"},
      {"bare name", "poplach.wav", gAdresarAplikacie + "poplach.wav"},
      {"with a backslash", "zvuky\\poplach.wav", "zvuky\\poplach.wav"},
      {"with a path", "/srv/zvuky/poplach.wav", "/srv/zvuky/poplach.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gIniSubor.setIniString("MAIN", kluc, c.stored);
    zvuk.requests.clear();
    SpustiSirenu();
    ASSERT_EQ(zvuk.requests.size(), 1u);
    EXPECT_EQ(zvuk.requests[0].path, c.played);
    EXPECT_TRUE(zvuk.requests[0].loop);
    // The resolved path is stored, not the name as it was read.
    EXPECT_EQ(gIniSubor.IniString("MAIN", kluc), c.played);
    EXPECT_TRUE(SirenaZapnuta());
    ZastavSirenu();
    EXPECT_TRUE(zvuk.playing.isEmpty());
    EXPECT_FALSE(SirenaZapnuta());
  }
}

TEST_F(AlarmConfirmationTest, AVoicePromptOverTheSirenLetsItComeBackWhileAnAlarmIsUnconfirmed) {
  EXPECT_EQ(DlzkaWavMs(folder.file("none.wav")), std::nullopt);
  folder.write("vyzva.wav", Wav(60));
  EXPECT_EQ(DlzkaWavMs(folder.file("vyzva.wav")), 60);
  sql(QStringLiteral("INSERT INTO hlasove_vyzvy (identifikator_kluca, hlasova_vyzva_subor, max_pocet_prehravani, "
                     "pocet_prehravani, id_hlasovej_vyzvy) VALUES ('0123456789abcdef', ?, 0, 0, 1)"),
      {folder.file("vyzva.wav")});
  sql(QStringLiteral("INSERT INTO hlasove_vyzvy_zariadenia (id_hlasovej_vyzvy, sietova_adresa) VALUES (1, 3)"));
  alarm("unconfirmed", AlarmAktivny, true);
  SpustiSirenu();
  const QString siren = gAdresarAplikacie + "sirena.wav";

  SpracujUdalostSKlucom(3, platform::Now(), QStringLiteral("0123456789abcdef"), 1);
  EXPECT_EQ(zvuk.playing, folder.file("vyzva.wav"));
  EXPECT_FALSE(zvuk.looping);
  // Waits up to 200 times 10 ms, with the event loop running, for the siren to follow the 60 ms
  // prompt.
  for (int i = 0; i < 200 && zvuk.playing != siren; ++i) QTest::qWait(10);
  ASSERT_EQ(zvuk.playing, siren) << "the siren did not come back";
  EXPECT_TRUE(zvuk.looping);

  // Once the alarm is no longer unconfirmed the prompt has the last word.
  sql(QStringLiteral("UPDATE alarmy SET stav_alarmu = 3"));
  SpracujUdalostSKlucom(3, platform::Now(), QStringLiteral("0123456789abcdef"), 1);
  // 200 ms is well past the prompt's end, so a returning siren would have replaced it by now.
  QTest::qWait(200);
  EXPECT_EQ(zvuk.playing, folder.file("vyzva.wav"));
  EXPECT_FALSE(SirenaZapnuta());

  // A siren stopped by a confirmation during the prompt stays stopped.
  sql(QStringLiteral("UPDATE alarmy SET stav_alarmu = 1"));
  SpustiSirenu();
  SpracujUdalostSKlucom(3, platform::Now(), QStringLiteral("0123456789abcdef"), 1);
  ZastavSirenu();
  QTest::qWait(200);
  EXPECT_TRUE(zvuk.playing.isEmpty());

  // Without a siren a prompt is only a prompt.
  zvuk.requests.clear();
  // The alarm is in state 1 here too, but the siren was off when the prompt began, so the prompt
  // stays the single request.
  SpracujUdalostSKlucom(3, platform::Now(), QStringLiteral("0123456789abcdef"), 1);
  QTest::qWait(200);
  ASSERT_EQ(zvuk.requests.size(), 1u);
  EXPECT_EQ(zvuk.requests[0].path, folder.file("vyzva.wav"));
}

}  // namespace
}  // namespace linktest
