// The GSM modem driver against the modem simulator on a pseudo-terminal:
// the check's command order and INI switches, the SIM's PIN and PUK, the DTR
// reset of a silent modem, caller lines kept while the driver talks to the
// modem, and a port that goes away and comes back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <functional>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "gsmsim/GsmSimulator.h"
#include "intercom/claAsyncModem.h"
#include "link/claComm.h"
#include "platform/ini/Profile.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

namespace {

const QString kSekcia = QStringLiteral("GSM_MODEM");
const QString kPinNeprijaty =
    QString::fromUtf8("GSM modem: SIM karta neprijala PIN, znova sa pošle až po zmene PIN_SIM_KARTY");
constexpr qint64 kWaitForPinMs = claAsyncModem::kCakanieNaPinMs + 1'100;
using Texty = QList<QByteArray>;

class AsyncModemTest : public ::testing::Test {
 private:
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, QString> stav_{gIniSubor, gGlobalnaDatabaza,
                                                                                       gAdresarAplikacie};

 protected:
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    gAdresarAplikacie = folder.path() + '/';
    boxes.answer(platform::MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    boxes.clear();
  }
  void TearDown() override {
    port.reset();
    sim.Stop();
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }

  // The modem on a pseudo-terminal (under `link` when given), the port open
  // on it at 19200 bit/s, the driver bound to both.
  void plugIn(const QString& link = {}) {
    const QString path = sim.StartPty(link);
    ASSERT_FALSE(path.isEmpty());
    port = std::make_unique<claComm>();
    port->setPortName(link.isEmpty() ? path : link);
    port->setBaudRate(19200);
    ASSERT_TRUE(port->OpenPort());
    modem.Inicializacia(port.get(), &gIniSubor, kSekcia);
  }
  void ini(const char* key, const QString& value) { gIniSubor.setIniString(kSekcia, QString::fromLatin1(key), value); }
  QString ini(const char* key) { return gIniSubor.IniString(kSekcia, QString::fromLatin1(key)); }

  // One driver step, then a millisecond asleep in the message loop as the
  // main window's tick gives it; the port's DTR control reaches the modem as
  // its DTR line would.
  void step() {
    modem.Interrupt();
    if (port) sim.SetDtr(port->DtrControl() != 0);
    QTest::qWait(1);
  }
  // Steps until the condition holds; the frozen test clock moves `clockMs`
  // per step (0: no deadline ever passes).
  bool stepUntil(const std::function<bool()>& done, qint64 clockMs = 0, int realMs = 8000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > realMs) return false;
      step();
      if (clockMs > 0) {
        // The modem takes what was sent and answers before time moves on.
        QElapsedTimer real;
        real.start();
        while (real.elapsed() < 20) step();
        clock.advanceMs(clockMs);
      }
    }
    return true;
  }
  // A whole check: true when it ran and ended.
  bool check(qint64 clockMs = 0) {
    modem.StartujPreverenieModemu();
    step();
    return stepUntil([&] { return modem.PREVERENIE_MODEMU_STATUS() == 0; }, clockMs);
  }
  // What becomes of a PIN sent during a check.
  enum class PinAnswer { Ok, Error, Lost };
  // One check. A PIN sent waits its 30 s for the OK on the test clock: an
  // accepted one is answered at once (as slowly as the machine is), a
  // refused or lost one has the clock jump over the wait once the modem has
  // taken it and answered, or not.
  bool checkWithPin(PinAnswer answer) {
    const int pinsBefore = pinsSent();
    const qsizetype errorsBefore = sim.RawSent().count("ERROR");
    modem.StartujPreverenieModemu();
    step();
    if (!stepUntil([&] { return modem.PREVERENIE_MODEMU_STATUS() == 0 || modem.PREVERENIE_MODEMU_STATUS() == 9; }))
      return false;
    if (modem.PREVERENIE_MODEMU_STATUS() == 9 && answer != PinAnswer::Ok) {
      if (!stepUntil([&] {
            return pinsSent() > pinsBefore &&
                   (answer == PinAnswer::Lost || sim.RawSent().count("ERROR") > errorsBefore);
          }))
        return false;
      clock.advanceMs(kWaitForPinMs);
    }
    return stepUntil([&] { return modem.PREVERENIE_MODEMU_STATUS() == 0; });
  }
  int pinsSent() const {
    int n = 0;
    for (const QByteArray& t : sim.Texts()) n += t.startsWith("at+cpin=");
    return n;
  }
  int refusalsJournalled() { return static_cast<int>(journal().count(kPinNeprijaty)); }
  QStringList journal() {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT udalost FROM zurnal ORDER BY datumcas"), {},
                                               jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
  }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  testing_support::TestClock clock;
  gsmsim::GsmSimulator sim;
  std::unique_ptr<claComm> port;
  claAsyncModem modem;
};

TEST_F(AsyncModemTest, MissingSwitchesAreWrittenWithTheirDefaultsAndChooseTheCommands) {
  plugIn();
  ASSERT_TRUE(check());
  EXPECT_TRUE(modem.MODEM_OK());
  EXPECT_EQ(sim.Texts(), Texty({"at", "at&f", "at&d0", "at+cpin?", "at+clip=1"}));
  EXPECT_TRUE(sim.ClipOn());
  const std::pair<const char*, const char*> defaults[] = {
      {"POSIELAT_ATandF", "TRUE"},     {"POSIELAT_ATe0", "TRUE"},  {"POSIELAT_ATandK0", "FALSE"},
      {"POSIELAT_ATandD0", "TRUE"},    {"POSIELAT_ATx3", "FALSE"}, {"PREVEROVAT_ZADANOST_PINU", "TRUE"},
      {"POSIELAT_ATplusCLIP1", "TRUE"}};
  for (const auto& [key, value] : defaults) EXPECT_EQ(ini(key), QString::fromLatin1(value)) << key;
  EXPECT_EQ(ini("PIN_SIM_KARTY"), QString());
}

// A disk that refuses the INI file's writes (full) leaves the missing
// switches unwritten: their defaults still choose the commands, the PIN's
// check among them.
TEST_F(AsyncModemTest, MissingSwitchesTheIniFileCannotTakeStillChooseByTheirDefaults) {
  struct Case {
    gsmsim::Sim sim;
    Texty sent;
  };
  const Case cases[] = {
      {gsmsim::Sim::Ready, {"at", "at&f", "at&d0", "at+cpin?", "at+clip=1"}},
      {gsmsim::Sim::Pin, {"at", "at&f", "at&d0", "at+cpin?", "at+cpin=\"4321\"", "at+clip=1"}},
  };
  for (const Case& c : cases) {
    QFile::remove(gIniSubor.FileName());
    ini("PIN_SIM_KARTY", QStringLiteral("4321"));
    sim.SetSim(c.sim);
    sim.SetCodes("4321");
    platform::SetProfileStepFaultForTest([](platform::ProfileStep krok, const QString&) {
      return krok == platform::ProfileStep::Save ? QStringLiteral("No space left on device") : QString();
    });
    plugIn();
    const bool checked = check();
    platform::SetProfileStepFaultForTest({});
    ASSERT_TRUE(checked);
    EXPECT_TRUE(modem.MODEM_OK());
    EXPECT_EQ(sim.Texts(), c.sent);
    EXPECT_EQ(ini("POSIELAT_ATandF"), QString());
    sim.Stop();
    sim.ClearLog();
    port.reset();
  }
}

TEST_F(AsyncModemTest, SwitchesTurnEachCommandOnOrOff) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> switches;
    Texty sent;
  };
  const Case cases[] = {
      {{{"POSIELAT_ATandF", "FALSE"},
        {"POSIELAT_ATe0", "FALSE"},
        {"POSIELAT_ATandK0", "TRUE"},
        {"POSIELAT_ATandD0", "FALSE"},
        {"POSIELAT_ATx3", "TRUE"}},
       {"at", "ate0", "at&k0", "atx3", "at+cpin?", "at+clip=1"}},
      {{{"PREVEROVAT_ZADANOST_PINU", "FALSE"}, {"POSIELAT_ATplusCLIP1", "FALSE"}}, {"at", "at&f", "at&d0"}},
  };
  for (const Case& c : cases) {
    plugIn();
    for (const auto& [key, value] : c.switches) ini(key, QString::fromLatin1(value));
    ASSERT_TRUE(check());
    EXPECT_TRUE(modem.MODEM_OK());
    EXPECT_EQ(sim.Texts(), c.sent);
    sim.Stop();
    sim.ClearLog();
    port.reset();
    QFile::remove(gIniSubor.FileName());
  }
}

TEST_F(AsyncModemTest, SimAskingForItsPinGetsItUnseenInTheTrafficAndTheIniBecomesPrivate) {
  sim.SetSim(gsmsim::Sim::Pin);
  sim.SetCodes("4321");
  ini("PIN_SIM_KARTY", QStringLiteral("4321"));
  QFile::setPermissions(gIniSubor.FileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
  plugIn();
  QString shown;
  port->setDebugTextbox([&](const QString& t) { shown += t; });
  port->setDebugFileOn(true);
  ASSERT_TRUE(check());
  EXPECT_TRUE(modem.MODEM_OK());
  EXPECT_EQ(sim.Texts(), Texty({"at", "at&f", "at&d0", "at+cpin?", "at+cpin=\"4321\"", "at+clip=1"}));
  EXPECT_EQ(sim.SimState(), gsmsim::Sim::Ready);
  EXPECT_EQ(QFile::permissions(gIniSubor.FileName()),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

  EXPECT_TRUE(shown.contains(QStringLiteral("at+cpin=\"****\""))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("4321")));
  QFile log(claComm::CestaLadiacehoSuboru(port->PortName(), platform::Today()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray logged = log.readAll();
  EXPECT_TRUE(logged.contains("at+cpin=\"****\""));
  EXPECT_FALSE(logged.contains("4321"));
  for (const QString& line : journal()) EXPECT_FALSE(line.contains(QStringLiteral("4321"))) << line.toStdString();
}

TEST_F(AsyncModemTest, PukOrAPinThatIsNotDigitsFailsTheCheckWithoutSendingIt) {
  struct Case {
    gsmsim::Sim sim;
    QString pin;
  };
  const Case cases[] = {{gsmsim::Sim::Puk, QStringLiteral("1234")},
                        {gsmsim::Sim::Pin, QStringLiteral("12a4")},
                        {gsmsim::Sim::Pin, QStringLiteral("1234\";d112")},
                        {gsmsim::Sim::Pin, QString()}};
  for (const Case& c : cases) {
    sim.SetSim(c.sim);
    ini("PIN_SIM_KARTY", c.pin);
    plugIn();
    ASSERT_TRUE(check());
    EXPECT_FALSE(modem.MODEM_OK()) << c.pin.toStdString();
    EXPECT_EQ(sim.Texts(), Texty({"at", "at&f", "at&d0", "at+cpin?"})) << c.pin.toStdString();
    sim.Stop();
    sim.ClearLog();
    port.reset();
  }
}

TEST_F(AsyncModemTest, AWrongPinFailsAfterItsWait) {
  sim.SetSim(gsmsim::Sim::Pin);
  sim.SetCodes("4321");
  ini("PIN_SIM_KARTY", QStringLiteral("1111"));
  plugIn();
  modem.StartujPreverenieModemu();
  ASSERT_TRUE(stepUntil([&] { return modem.PREVERENIE_MODEMU_STATUS() == 9; }));
  ASSERT_TRUE(sim.WaitForLines(5, 2000));
  clock.advanceMs(29'000);
  for (int i = 0; i < 20; ++i) step();
  EXPECT_EQ(modem.PREVERENIE_MODEMU_STATUS(), 9);
  clock.advanceMs(1'100);
  ASSERT_TRUE(stepUntil([&] { return modem.PREVERENIE_MODEMU_STATUS() == 0; }));
  EXPECT_FALSE(modem.MODEM_OK());
}

TEST_F(AsyncModemTest, ARefusedPinIsNotSentAgainUntilTheSettingsChangeIt) {
  sim.SetSim(gsmsim::Sim::Pin);
  sim.SetCodes("4321");
  ini("PIN_SIM_KARTY", QStringLiteral("1111"));
  plugIn();
  // The checks that follow a failed one, at once, as the GSM tick runs them.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(checkWithPin(PinAnswer::Error)) << i;
    EXPECT_FALSE(modem.MODEM_OK()) << i;
  }
  EXPECT_EQ(pinsSent(), 1);
  EXPECT_EQ(sim.SimState(), gsmsim::Sim::Pin);  // two tries left, no PUK
  EXPECT_EQ(sim.Texts().count("at+cpin?"), 4);

  // The right PIN in the settings is sent at the next check, and taken
  // however slowly the modem answers within the PIN's wait.
  ini("PIN_SIM_KARTY", QStringLiteral("4321"));
  sim.SetReplyDelayMs(400);
  ASSERT_TRUE(checkWithPin(PinAnswer::Ok));
  EXPECT_TRUE(modem.MODEM_OK());
  EXPECT_EQ(pinsSent(), 2);
  EXPECT_EQ(sim.Texts().last(), "at+clip=1");
}

// The PIN's OK lost on the line: the SIM's READY at the next check shows the
// PIN was taken, so when the modem asks for it again (it rebooted), it is
// sent rather than held back as refused.
TEST_F(AsyncModemTest, APinWhoseOkWasLostIsSentAgainOnceTheSimSaysReady) {
  sim.SetSim(gsmsim::Sim::Pin);
  sim.SetCodes("4321");
  ini("PIN_SIM_KARTY", QStringLiteral("4321"));
  plugIn();
  sim.SetAnswersLost("at+cpin=");
  ASSERT_TRUE(checkWithPin(PinAnswer::Lost));
  EXPECT_FALSE(modem.MODEM_OK());
  EXPECT_EQ(sim.SimState(), gsmsim::Sim::Ready);

  sim.SetAnswersLost({});
  ASSERT_TRUE(checkWithPin(PinAnswer::Ok));
  EXPECT_TRUE(modem.MODEM_OK());
  EXPECT_EQ(pinsSent(), 1);

  sim.SetSim(gsmsim::Sim::Pin);
  sim.ClearLog();
  ASSERT_TRUE(checkWithPin(PinAnswer::Ok));
  EXPECT_TRUE(modem.MODEM_OK());
  EXPECT_EQ(sim.Texts(), Texty({"at", "at&f", "at&d0", "at+cpin?", "at+cpin=\"4321\"", "at+clip=1"}));
  EXPECT_EQ(sim.SimState(), gsmsim::Sim::Ready);

  // Taken with its OK, then asked for again with no READY between (the
  // modem restarted): sent again.
  sim.SetSim(gsmsim::Sim::Pin);
  ASSERT_TRUE(checkWithPin(PinAnswer::Ok));
  EXPECT_TRUE(modem.MODEM_OK());
  EXPECT_EQ(pinsSent(), 2);
}

// A wrong PIN at every program start (or on every port it is given) would
// lock the SIM by the third: it is held back until the settings change it,
// and a PIN changed there, by hand, is tried once.
TEST_F(AsyncModemTest, ARefusedPinIsHeldBackAcrossStartsAndPortsUntilTheSettingChangesIt) {
  sim.SetSim(gsmsim::Sim::Pin);
  sim.SetCodes("4321");
  const struct {
    const char* pin;
    int starts;
    PinAnswer answer;
    int refusalsJournalled;  // so far
  } phases[] = {
      {"1111", 3, PinAnswer::Error, 1},
      {"2222", 2, PinAnswer::Error, 2},  // the SIM's last try is left
      {"4321", 1, PinAnswer::Ok, 2},
  };
  for (const auto& p : phases) {
    ini("PIN_SIM_KARTY", QString::fromLatin1(p.pin));
    const int pinsBefore = pinsSent();
    for (int i = 0; i < p.starts; ++i) {
      // A driver made anew on a port opened anew, as at a start.
      port.reset();
      modem = claAsyncModem();
      plugIn();
      ASSERT_TRUE(checkWithPin(p.answer)) << p.pin << ' ' << i;
      EXPECT_EQ(modem.MODEM_OK(), p.answer == PinAnswer::Ok) << p.pin << ' ' << i;
      EXPECT_EQ(modem.PIN_ODMIETNUTY(), p.answer != PinAnswer::Ok) << p.pin << ' ' << i;
    }
    EXPECT_EQ(pinsSent() - pinsBefore, 1) << p.pin;
    EXPECT_EQ(refusalsJournalled(), p.refusalsJournalled) << p.pin;
    const QString mark = ini("NEPRIJATY_PIN_SIM_KARTY");
    EXPECT_EQ(mark.isEmpty(), p.answer == PinAnswer::Ok) << p.pin;
    EXPECT_FALSE(mark.contains(QString::fromLatin1(p.pin))) << p.pin;
    // Salted: not the PIN's bare hash, which a table of the hashes of all
    // PINs of four to eight digits would give away.
    const QByteArray bare = QCryptographicHash::hash(QByteArray(p.pin), QCryptographicHash::Sha256);
    for (const QByteArray& text : {bare.toBase64(), bare.toHex(), bare.toBase64(QByteArray::Base64UrlEncoding)})
      EXPECT_FALSE(mark.contains(QString::fromLatin1(text), Qt::CaseInsensitive)) << p.pin;
  }
  EXPECT_EQ(sim.SimState(), gsmsim::Sim::Ready);
}

// However the PIN goes without its OK, the journal tells it once, and the
// driver tells it while the checks that follow hold the PIN back.
TEST_F(AsyncModemTest, APinLeftWithoutItsOkIsJournalledOnceAndHeldBack) {
  enum class Way { Refused, AnswerLost, PortGoneAndBack };
  const struct {
    const char* name;
    Way way;
  } cases[] = {
      {"refused with an error", Way::Refused},
      {"its answer lost", Way::AnswerLost},
      {"the port gone and back while it is awaited", Way::PortGoneAndBack},
  };
  for (const auto& c : cases) {
    QFile::remove(gIniSubor.FileName());
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(QStringLiteral("DELETE FROM zurnal")));
    port.reset();
    modem = claAsyncModem();
    sim.ClearLog();
    sim.SetSim(gsmsim::Sim::Pin);
    sim.SetCodes("4321");
    ini("PIN_SIM_KARTY", QStringLiteral("1111"));
    const QString link = folder.file("ttyGSM");
    plugIn(link);
    if (c.way == Way::Refused) {
      ASSERT_TRUE(checkWithPin(PinAnswer::Error)) << c.name;
    } else {
      sim.SetAnswersLost("at+cpin=");
      if (c.way == Way::AnswerLost) {
        ASSERT_TRUE(checkWithPin(PinAnswer::Lost)) << c.name;
      } else {
        modem.StartujPreverenieModemu();
        ASSERT_TRUE(stepUntil([&] { return pinsSent() == 1; })) << c.name;
        sim.Stop();
        ASSERT_TRUE(stepUntil([&] { return port->LinkaOdpojena(); }, 100)) << c.name;
        EXPECT_EQ(refusalsJournalled(), 0) << c.name;
        ASSERT_FALSE(sim.StartPty(link).isEmpty()) << c.name;
        // The check begun anew as the port is back.
        ASSERT_TRUE(stepUntil([&] { return sim.Texts().count("at") == 2; }, 100)) << c.name;
        EXPECT_EQ(refusalsJournalled(), 1) << c.name;
        ASSERT_TRUE(stepUntil([&] { return modem.PREVERENIE_MODEMU_STATUS() == 0; })) << c.name;
      }
      sim.SetAnswersLost({});
    }
    EXPECT_FALSE(modem.MODEM_OK()) << c.name;
    EXPECT_TRUE(modem.PIN_ODMIETNUTY()) << c.name;
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(check()) << c.name;
      EXPECT_TRUE(modem.PIN_ODMIETNUTY()) << c.name;
    }
    EXPECT_EQ(pinsSent(), 1) << c.name;
    EXPECT_EQ(refusalsJournalled(), 1) << c.name;
    sim.Stop();
  }
}

TEST_F(AsyncModemTest, ASilentModemIsResetThroughDtr) {
  // Silent until the reset: three "at", DTR off and on, then the modem answers.
  sim.SetSilent(true, true);
  plugIn();
  ASSERT_TRUE(check(100));
  EXPECT_TRUE(modem.MODEM_OK());
  EXPECT_EQ(sim.Texts(), Texty({"at", "at", "at", "at", "at&f", "at&d0", "at+cpin?", "at+clip=1"}));
  ASSERT_EQ(sim.DtrOffs().size(), 1u);
  ASSERT_EQ(sim.DtrResets().size(), 1u);
  const auto lines = sim.Lines();
  EXPECT_LT(lines[2].atMs, sim.DtrOffs()[0]);
  EXPECT_GT(lines[3].atMs, sim.DtrResets()[0]);

  // Silent for good: three more "at" after the reset, and the check fails.
  sim.ClearLog();
  sim.SetSilent(true);
  ASSERT_TRUE(check(100));
  EXPECT_FALSE(modem.MODEM_OK());
  EXPECT_EQ(sim.Texts(), Texty(6, "at"));
  EXPECT_EQ(sim.DtrResets().size(), 1u);
}

TEST_F(AsyncModemTest, CallerLinesAreKeptWhileTheModemIsCheckedAndAtRest) {
  plugIn();
  ASSERT_TRUE(check());
  ASSERT_TRUE(sim.ClipOn());
  EXPECT_TRUE(modem.VyberHlaseniaVolania().empty());

  // A call rings in the middle of the next check: its lines are kept, the
  // check goes on on the answers around them.
  sim.ClearLog();
  sim.SetReplyDelayMs(30);
  modem.StartujPreverenieModemu();
  step();
  ASSERT_TRUE(sim.WaitForLines(1, 2000));
  sim.Ring("00421905123456");
  ASSERT_TRUE(stepUntil([&] { return modem.PREVERENIE_MODEMU_STATUS() == 0; }));
  EXPECT_TRUE(modem.MODEM_OK());
  EXPECT_EQ(sim.Texts(), Texty({"at", "at&f", "at&d0", "at+cpin?", "at+clip=1"}));
  std::deque<QByteArray> kept = modem.VyberHlaseniaVolania();
  EXPECT_EQ(kept, std::deque<QByteArray>({"RING", "+CLIP: \"00421905123456\",145"}));
  EXPECT_TRUE(modem.VyberHlaseniaVolania().empty());

  // At rest the driver still takes them.
  sim.Ring("+421905000111");
  kept.clear();
  ASSERT_TRUE(stepUntil([&] {
    for (const QByteArray& l : modem.VyberHlaseniaVolania()) kept.push_back(l);
    return kept.size() >= 2;
  }));
  EXPECT_EQ(kept.back(), QByteArray("+CLIP: \"+421905000111\",145"));
}

TEST_F(AsyncModemTest, APortThatComesBackUnderItsNameHasTheModemCheckedAgain) {
  const QString link = folder.file("ttyGSM");
  plugIn(link);
  ASSERT_TRUE(check());
  ASSERT_TRUE(modem.MODEM_OK());

  sim.Stop();
  sim.ClearLog();
  ASSERT_TRUE(stepUntil([&] { return port->LinkaOdpojena(); }, 100));
  ASSERT_FALSE(sim.StartPty(link).isEmpty());
  ASSERT_TRUE(
      stepUntil([&] { return sim.Texts().contains("at+clip=1") && modem.PREVERENIE_MODEMU_STATUS() == 0; }, 100));
  EXPECT_TRUE(modem.MODEM_OK());
  EXPECT_EQ(sim.Texts(), Texty({"at", "at&f", "at&d0", "at+cpin?", "at+clip=1"}));
}

TEST_F(AsyncModemTest, ADialThatFailsThreeTimesEndsInThreeHangUpCycles) {
  plugIn();
  modem.StartujNadviazanieSpojenia(QStringLiteral("0905;h"));  // not a number: refused
  int attempt = 0;
  EXPECT_EQ(modem.NADVIAZANIE_SPOJENIA_STATUS(attempt), 0);
  modem.StartujNadviazanieSpojenia(QStringLiteral("0905123456"));
  modem.StartujNadviazanieSpojenia(QStringLiteral("0911111111"));  // one dial at a time
  ASSERT_TRUE(stepUntil([&] { return sim.Texts().count("ath") == 3; }, 100, 20000));
  Texty expected;
  for (int i = 0; i < 3; ++i)
    expected << "at"
             << "at&f"
             << "at&d0"
             << "at+cpin?"
             << "at+clip=1"
             << "atd 0905123456";
  for (int i = 0; i < 3; ++i)
    expected << "+++"
             << "ath";
  EXPECT_EQ(sim.Texts(), expected);
  EXPECT_EQ(modem.NADVIAZANIE_SPOJENIA_STATUS(attempt), 0);
  EXPECT_EQ(attempt, 4);
  EXPECT_FALSE(modem.EXISTUJE_SPOJENIE());
}

TEST_F(AsyncModemTest, AConnectedDialStaysUpUntilHungUp) {
  sim.SetDialResult("CONNECT");
  plugIn();
  modem.StartujNadviazanieSpojenia(QStringLiteral("0905123456"));
  ASSERT_TRUE(stepUntil([&] { return modem.EXISTUJE_SPOJENIE(); }, 100));
  int attempt = 0;
  EXPECT_EQ(modem.NADVIAZANIE_SPOJENIA_STATUS(attempt), 0);
  EXPECT_EQ(attempt, 1);
  modem.StartujUkoncenieSpojenia();
  EXPECT_FALSE(modem.EXISTUJE_SPOJENIE());
  ASSERT_TRUE(stepUntil([&] { return sim.Texts().count("ath") == 3; }, 100));
}

}  // namespace

namespace {

// The modem's lines read apart from the port, as the driver reads its buffer.
TEST(ModemLines, CallerLinesLeaveTheAnswersAroundThemWhole) {
  const struct {
    const char* name;
    QByteArray prijate;
    QByteArray ostane;
    Texty hlasenia;
  } cases[] = {
      {"a ring between two answers", "\r\nOK\r\n\r\nRING\r\n\r\nOK\r\n", "\r\nOK\r\n\r\n\r\nOK\r\n", {"RING"}},
      {"ring and caller identification",
       "\r\nRING\r\n\r\n+CLIP: \"0905123456\",129\r\n",
       "\r\n\r\n",
       {"RING", "+CLIP: \"0905123456\",129"}},
      {"a caller line not yet ended stays", "\r\nOK\r\n\r\nRIN", "\r\nOK\r\n\r\nRIN", {}},
      {"lines of other kinds stay", "\r\nRINGING\r\n\r\n+CLIPX\r\n", "\r\nRINGING\r\n\r\n+CLIPX\r\n", {}},
      {"no line ends at all", "RING", "RING", {}},
  };
  for (const auto& c : cases) {
    QByteArray prijate = c.prijate;
    std::deque<QByteArray> hlasenia;
    VyberHlaseniaVolaniaZPrijatych(prijate, hlasenia, 64);
    EXPECT_EQ(prijate, c.ostane) << c.name;
    EXPECT_EQ(Texty(hlasenia.begin(), hlasenia.end()), c.hlasenia) << c.name;
  }
  // Only the newest are kept.
  QByteArray prijate;
  for (int i = 0; i < 5; ++i) prijate += "\r\n+CLIP: \"" + QByteArray::number(i) + "\",129";
  prijate += "\r\n";
  std::deque<QByteArray> hlasenia;
  VyberHlaseniaVolaniaZPrijatych(prijate, hlasenia, 2);
  EXPECT_EQ(Texty(hlasenia.begin(), hlasenia.end()), (Texty{"+CLIP: \"3\",129", "+CLIP: \"4\",129"}));
}

TEST(ModemLines, ThePinAnswerAndTheDialResultAreReadWhenWhole) {
  const struct {
    QByteArray prijate;
    OdpovedPinu pin;
  } piny[] = {
      {"\r\n+CPIN: READY\r\n\r\nOK\r\n", OdpovedPinu::Pripravena},
      {"\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n", OdpovedPinu::ChcePin},
      {"\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n", OdpovedPinu::Ina},
      {"\r\n+CPIN: SIM PIN\r\n", OdpovedPinu::Neuplna},
      {"\r\nERROR\r\n", OdpovedPinu::Neuplna},
  };
  for (const auto& c : piny) EXPECT_EQ(RozlozOdpovedPinu(c.prijate), c.pin) << c.prijate.constData();
  const struct {
    QByteArray prijate;
    VysledokVytacania vysledok;
  } vytacania[] = {
      {"atd 0905\r\r\nconnect 9600\r\n", VysledokVytacania::Spojenie},
      {"\r\nNO CARRIER\r\n", VysledokVytacania::Neuspech},
      {"\r\nBUSY\r\n", VysledokVytacania::Neuspech},
      {"\r\nERROR\r\n", VysledokVytacania::Neuspech},
      {"atd 0905\r", VysledokVytacania::Ziadny},
  };
  for (const auto& c : vytacania) EXPECT_EQ(RozlozVysledokVytacania(c.prijate), c.vysledok) << c.prijate.constData();
}

}  // namespace
