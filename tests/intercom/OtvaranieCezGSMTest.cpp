// Door opening by a call, against the modem simulator and the bus simulator
// on pseudo-terminals with a real database: the caller number's rules, a
// listed caller's event, door command and hang-up, the journal line of an
// unlisted, short or withheld number, one opening per ringing call, the
// schedule of the modem checks with the caption, and a door command that
// waits for the polling's exchange on the line; a PIN the SIM has not
// accepted, in the journal and the caption; a call hung up only once its
// row is on the disk (power cuts and refused flushes), and a call a stopped
// run stored still ringing at the next start.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <optional>

#include <sqlite3.h>

#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "db/SuboroveOperacie.h"
#include "gsmsim/GsmSimulator.h"
#include "intercom/DdsFixture.h"
#include "intercom/IntercomServices.h"
#include "intercom/OtvaranieCezGSM.h"
#include "intercom/RiadokUdalosti.h"
#include "link/BusFrame.h"
#include "link/KomunikacnyPort.h"
#include "link/PoruchaUkladania.h"
#include "link/PosliPrikaz.h"
#include "platform/jet/Jet.h"
#include "support/FailingDisk.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"
#include "support/ZatvorenieDatabazy.h"

namespace {

using ddstest::SpracovaneUdalosti;

constexpr int kZamok = 5, kDochadzka = 7;

class GsmDoorTest : public ::testing::Test {
 private:
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, QString, std::unique_ptr<claComm>,
                               std::unique_ptr<claAsyncModem>, std::unique_ptr<claComm>, StavGSM, int>
      stav_{gIniSubor, gGlobalnaDatabaza, gAdresarAplikacie, gGSMPort,
            gGSMModem, gKomunikacnyPort,  gStavGSM,          gPocitadloKomunikacie};

 protected:
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    gAdresarAplikacie = folder.path() + '/';
    boxes.answer(platform::MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    boxes.clear();

    const QString modemPath = modem.StartPty();
    ASSERT_FALSE(modemPath.isEmpty());
    gGSMPort = std::make_unique<claComm>();
    gGSMPort->setPortName(modemPath);
    gGSMPort->setBaudRate(19200);
    ASSERT_TRUE(gGSMPort->OpenPort());
    gGSMModem = std::make_unique<claAsyncModem>();
    gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));

    bus.AddDevice(kZamok, 1);
    bus.AddDevice(kDochadzka, 3);
    const QString busPath = bus.StartPty();
    ASSERT_FALSE(busPath.isEmpty());
    gKomunikacnyPort = std::make_unique<claComm>();
    gKomunikacnyPort->setPortName(busPath);
    ASSERT_TRUE(gKomunikacnyPort->OpenPort());
  }
  void TearDown() override {
    jet::Database::FailNthCall(0);
    gGSMModem.reset();
    gGSMPort.reset();
    gKomunikacnyPort.reset();
    modem.Stop();
    bus.Stop();
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }

  void sql(const QString& s, const QVariantList& p = {}) {
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, p))
        << s.toStdString() << ": " << gGlobalnaDatabaza->lastError().description.toStdString();
  }
  void allow(const QString& number, int address, const QString& owner) {
    sql(QStringLiteral("INSERT INTO gsm_otvaranie_dveri (telefonne_cislo, sietova_adresa, popis) VALUES (?, ?, ?)"),
        {number, address, owner});
  }
  // Stored events: "address identifier code".
  QStringList stored() {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT sietova_adresa, identifikator_kluca, smer_vstupu_kod FROM udalosti_s_klucami ORDER BY "
                       "datumcas, identifikator_kluca"),
        {}, jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext())
      out << rs->Fields(0).toString() + ' ' + rs->Fields(1).toString() + ' ' + rs->Fields(2).toString();
    return out;
  }
  QStringList journal() {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT udalost FROM zurnal ORDER BY datumcas"), {},
                                               jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
  }
  int doorCommands(int address) {
    int n = 0;
    for (const QByteArray& p : bus.Payloads(address)) n += p == "O";
    return n;
  }
  int hangUps() { return static_cast<int>(modem.Texts().count("ath")); }
  // Rows of the call of `number` ("00421...") in the log.
  int rowsOf(const QString& number) {
    return static_cast<int>(stored().count(QString::number(kZamok) + ' ' + IdentifikatorGSM(number.mid(2)) + " 1"));
  }

  // From here on the database goes through the power-cut seam.
  void naDiskuSVypadkom(testing_support::FailingDisk& disk) {
    gGlobalnaDatabaza->Close();
    disk.keepDurableContent();
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  }
  // The power goes (unless it went already): what the disk had not made
  // safe is gone, and the next start opens the database as the disk left it.
  void vypadokADalsiStart(testing_support::FailingDisk& disk) {
    VypadokADalsiStart(disk, folder.file("kalvort.mdb"));
  }

  // One tick of the main window's GSM timer, then a millisecond asleep in
  // the message loop; the port's DTR control reaches the modem as its line.
  void tick() {
    ObsluzGSM([this](const QString& text) { captions << text; });
    if (gGSMPort) modem.SetDtr(gGSMPort->DtrControl() != 0);
    QTest::qWait(1);
  }
  bool tickUntil(const std::function<bool()>& done, int realMs = 8000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > realMs) return false;
      tick();
    }
    return true;
  }
  void tickFor(int realMs) {
    tickUntil([] { return false; }, realMs);
  }
  // The first check after the port opened has succeeded.
  bool ready() {
    return tickUntil([] { return gGSMModem->MODEM_OK() && gGSMModem->PREVERENIE_MODEMU_STATUS() == 0; });
  }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  testing_support::TestClock clock{QDateTime(QDate(2026, 3, 2), QTime(8, 15, 0)), true};
  gsmsim::GsmSimulator modem;
  bussim::BusSimulator bus;
  SpracovaneUdalosti handed;
  QStringList captions;
};

TEST_F(GsmDoorTest, CallerNumbersAreCutToTheirSignificantDigits) {
  const struct {
    const char* line;
    std::optional<QString> number;
  } cases[] = {
      {"+CLIP: \"+421905123456\",145", QStringLiteral("421905123456")},
      {"+CLIP: \"00421905123456\",145,,,,0", QStringLiteral("421905123456")},
      {"+CLIP: \"0905 123 456\",129", QStringLiteral("905123456")},
      {"+CLIP: \"\",128", QString()},
      {"+CLIP: \"+\",128", QString()},
      {"+CLIP: \"0012345678901234567\",145", QStringLiteral("45678901234567")},  // the last 14 of 17
      {"+CLIP: \"+421905123456\"", std::nullopt},                                // no comma
      {"+CLIP \"+421905123456\",145", std::nullopt},                             // no colon
      {"RING", std::nullopt},
      {"OK", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CisloVolajuceho(c.line), c.number) << c.line;

  EXPECT_EQ(IdentifikatorGSM(QStringLiteral("421905123456")), "D2421905123456FF");
  EXPECT_EQ(IdentifikatorGSM(QStringLiteral("905123456")), "D2905123456FFFFF");
  EXPECT_EQ(IdentifikatorGSM(QStringLiteral("45678901234567")), "D245678901234567");
}

TEST_F(GsmDoorTest, ANumberOpensWithNineDigitsOrMoreInEitherForm) {
  allow(QStringLiteral("00421905123456"), kZamok, QStringLiteral("Ján Novák"));
  allow(QStringLiteral("0015112345678"), kDochadzka, QStringLiteral("Bez predvoľby krajiny"));
  allow(QStringLiteral("00421900123456"), kZamok, QStringLiteral("Iný"));
  allow(QStringLiteral("00421911222333"), kZamok, QStringLiteral("Eva"));
  const struct {
    const char* caller;  // as presented
    std::optional<QString> opens;
  } cases[] = {
      {"+421905123456", QStringLiteral("00421905123456")},  // international, "+"
      {"00421905123456", QStringLiteral("00421905123456")},
      {"0905123456", QStringLiteral("00421905123456")},   // national, with its trunk "0"
      {"+4915112345678", std::nullopt},                   // 13 digits ending with the stored ones: another number
      {"+49015112345678", std::nullopt},                  // 14 digits
      {"+99421911222333", std::nullopt},                  // a foreign number ending with a stored one
      {"015112345678", QStringLiteral("0015112345678")},  // national form of the same
      {"+420905123456", std::nullopt},                    // the same last nine, another country
      {"123456", std::nullopt},                           // a stored number ends with it: too short
      {"05123456", std::nullopt},                         // seven significant digits
      {"11222333", std::nullopt},                         // eight significant digits
      {"", std::nullopt},                                 // withheld
  };
  for (const auto& c : cases) {
    const auto line = QByteArray("+CLIP: \"") + c.caller + "\",145";
    const std::optional<TelefonGSM> t = NajdiTelefonGSM(*CisloVolajuceho(line));
    ASSERT_EQ(t.has_value(), c.opens.has_value()) << c.caller;
    if (t) {
      EXPECT_EQ(t->telefonneCislo, *c.opens) << c.caller;
    }
  }
}

TEST_F(GsmDoorTest, AListedCallerIsStoredOpensItsDoorAndIsHungUp) {
  allow(QStringLiteral("00421905123456"), kZamok, QString::fromUtf8("Ján Novák"));
  allow(QStringLiteral("00421911222333"), kDochadzka, QString::fromUtf8("Eva Malá"));
  ASSERT_TRUE(ready());
  const struct {
    const char* caller;
    int address;
    const char* id;
    const char* owner;
  } cases[] = {{"+421905123456", kZamok, "D2421905123456FF", "Ján Novák"},
               {"0911222333", kDochadzka, "D2911222333FFFFF", "Eva Malá"}};
  int n = 0;
  for (const auto& c : cases) {
    captions.clear();
    modem.Ring(c.caller);
    ++n;
    ASSERT_TRUE(tickUntil([&] { return hangUps() == n; })) << c.caller;
    EXPECT_EQ(stored().size(), n);
    EXPECT_EQ(stored().last(), QString::number(c.address) + ' ' + c.id + " 1");
    EXPECT_EQ(doorCommands(c.address), 1) << c.caller;
    ASSERT_EQ(handed.udalosti.size(), static_cast<size_t>(n));
    EXPECT_EQ(handed.udalosti.back().adresa, c.address);
    EXPECT_EQ(handed.udalosti.back().id, QString::fromLatin1(c.id));
    EXPECT_EQ(handed.udalosti.back().kod, 1);
    EXPECT_EQ(captions, QStringList({QStringLiteral("GSM: ") + QString::fromUtf8(c.owner), QString()}));
  }
  EXPECT_EQ(bus.DeviceState(kZamok).doorOpenings, 1);
  EXPECT_TRUE(modem.RawReceived().endsWith("ath\r\n"));
  EXPECT_TRUE(journal().filter(QStringLiteral("Neznáme")).isEmpty());
  EXPECT_EQ(gPocitadloKomunikacie, 0);  // the polling goes on after the door command
}

TEST_F(GsmDoorTest, AnUnlistedShortOrWithheldNumberIsJournalledAndOpensNothing) {
  allow(QStringLiteral("00421905123456"), kZamok, QStringLiteral("Ján"));
  ASSERT_TRUE(ready());
  const char* callers[] = {"+420905123456", "+123456", ""};
  int n = 0;
  for (const char* caller : callers) {
    modem.Ring(caller);
    ++n;
    ASSERT_TRUE(tickUntil([&] { return hangUps() == n; })) << caller;
  }
  QStringList lines = journal();
  lines.sort();
  EXPECT_EQ(lines, QStringList({QString::fromUtf8("Neznáme telefónne číslo:"),
                                QString::fromUtf8("Neznáme telefónne číslo: 123456"),
                                QString::fromUtf8("Neznáme telefónne číslo: 420905123456")}));
  EXPECT_TRUE(stored().isEmpty());
  EXPECT_TRUE(handed.udalosti.empty());
  EXPECT_TRUE(bus.Frames().empty());
}

TEST_F(GsmDoorTest, ARingingCallOpensOnceHoweverOftenItRingsBeforeTheHangUpLands) {
  allow(QStringLiteral("00421905123456"), kZamok, QStringLiteral("Ján"));
  ASSERT_TRUE(ready());
  // The first two hang-ups do not land: the call rings twice more.
  modem.Call("+421905123456", 150, 2);
  ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
  tickFor(400);
  // (a ring already on the line as the hang-up landed is hung up once more)
  EXPECT_GE(hangUps(), 3);
  EXPECT_EQ(stored().size(), 1);
  EXPECT_EQ(doorCommands(kZamok), 1);
  EXPECT_EQ(handed.udalosti.size(), 1u);

  // The same number calling again once its rings have stopped is a new call.
  clock.advanceMs(kTichoMedziHovormiMs);
  modem.Call("+421905123456", 150);
  ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
  EXPECT_EQ(stored().size(), 2);
  EXPECT_EQ(doorCommands(kZamok), 2);

  // Another number is another caller at once; an unlisted number ringing
  // on is journalled once.
  modem.Call("+420111222333", 150, 2);
  ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
  EXPECT_EQ(journal().filter(QStringLiteral("420111222333")).size(), 1);
}

// The disk refuses the write of the call's row once: the door opens at
// once, and the call rings on, to be stored at its next ring and hung up
// then. Hung up unstored, it was lost.
TEST_F(GsmDoorTest, ACallWhoseRowAWriteWasRefusedOpensTheDoorAndIsStoredAtItsNextRing) {
  allow(QStringLiteral("00421905123456"), kZamok, QStringLiteral("Ján"));
  ASSERT_TRUE(ready());
  jet::Database::FailNthCall(4);  // the lookup, the look for a call stored before, the transaction's start, the insert
  modem.Ring("+421905123456");
  tickFor(300);
  EXPECT_EQ(hangUps(), 0);
  EXPECT_TRUE(stored().isEmpty());
  EXPECT_EQ(doorCommands(kZamok), 1);
  modem.Call("+421905123456", 150);
  ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
  tickFor(300);
  // (a ring already on the line as the hang-up landed is hung up once more)
  EXPECT_GE(hangUps(), 1);
  EXPECT_EQ(stored().size(), 1);
  EXPECT_EQ(handed.udalosti.size(), 1u);
  EXPECT_EQ(doorCommands(kZamok), 1);
}

// A list of numbers that could not be read tells nothing of the caller:
// the call rings on and its next ring is taken anew. Hung up as an unknown
// number, a listed caller's door stayed shut and the call was lost.
TEST_F(GsmDoorTest, AListThatCannotBeReadLeavesTheCallToItsNextRing) {
  allow(QStringLiteral("00421905123456"), kZamok, QStringLiteral("Ján"));
  ASSERT_TRUE(ready());
  jet::Database::FailNthCall(1);  // the lookup
  modem.Call("+421905123456", 150);
  ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
  tickFor(300);
  // (a ring already on the line as the hang-up landed is hung up once more)
  EXPECT_GE(hangUps(), 1);
  EXPECT_EQ(stored().size(), 1);
  EXPECT_EQ(doorCommands(kZamok), 1);
  EXPECT_EQ(handed.udalosti.size(), 1u);
  EXPECT_TRUE(journal().filter(QStringLiteral("Neznáme")).isEmpty());
}

TEST_F(GsmDoorTest, WithTheBusSwitchedOffTheCallIsStoredAndTheJournalSaysTheDoorStayedShut) {
  allow(QStringLiteral("00421905123456"), kZamok, QStringLiteral("Ján"));
  ASSERT_TRUE(ready());
  gKomunikacnyPort.reset();  // the bus port "NOCOM"
  modem.Ring("+421905123456");
  ASSERT_TRUE(tickUntil([&] { return hangUps() == 1; }));
  EXPECT_EQ(stored(), QStringList({QStringLiteral("5 D2421905123456FF 1")}));
  EXPECT_EQ(handed.udalosti.size(), 1u);
  EXPECT_TRUE(bus.Frames().empty());
  auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT udalost, sietova_adresa FROM zurnal"), {},
                                             jet::RecordsetType::Snapshot);
  QStringList lines;
  for (; rs && !rs->Eof(); rs->MoveNext()) lines << rs->Fields(1).toString() + ' ' + rs->Fields(0).toString();
  EXPECT_EQ(lines, QStringList({QString::fromUtf8("5 GSM volanie z čísla 421905123456: dvere zariadenia 5 zostali "
                                                  "zatvorené, komunikácia je vypnutá")}));
}

TEST_F(GsmDoorTest, ChecksRunEveryThirtySecondsAndCallsWaitForAGoodOne) {
  allow(QStringLiteral("00421905123456"), kZamok, QStringLiteral("Ján"));
  // A SIM that wants its PUK fails every check: the caption shows the
  // check's steps and goes empty; a call is not acted on.
  modem.SetSim(gsmsim::Sim::Puk);
  ASSERT_TRUE(tickUntil([&] { return modem.Texts().contains("at+cpin?"); }));
  ASSERT_TRUE(tickUntil([] { return gGSMModem->PREVERENIE_MODEMU_STATUS() == 0; }));
  EXPECT_FALSE(gGSMModem->MODEM_OK());
  for (const char* step : {"GSM>1", "GSM>3", "GSM>8"}) EXPECT_TRUE(captions.contains(step)) << step;
  EXPECT_EQ(captions.last(), QString());
  modem.Ring("+421905123456");
  tickFor(200);
  EXPECT_EQ(hangUps(), 0);
  EXPECT_TRUE(stored().isEmpty());
  EXPECT_TRUE(journal().filter(QStringLiteral("Neznáme")).isEmpty());

  // A failed check is repeated within about a second.
  modem.SetSim(gsmsim::Sim::Ready);
  QElapsedTimer again;
  again.start();
  ASSERT_TRUE(ready());
  EXPECT_LT(again.elapsed(), 2500);
  EXPECT_EQ(modem.Texts().last(), "at+clip=1");

  // After a good check the next comes 30 s later; calls are handled while it
  // runs.
  modem.ClearLog();
  clock.advanceMs(29'000);
  tickFor(200);
  EXPECT_TRUE(modem.Texts().isEmpty());
  clock.advanceMs(2'000);
  captions.clear();
  modem.SetReplyDelayMs(100);
  ASSERT_TRUE(tickUntil([] { return gGSMModem->PREVERENIE_MODEMU_STATUS() != 0; }));
  modem.Ring("+421905123456");
  ASSERT_TRUE(tickUntil([&] { return hangUps() == 1 && gGSMModem->PREVERENIE_MODEMU_STATUS() == 0; }));
  EXPECT_TRUE(gGSMModem->MODEM_OK());
  EXPECT_EQ(stored().size(), 1);
  EXPECT_TRUE(captions.contains("GSM>1"));

  // A driver bound anew (another port) is checked at once.
  modem.ClearLog();
  gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));
  ASSERT_TRUE(ready());
  EXPECT_EQ(modem.Texts().value(0), "at");
}

// The right PIN refused for a passing reason (the card still busy) is held
// back as a wrong one is: the journal tells it once, and the caption shows
// it while the checks that follow run, until the SIM is found ready.
TEST_F(GsmDoorTest, APinRefusedForAPassingReasonIsJournalledAndShownWhileItIsHeldBack) {
  const QString shown = QString::fromUtf8("GSM: SIM karta neprijala PIN");
  const QString line =
      QString::fromUtf8("GSM modem: SIM karta neprijala PIN, znova sa pošle až po zmene PIN_SIM_KARTY");
  const auto pinsSent = [&] {
    int n = 0;
    for (const QByteArray& t : modem.Texts()) n += t.startsWith("at+cpin=");
    return n;
  };
  modem.SetSim(gsmsim::Sim::Pin);
  modem.SetCodes("4321");
  gIniSubor.setIniString(QStringLiteral("GSM_MODEM"), QStringLiteral("PIN_SIM_KARTY"), QStringLiteral("4321"));
  modem.SetSimBusy(true);
  ASSERT_TRUE(tickUntil([&] { return modem.RawSent().contains("+CME ERROR: 14"); }));
  modem.SetSimBusy(false);
  clock.advanceMs(claAsyncModem::kCakanieNaPinMs + 1'100);
  ASSERT_TRUE(tickUntil([] { return gGSMModem->PREVERENIE_MODEMU_STATUS() == 0; }));
  EXPECT_FALSE(gGSMModem->MODEM_OK());
  EXPECT_EQ(journal(), QStringList({line}));
  ASSERT_FALSE(captions.isEmpty());
  EXPECT_EQ(captions.last(), shown);

  // The checks that follow, a second apart: the PIN is not sent, the
  // caption stays as it is.
  const qsizetype captionsBefore = captions.size();
  ASSERT_TRUE(
      tickUntil([&] { return modem.Texts().count("at+cpin?") == 3 && gGSMModem->PREVERENIE_MODEMU_STATUS() == 0; }));
  EXPECT_EQ(pinsSent(), 1);
  EXPECT_EQ(captions.size(), captionsBefore);
  EXPECT_EQ(journal(), QStringList({line}));

  // A SIM found ready (its PIN entered elsewhere) ends it.
  modem.SetSim(gsmsim::Sim::Ready);
  ASSERT_TRUE(ready());
  EXPECT_EQ(captions.last(), QString());
  EXPECT_EQ(pinsSent(), 1);
}

TEST_F(GsmDoorTest, TheDoorCommandWaitsForThePollingsExchangeOnTheLine) {
  allow(QStringLiteral("00421905123456"), kZamok, QStringLiteral("Ján"));
  ASSERT_TRUE(ready());
  // The polling's question to the other device is on the line, its reply
  // slow to come.
  bus.SetReplyDelayMs(150);
  QByteArray pollReply;
  gKomunikacnyPort->CommOutput(VytvorSpravu(kDochadzka, "P?"));
  OznacPoziadavkuVypytovania(gKomunikacnyPort.get(), kDochadzka, &pollReply, platform::ElapsedMs() + 1000);
  modem.Ring("+421905123456");
  ASSERT_TRUE(tickUntil([&] { return hangUps() == 1; }));
  ZrusPoziadavkuVypytovania();
  EXPECT_TRUE(ObsahujeOdpovedZariadenia(pollReply, kDochadzka)) << pollReply.toStdString();
  const auto frames = bus.Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].payload, "P?");
  EXPECT_EQ(frames[1].payload, "O");
  EXPECT_EQ(frames[1].address, kZamok);
  EXPECT_GE(frames[1].atMs - frames[0].atMs, 150);
}

TEST_F(GsmDoorTest, AStoredCallIsHungUpBeforeItsDoorIsOpened) {
  // A program stopped between storing a call and hanging it up finds the
  // call still ringing at its next start and stores it again: the hang-up
  // follows the stored row, before the door's exchange and the online
  // processing.
  allow(QStringLiteral("00421905123456"), kZamok, QStringLiteral("Ján"));
  ASSERT_TRUE(ready());
  bus.SetReplyDelayMs(250);  // the lock is slow to answer the door command
  const size_t linesBefore = modem.Lines().size();
  int storedWhileDoorWaits = -1;
  bool hungUpWhileDoorWaits = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (storedWhileDoorWaits >= 0 || doorCommands(kZamok) == 0) return;
    hungUpWhileDoorWaits = modem.WaitForLines(linesBefore + 1, 200) && hangUps() == 1 && !modem.Calling();
    storedWhileDoorWaits = static_cast<int>(stored().size());
  });
  watch.start(2);
  modem.Call("+421905123456", 5000);
  ASSERT_TRUE(tickUntil([&] { return storedWhileDoorWaits >= 0 && gPocitadloKomunikacie == 0; }));
  EXPECT_TRUE(hungUpWhileDoorWaits);
  EXPECT_EQ(storedWhileDoorWaits, 1);
  EXPECT_EQ(stored(), QStringList({QStringLiteral("5 D2421905123456FF 1")}));
  EXPECT_EQ(handed.udalosti.size(), 1u);
  EXPECT_EQ(hangUps(), 1);
}

// The modem takes its hang-up as a call that has ended: a power cut at any
// moment after it must leave the call's row on the disk, or nothing would
// ever ring for it again. The power goes the moment the modem has the
// hang-up, caught at the database's flushes too (one made after the hang-up
// comes too late); with the log's flushes refused the call rings on, its
// door open, until a ring finds the flush made. A log begun before holds
// the row meanwhile; a log that starts over (in a database just opened, or
// after its copy into the file) must first flush its new header, which the
// commit does, and is refused: the row is not written until then.
TEST_F(GsmDoorTest, ACallIsHungUpOnlyOnceItsRowIsOnTheDisk) {
  enum class Log { Begun, JustOpened, Copied };
  const struct {
    const char* name;
    const char* number;  // as listed; the modem presents it with "+"
    bool flushesRefused;
    Log log;
    int rowsWhileRefused;
  } cases[] = {
      {"the power goes as the hang-up lands", "00421905100001", false, Log::Begun, 0},
      {"the log's flushes refused while the call rings", "00421905100002", true, Log::Begun, 1},
      {"flushes refused, into a database just opened", "00421905100005", true, Log::JustOpened, 0},
      {"flushes refused, after the log's copy into the file", "00421905100006", true, Log::Copied, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString number = QString::fromLatin1(c.number);
    // Each case opens the database on a disk of its own, and closes it
    // before that disk goes.
    if (!gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen()) {
      ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    }
    testing_support::FailingDisk disk;
    testing_support::ZatvorenieDatabazy zatvor;
    // Listed on the disk's seam, the log's file is begun with its flushed
    // header, which a later commit needs no flush for; listed before it,
    // the database just opened has its log still to begin.
    if (c.log == Log::JustOpened) allow(number, kZamok, QString::fromUtf8("Ján"));
    naDiskuSVypadkom(disk);
    if (c.log != Log::JustOpened) allow(number, kZamok, QString::fromUtf8("Ján"));
    if (c.log == Log::Copied) {
      ASSERT_TRUE(gGlobalnaDatabaza->CheckpointLog());
    }
    ASSERT_TRUE(ready());
    const int hangUpsBefore = hangUps(), doorsBefore = doorCommands(kZamok);
    const size_t handedBefore = handed.udalosti.size();
    // The modem's thread notes the hang-up within a moment of its writing.
    const auto hungUp = [&] {
      QElapsedTimer t;
      t.start();
      while (hangUps() == hangUpsBefore && t.elapsed() < 200) QThread::msleep(1);
      return hangUps() > hangUpsBefore;
    };
    bool cut = false;
    disk.beforeSync([&] {
      if (!cut && hungUp()) {
        disk.cutPower();
        cut = true;
      }
    });
    disk.failSyncs(c.flushesRefused);
    modem.Call("+" + QByteArray(c.number).mid(2), 150);
    if (c.flushesRefused) {
      ASSERT_TRUE(tickUntil([&] { return doorCommands(kZamok) == doorsBefore + 1; }));
      tickFor(700);
      EXPECT_EQ(hangUps(), hangUpsBefore);
      EXPECT_TRUE(modem.Calling());
      EXPECT_EQ(rowsOf(number), c.rowsWhileRefused);
      EXPECT_EQ(handed.udalosti.size(), handedBefore + c.rowsWhileRefused);  // written: handed on
      disk.failSyncs(false);
    }
    ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
    tickFor(300);  // a ring already on its way when the hang-up landed
    disk.beforeSync({});
    vypadokADalsiStart(disk);
    EXPECT_EQ(rowsOf(number), 1);
    EXPECT_EQ(doorCommands(kZamok), doorsBefore + 1);
    EXPECT_EQ(handed.udalosti.size(), handedBefore + 1);
  }
}

// The database in use chosen again while a call's row waits for its
// flush: the program gives up its own connection to open the file anew,
// and the open fails. With no database open no flush is made: the call
// rings on, not hung up, and the next start, after a power cut took the
// row, stores it from its next ring.
TEST_F(GsmDoorTest, ACallWhoseRowWaitsForItsFlushRingsOnWhileNoDatabaseIsOpen) {
  const QString number = QStringLiteral("00421905100016");
  testing_support::FailingDisk disk;
  testing_support::ZatvorenieDatabazy zatvor;
  naDiskuSVypadkom(disk);
  allow(number, kZamok, QStringLiteral("Ján"));
  ASSERT_TRUE(ready());
  disk.failSyncs(true);
  modem.Call("+421905100016", 150);
  ASSERT_TRUE(tickUntil([&] { return doorCommands(kZamok) == 1; }));
  ASSERT_EQ(rowsOf(number), 1);  // written, its flush refused

  ASSERT_NO_FATAL_FAILURE(testing_support::OtvorenieZlyha(disk, boxes, folder.file("kalvort.mdb")));
  disk.failSyncs(false);
  tickFor(700);
  EXPECT_EQ(hangUps(), 0);
  EXPECT_TRUE(modem.Calling());

  vypadokADalsiStart(disk);
  gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));
  ASSERT_TRUE(ready());
  ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
  EXPECT_EQ(rowsOf(number), 1);
}

// A run stopped after the row's flush and before the hang-up leaves the
// call ringing: the start that takes its next ring hangs it up without
// storing it again, and the door (which that run did not reach) opens, for
// as long as the call can ring and whatever the starts in between that took
// none of its rings. A row older than the longest ring holds nothing back:
// the same number then calls anew. The first start's hang-up here does not
// land, and the start ends at once (its tick no longer runs); each next
// start is a driver bound anew, with a state of its own.
TEST_F(GsmDoorTest, ACallStoredByAStoppedRunIsHungUpByTheNextStartNotStoredAgain) {
  const struct {
    const char* name;
    const char* number;
    int startsBetween;  // short starts that see no ring of the call
    qint64 downMs;      // from the stop to the first ring of the start that takes it
    int rows;
    qint64 wallStepS = 0;  // the wall clock alone steps before the start that takes it
    bool reboot = false;   // the machine started again meanwhile
  } cases[] = {
      {"the call rings on into the next start", "00421905100003", 0, 0, 1},
      {"taken 10 s after its row, past six short starts", "00421905100008", 6, 10'000, 1},
      {"taken at the end of the longest ring", "00421905100009", 1, kNajdlhsieZvonenieMs - 1000, 1},
      {"the same number after the longest ring", "00421905100004", 0, kNajdlhsieZvonenieMs + 2000, 2},
      {"the wall clock an hour back meanwhile", "00421905100013", 0, 10'000, 1, -3600},
      {"the wall clock an hour forward meanwhile", "00421905100014", 1, 10'000, 1, 3600},
      {"after a reboot, by the wall clock", "00421905100015", 0, 30'000, 1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString number = QString::fromLatin1(c.number);
    allow(number, kZamok, QStringLiteral("Ján"));
    ASSERT_TRUE(ready());
    const int hangUpsBefore = hangUps(), doorsBefore = doorCommands(kZamok);
    const size_t handedBefore = handed.udalosti.size();
    modem.Call("+" + QByteArray(c.number).mid(2), 150, 1);
    ASSERT_TRUE(tickUntil([&] { return hangUps() == hangUpsBefore + 1; }));
    ASSERT_EQ(rowsOf(number), 1);
    ASSERT_TRUE(modem.Calling());

    modem.SetRingsHeld(true);
    for (int i = 0; i < c.startsBetween; ++i) {
      clock.advanceMs(c.downMs / (c.startsBetween + 1));
      gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));
      ASSERT_TRUE(ready());
    }
    clock.advanceMs(c.downMs - c.startsBetween * (c.downMs / (c.startsBetween + 1)));
    clock.stepWallSecs(c.wallStepS);
    if (c.reboot) clock.reboot();
    gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));
    ASSERT_TRUE(ready());
    modem.SetRingsHeld(false);
    ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
    tickFor(300);
    EXPECT_EQ(rowsOf(number), c.rows);
    // Each ring of a stored call is hung up: one already on the line as the
    // hang-up landed (the machine busy) is hung up once more.
    EXPECT_GE(hangUps(), hangUpsBefore + 2);
    EXPECT_EQ(doorCommands(kZamok), doorsBefore + 2);
    EXPECT_EQ(handed.udalosti.size(), handedBefore + static_cast<size_t>(c.rows));
  }
}

// A listed number's call is stored and hung up; the run stops 2 s later
// (killed, or the power goes and the machine starts again), before the
// call's silence ended it and its mark went. The next start, a minute
// later, hears no ring for longer than the silence that ends a call: a
// call still ringing would have rung by then, so the stopped run's call is
// over. The same number then calls anew: stored, handed on, its door opened.
TEST_F(GsmDoorTest, TheSameNumberCallingAnewSoonAfterAStopIsStoredOnceTheStartHeardNoRing) {
  const struct {
    const char* name;
    const char* number;
    bool reboot;
  } cases[] = {
      {"killed", "00421905100031", false},
      {"the power goes, another boot", "00421905100032", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString number = QString::fromLatin1(c.number);
    const QByteArray presented = "+" + QByteArray(c.number).mid(2);
    allow(number, kZamok, QString::fromUtf8("Ján"));
    ASSERT_TRUE(ready());
    modem.Ring(presented);
    ASSERT_TRUE(tickUntil([&] { return hangUps() == n + 1; }));
    ASSERT_EQ(rowsOf(number), 1);

    clock.advanceMs(2000);  // the stop
    if (c.reboot) clock.reboot();
    clock.advanceMs(60'000);
    gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));
    ASSERT_TRUE(ready());
    clock.advanceMs(kTichoMedziHovormiMs + 1000);
    tickFor(200);
    modem.Ring(presented);
    ASSERT_TRUE(tickUntil([&] { return hangUps() == n + 2; }));
    EXPECT_EQ(rowsOf(number), 2);
    EXPECT_EQ(handed.udalosti.size(), size_t(n + 2));
    EXPECT_EQ(doorCommands(kZamok), n + 2);
    n += 2;
  }
}

// A listed call is stored and hung up, and the disk fills before its rings
// stop: the removal of its mark is refused, the mark stays. The same number
// calls again: its row is refused too, so it rings on; the ring that finds
// room stores it. A mark this run made is never a stopped run's call.
TEST_F(GsmDoorTest, ASecondCallWhileAFullDiskKeepsTheFirstCallsMarkIsStored) {
  const QString number = QStringLiteral("00421905100041");
  testing_support::FailingDisk disk;
  testing_support::ZatvorenieDatabazy zatvor;
  naDiskuSVypadkom(disk);
  allow(number, kZamok, QString::fromUtf8("Ján"));
  ASSERT_TRUE(ready());
  modem.Ring("+421905100041");
  ASSERT_TRUE(tickUntil([&] { return hangUps() == 1; }));
  ASSERT_EQ(rowsOf(number), 1);

  disk.setError(SQLITE_FULL);
  disk.failAllFiles(true);
  clock.advanceMs(kTichoMedziHovormiMs);
  tickFor(200);  // the call has ended; its mark stays
  std::optional<ZnackaUdalosti> znacka;
  ASSERT_TRUE(CitajZnackuUdalosti(gStavGSM.hovor.Nazov(), &znacka));
  ASSERT_TRUE(znacka.has_value());

  clock.advanceMs(30'000);
  modem.Call("+421905100041", 150);
  ASSERT_TRUE(tickUntil([&] { return doorCommands(kZamok) == 2; }));
  tickFor(500);
  EXPECT_EQ(hangUps(), 1);  // it rings on
  EXPECT_EQ(rowsOf(number), 1);
  disk.failAllFiles(false);
  ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
  tickFor(300);
  EXPECT_EQ(rowsOf(number), 2);
  EXPECT_EQ(handed.udalosti.size(), 2u);
  EXPECT_EQ(doorCommands(kZamok), 2);
}

// The disk is full as a listed number calls: the door opens and the call
// rings on, kept by nothing but the caller's patience, and the operator is
// told that events are not being stored, as for the polled records and the
// intercom. Once a ring finds room the call is stored and hung up, and the
// stall ends.
TEST_F(GsmDoorTest, ACallWhoseRowAFullDiskRefusesShowsTheStoringStallUntilItIsStored) {
  const QString number = QStringLiteral("00421905100042");
  testing_support::FailingDisk disk;
  testing_support::ZatvorenieDatabazy zatvor;
  naDiskuSVypadkom(disk);
  VynulujPoruchuUkladania();
  allow(number, kZamok, QString::fromUtf8("Ján"));
  ASSERT_TRUE(ready());
  disk.setError(SQLITE_FULL);
  disk.failAllFiles(true);
  modem.Call("+421905100042", 150);
  ASSERT_TRUE(tickUntil([&] { return doorCommands(kZamok) == 1; }));
  tickFor(400);
  EXPECT_EQ(hangUps(), 0);
  EXPECT_TRUE(UkladanieUdalostiZlyhava());
  // The stall names its cause, for its journal line and the main window.
  EXPECT_TRUE(PopisPoruchyUkladania().startsWith(QLatin1String("Not enough space on disk")))
      << PopisPoruchyUkladania().toStdString();
  disk.failAllFiles(false);
  ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
  EXPECT_EQ(rowsOf(number), 1);
  EXPECT_FALSE(UkladanieUdalostiZlyhava());
  VynulujPoruchuUkladania();
}

// A listed call's row is written and its flush refused, so it rings on, in
// one database; another database is chosen before its next ring, and the
// first chosen again. A flush of the database in use is not that of a row in
// the other: the call is stored in the database in use, once in each,
// hung up once its row is on the disk there, and handed on once; then the
// power goes. Whether the other database stores the ring that came there or
// refuses it (its disk full), the first holds one row of the call.
TEST_F(GsmDoorTest, ACallWhoseRowWaitsForItsFlushInAnotherDatabaseIsStoredInTheOneInUseOnceInEach) {
  const struct {
    const char* name;
    const char* number;
    bool writtenInTheOther;  // the row is written in the other database first
    bool backToTheFirst;     // the first chosen again before the call ends
  } cases[] = {
      {"written in the other, the first chosen since", "00421905100043", true, false},
      {"written in the first, a ring the other's full disk refused, back", "00421905100044", false, true},
  };
  const QString hlavna = folder.file("kalvort.mdb"), ina = folder.file("ina.mdb");
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    SCOPED_TRACE(c.name);
    const QString number = QString::fromLatin1(c.number);
    const QByteArray presented = "+" + QByteArray(c.number).mid(2);
    if (!gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen()) {
      ASSERT_TRUE(OtvorGlobalnuDatabazu(hlavna, nullptr));
    }
    allow(number, kZamok, QString::fromUtf8("Ján"));
    gGlobalnaDatabaza->Close();
    db::ZmazDatabazovySubor(ina);  // the last case's, with its log
    ASSERT_TRUE(QFile::copy(hlavna, ina));
    testing_support::FailingDisk disk;
    testing_support::ZatvorenieDatabazy zatvor;
    disk.keepDurableContent();
    const QString prva = c.writtenInTheOther ? ina : hlavna, druha = c.writtenInTheOther ? hlavna : ina;
    ASSERT_TRUE(OtvorGlobalnuDatabazu(prva, nullptr));
    allow(QStringLiteral("0042190519999%1").arg(n), kDochadzka, QStringLiteral("Iný"));  // its log begun
    ASSERT_TRUE(ready());
    const int hangUpsBefore = hangUps(), doorsBefore = doorCommands(kZamok);
    const size_t handedBefore = handed.udalosti.size();
    disk.failSyncs(true);
    modem.Call(presented, 150);
    ASSERT_TRUE(tickUntil([&] { return doorCommands(kZamok) == doorsBefore + 1; }));
    tickFor(400);
    EXPECT_EQ(hangUps(), hangUpsBefore);  // it rings on
    EXPECT_EQ(rowsOf(number), 1);
    EXPECT_EQ(handed.udalosti.size(), handedBefore + 1);  // written: handed on

    gGlobalnaDatabaza->Close();
    ASSERT_TRUE(OtvorGlobalnuDatabazu(druha, nullptr));
    if (c.backToTheFirst) {
      disk.setError(SQLITE_FULL);
      disk.failAllFiles(true);
      tickFor(400);  // rings come, and cannot be stored here
      EXPECT_EQ(hangUps(), hangUpsBefore);
      gGlobalnaDatabaza->Close();
      disk.failAllFiles(false);
      ASSERT_TRUE(OtvorGlobalnuDatabazu(prva, nullptr));
    }
    disk.failSyncs(false);
    ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
    tickFor(300);
    VypadokADalsiStart(disk, c.backToTheFirst ? prva : druha);
    EXPECT_EQ(rowsOf(number), 1);
    EXPECT_EQ(handed.udalosti.size(), handedBefore + 1);
    EXPECT_EQ(doorCommands(kZamok), doorsBefore + 1);
    gGlobalnaDatabaza->Close();
  }
}

// A stopped run stored a call and left it ringing. The next start takes its
// first ring while the operator has another database open, which lists the
// number but cannot store the call (its log begins anew and the disk
// refuses flushes), so the call rings on. Back in the first database, whose
// row and mark of the call are there, its next ring is that run's call:
// hung up, not stored again.
TEST_F(GsmDoorTest, ACallStoredByAStoppedRunWhoseFirstRingCameInAnotherDatabaseIsNotStoredAgain) {
  const QString number = QStringLiteral("00421905100021");
  allow(number, kZamok, QString::fromUtf8("Ján"));
  const QString hlavna = folder.file("kalvort.mdb"), ina = folder.file("ina.mdb");
  gGlobalnaDatabaza->Close();
  ASSERT_TRUE(QFile::copy(hlavna, ina));
  ASSERT_TRUE(OtvorGlobalnuDatabazu(hlavna, nullptr));
  ASSERT_TRUE(ready());
  modem.Call("+421905100021", 150, 1);  // the first hang-up does not land: the run stops before it
  ASSERT_TRUE(tickUntil([&] { return hangUps() == 1; }));
  ASSERT_EQ(rowsOf(number), 1);
  ASSERT_TRUE(modem.Calling());
  modem.SetRingsHeld(true);

  {
    testing_support::FailingDisk disk;
    testing_support::ZatvorenieDatabazy zatvor;
    gGlobalnaDatabaza->Close();
    ASSERT_TRUE(OtvorGlobalnuDatabazu(ina, nullptr));
    disk.failSyncs(true);
    gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));
    ASSERT_TRUE(ready());
    modem.SetRingsHeld(false);
    ASSERT_TRUE(tickUntil([&] { return gStavGSM.maHovor; }));
    modem.SetRingsHeld(true);
    EXPECT_EQ(rowsOf(number), 0);
    EXPECT_EQ(hangUps(), 1);  // it rings on
    gGlobalnaDatabaza->Close();
  }
  ASSERT_TRUE(OtvorGlobalnuDatabazu(hlavna, nullptr));
  modem.SetRingsHeld(false);
  ASSERT_TRUE(tickUntil([&] { return !modem.Calling(); }));
  tickFor(300);
  EXPECT_EQ(rowsOf(number), 1);
  // (a ring already on the line as the hang-up landed is hung up once more)
  EXPECT_GE(hangUps(), 2);
}

// The wall clock steps back an hour (summer time ends, or a time server
// corrects a clock that ran ahead) after a listed number's call was stored
// and hung up. At the next start the same number calls: the call is stored,
// handed on, its door opened and hung up. Within the boot, the first call
// ended (its rings stopped) and its mark went; a start after a reboot that
// came before its rings stopped finds the mark, and the row ahead of now is
// no call of that start.
TEST_F(GsmDoorTest, ACallAfterTheWallClockWentBackIsStoredThoughTheLogHoldsARowAheadOfNow) {
  const struct {
    const char* name;
    bool reboot;
  } cases[] = {
      {"the first call ended", false},
      {"the machine started again before its rings stopped", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString number = QStringLiteral("0042190510001%1").arg(n / 2);
    allow(number, kZamok, QStringLiteral("Ján"));
    ASSERT_TRUE(ready());
    modem.Ring(("+42190510001" + QString::number(n / 2)).toLatin1());
    ASSERT_TRUE(tickUntil([&] { return hangUps() == n + 1; }));
    ASSERT_EQ(rowsOf(number), 1);
    if (c.reboot)
      clock.reboot();
    else {
      clock.advanceMs(kTichoMedziHovormiMs);
      tickFor(200);
    }

    clock.stepWallSecs(-3600);
    gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));
    ASSERT_TRUE(ready());
    modem.Ring(("+42190510001" + QString::number(n / 2)).toLatin1());
    ASSERT_TRUE(tickUntil([&] { return hangUps() == n + 2; }));
    EXPECT_EQ(rowsOf(number), 2);
    EXPECT_EQ(handed.udalosti.size(), size_t(n + 2));
    EXPECT_EQ(doorCommands(kZamok), n + 2);
    n += 2;
  }
}

}  // namespace
