#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "apps/ModuleHlasovanie.h"
#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "devices/StavZariadeni.h"
#include "intercom/IntercomServices.h"
#include "link/Alarmy.h"
#include "link/KomunikacnyPort.h"
#include "link/OznamyLinky.h"
#include "link/PoruchaUkladania.h"
#include "link/PosliPrikaz.h"
#include "link/StavVypytovania.h"
#include "link/Vypytovanie.h"
#include "link/claComm.h"
#include "link/ui/LinkWindows.h"
#include "platform/jet/Jet.h"
#include "shell/Maintenance.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"
#include "support/ui/ModalWindows.h"

namespace {

using platform::MsgResult;

class frmMainTest : public ::testing::Test {
 protected:
  // A stall of storing or an alarm asks for the alarm window; the request
  // must not outlive its test, whose window's timer would open it.
  testing_support::UlozenyStav<bool> alarmy{gZobrazitAlarmy};
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs dialogs;
  std::unique_ptr<frmMain> w;

  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    dialogs.answer(MsgResult::Yes);  // create the database
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    dialogs.clear();
  }
  void TearDown() override {
    VynulujPoruchuUkladania();
    w.reset();
    ZrusSplashOkno();
    gKomunikacnyPort.reset();
    gDDSPort.reset();
    gGSMPort.reset();
    gGlobalnaDatabaza.reset();
    gIniSubor.setFileName({});
  }
  frmMain& window() {
    if (!w) w = std::make_unique<frmMain>();
    return *w;
  }
  bool shown(const char* name) {
    QWidget* c = window().findChild<QWidget*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c && !c->isHidden();
  }
  void sql(const QString& s) {
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s)) << gGlobalnaDatabaza->lastError().description.toStdString();
  }
};

TEST_F(frmMainTest, CaptionCarriesTheTrimmedNetworkName) {
  struct Case {
    const char* name;
    const char* suffix;
  } cases[] = {{" ", ""}, {"  Závod Sever ", " [Závod Sever]"}, {"", ""}};
  const QString title = SplashOkno()->lblTitle()->text();
  for (const auto& c : cases) {
    gGlobalnaDatabaza->SetProperty("NAZOV_SIETE", QString::fromUtf8(c.name));
    window().AktualizujCaption();
    EXPECT_EQ(window().windowTitle(), title + QString::fromUtf8(c.suffix));
  }
}

TEST_F(frmMainTest, StatusFollowsTheDatabaseAndThePorts) {
  window().AktualizujStav();
  for (const char* name :
       {"cmdAlarmy", "lblExistujuZariadeniaSVypnutouKomunikaciou", "lblExistujuZariadeniaKtoreNekomunikuju",
        "lblHlasovaciSystemJeAktivny", "cmdZoznamDDS", "lblDDSPortNeotvoreny", "cmdOtvaranieDveriCezGSM",
        "lblGSMPortNeotvoreny", "lblTrebaAktualizovatKluceNaNiektoreZariadenia"})
    EXPECT_FALSE(shown(name)) << name;

  sql("INSERT INTO alarmy (datumcas_zaradenia, stav_alarmu, text_alarmu) VALUES (#2026-1-1 10:0:0#, 1, 'x')");
  sql("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, nevypytovat, komm_ok) VALUES (1, 1, True, True)");
  sql("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, nevypytovat, komm_ok) VALUES (2, 1, False, False)");
  gIniSubor.setIniNumeric("MAIN", "STATUS_HLASOVACIEHO_SYSTEMU", 2);
  gDDSPort = std::make_unique<claComm>();  // exists, not open
  window().AktualizujStav();
  for (const char* name :
       {"cmdAlarmy", "lblExistujuZariadeniaSVypnutouKomunikaciou", "lblExistujuZariadeniaKtoreNekomunikuju",
        "lblHlasovaciSystemJeAktivny", "cmdZoznamDDS", "lblDDSPortNeotvoreny"})
    EXPECT_TRUE(shown(name)) << name;
  EXPECT_FALSE(window().findChild<QTimer*>("timDDS")->isActive());
  EXPECT_FALSE(shown("cmdOtvaranieDveriCezGSM"));

  // A silent battery module is not reported.
  sql("UPDATE zariadenia SET typ_zariadenia = 4 WHERE sietova_adresa = 2");
  sql("DELETE FROM alarmy");
  window().AktualizujStav();
  EXPECT_FALSE(shown("lblExistujuZariadeniaKtoreNekomunikuju"));
  EXPECT_FALSE(shown("cmdAlarmy"));
}

TEST_F(frmMainTest, UpdateButtonAndLabelFollowTheUpdateCheck) {
  testing_support::UlozenyStav<bool> zmena{gZmenaPriradeniaKlucov};
  gKomunikacnyPort = std::make_unique<claComm>();
  auto* cmd = window().findChild<QPushButton*>("cmdAktualizovatZariadenia");
  ASSERT_NE(cmd, nullptr);
  const auto zlte = [&] { return cmd->styleSheet().contains(QStringLiteral("255, 255, 0")); };
  sql("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, nevypytovat, komm_ok, treba_aktualizovat) "
      "VALUES (1, 1, False, True, True)");

  // Without a raised flag nothing is checked.
  window().AktualizujStav();
  EXPECT_FALSE(zlte());
  EXPECT_FALSE(shown("lblTrebaAktualizovatKluceNaNiektoreZariadenia"));

  gZmenaPriradeniaKlucov = true;
  window().AktualizujStav();
  EXPECT_TRUE(zlte());
  EXPECT_TRUE(shown("lblTrebaAktualizovatKluceNaNiektoreZariadenia"));
  EXPECT_FALSE(gZmenaPriradeniaKlucov);

  // The next refresh does not check again: the label goes, the colour stays.
  window().AktualizujStav();
  EXPECT_TRUE(zlte());
  EXPECT_FALSE(shown("lblTrebaAktualizovatKluceNaNiektoreZariadenia"));

  // A battery module is not what the main window reports.
  sql("UPDATE zariadenia SET typ_zariadenia = 4");
  gZmenaPriradeniaKlucov = true;
  window().AktualizujStav();
  EXPECT_FALSE(zlte());

  // Without a bus port the flag stays raised for later.
  sql("UPDATE zariadenia SET typ_zariadenia = 1");
  gKomunikacnyPort.reset();
  gZmenaPriradeniaKlucov = true;
  window().AktualizujStav();
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
  EXPECT_FALSE(zlte());
}

TEST_F(frmMainTest, WithoutABusPortTheUpdateButtonGivesWayToTheLabel) {
  window().timKomunikacia_Timer();
  EXPECT_FALSE(shown("cmdAktualizovatZariadenia"));
  EXPECT_TRUE(shown("lblKomunikaciaVypnuta"));
  EXPECT_FALSE(shown("lblPrebiehaNacitanieStarychZaznamov"));
}

// A stall of storing the polled records shows at the next tick of the
// communication timer, with its cause as the tool-tip, and goes with it.
TEST_F(frmMainTest, AStallOfStoringShowsItsLabelWhileItLasts) {
  window().timKomunikacia_Timer();
  EXPECT_FALSE(shown("lblUdalostiSaNeukladaju"));
  HlasPoruchuUkladania(DruhPoruchyUkladania::Ini, "kalvort.ini: No space left on device");
  window().timKomunikacia_Timer();
  EXPECT_TRUE(shown("lblUdalostiSaNeukladaju"));
  auto* label = window().findChild<QLabel*>("lblUdalostiSaNeukladaju");
  EXPECT_EQ(label->text(), QString::fromUtf8("Udalosti zo zariadení sa neukladajú!!!"));
  EXPECT_EQ(label->toolTip(), "kalvort.ini: No space left on device");
  HlasUspesneUkladanie(DruhPoruchyUkladania::Ini);
  window().AktualizujStav();
  EXPECT_FALSE(shown("lblUdalostiSaNeukladaju"));
}

// How often the communication timer fires while the event loop runs for
// `ms` of real time. (What the idle program costs the processor is measured
// in bench/foreground_bench: a loaded machine would fail a timed test.)
int IdleSteps(frmMain& w, int ms) {
  int krokov = 0;
  const auto pocitadlo =
      QObject::connect(w.findChild<QTimer*>("timKomunikacia"), &QTimer::timeout, &w, [&] { ++krokov; });
  QCoreApplication::processEvents();
  // An event loop of its own: QTest::qWait would wake every few milliseconds.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(pocitadlo);
  return krokov;
}

// The idle program (no bus, or a bus without a device to poll) wakes ten
// times a second instead of a thousand; a device to poll is polled, and the
// steps then follow the line: the timer waits for the polling's deadline
// instead of firing every millisecond through the wait for a reply.
TEST_F(frmMainTest, TheIdleProgramWakesTenTimesASecond) {
  // An alarm left asked for by an earlier case would open its window modally.
  gZobrazitAlarmy = false;
  window().show();
  QTest::qWait(200);
  auto expectIdle = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(window().findChild<QTimer*>("timKomunikacia")->interval(), kOdstupNecinnychKrokovMs);
    EXPECT_LE(IdleSteps(window(), 1000), 1000 / kOdstupNecinnychKrokovMs + 2);
  };
  expectIdle("no bus port");

  bussim::BusSimulator sim;
  gKomunikacnyPort = std::make_unique<claComm>();
  gKomunikacnyPort->setPortName(sim.StartPty());
  ASSERT_TRUE(gKomunikacnyPort->OpenPort());
  gCasSynchronizacie = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
  QTest::qWait(300);
  expectIdle("a bus without devices");

  // A device that stays silent: each of its requests waits its 0.3 s, in
  // far fewer timer steps than milliseconds.
  bussim::Fault stale;
  stale.kind = bussim::FaultKind::NoAnswer;
  stale.address = 3;
  stale.count = -1;
  sim.AddFault(stale);
  sql("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, nevypytovat, komm_ok) VALUES (3, 1, False, True)");
  sim.AddDevice(3, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sim.Payloads(3).empty(); }, 2000));
  EXPECT_LT(IdleSteps(window(), 1000), 100);
  EXPECT_GE(sim.Payloads(3).size(), 3u);
  gKomunikacnyPort.reset();
  sim.Stop();
  gCasSynchronizacie = NulovyDatum();
}

TEST_F(frmMainTest, ClosingQuestion) {
  struct Case {
    const char* stored;  // nullptr: no key
    int mode;
    std::optional<MsgResult> answer;
    bool stays;
    const char* after;
  } cases[] = {{nullptr, 0, MsgResult::Yes, false, "FALSE"},
               {nullptr, 1, MsgResult::No, true, "FALSE"},
               {"FALSE", 1, MsgResult::Cancel, true, "FALSE"},
               {"TRUE", 0, std::nullopt, false, "TRUE"},
               {"FALSE", 3, std::nullopt, false, "FALSE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    dialogs.clear();
    if (c.stored) {
      gIniSubor.setIniString("MAIN", "BEZ_UKONCOVACIEHO_DIALOGU", c.stored);
    } else {
      gIniSubor.DeleteKey("MAIN", "BEZ_UKONCOVACIEHO_DIALOGU");
    }
    if (c.answer) dialogs.answer(*c.answer);
    EXPECT_EQ(window().Form_QueryUnload(c.mode), c.stays);
    EXPECT_EQ(dialogs.shown().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8("Ukončiť aplikáciu?"));
      EXPECT_EQ(dialogs.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
      EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Question);
    }
    EXPECT_EQ(gIniSubor.IniString("MAIN", "BEZ_UKONCOVACIEHO_DIALOGU"), c.after);
  }
}

TEST_F(frmMainTest, ExitButtonAnsweredNoKeepsTheWindow) {
  window().show();
  dialogs.answer(MsgResult::No);
  window().findChild<QPushButton*>("cmdUkoncitAplikaciu")->click();
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(frmMainTest, ShutdownWritesTheStateAndTheLastJournalLine) {
  testing_support::CatchProgramEnd end;
  window();
  gKomunikacnyPort = std::make_unique<claComm>();
  EXPECT_THROW(window().Form_Unload(), testing_support::ProgramEnded);
  EXPECT_EQ(end.calls(), 1);
  EXPECT_FALSE(gKomunikacnyPort);
  EXPECT_FALSE(gGlobalnaDatabaza);
  EXPECT_EQ(gIniSubor.IniString("MAIN", "MINIMIZED"), "FALSE");
  auto db = jet::Database::OpenDatabase(folder.file("kalvort.mdb"));
  ASSERT_TRUE(db);
  auto rs = db->OpenRecordset("SELECT udalost, sietova_adresa FROM zurnal", {}, jet::RecordsetType::Snapshot);
  ASSERT_TRUE(rs);
  ASSERT_TRUE(rs->MoveLast());
  EXPECT_EQ(rs->Fields(0).toString(), QString::fromUtf8("ukončenie aplikácie"));
  EXPECT_EQ(rs->Fields(1).toInt(), 255);
}

TEST_F(frmMainTest, MaintenanceButtonEmptiesBothLogsOnlyOnYes) {
  gIniSubor.setIniString("MAIN", "VERMO", "brixo");
  sql("INSERT INTO zurnal (datumcas, udalost, sietova_adresa) VALUES (#2026-1-1 10:0:0#, 'x', 255)");
  sql("INSERT INTO udalosti_s_klucami (datumcas, identifikator_kluca, smer_vstupu_kod, sietova_adresa) "
      "VALUES (#2026-1-1 10:0:0#, '0123456789abcdef', 1, 3)");
  auto rows = [&] {
    int n = 0;
    for (const char* table : {"zurnal", "udalosti_s_klucami"}) {
      auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table);
      n += rs ? rs->Fields(0).toInt() : -100;
    }
    return n;
  };
  auto* cmdVermo = window().findChild<QPushButton*>("cmdVermo");
  ASSERT_FALSE(cmdVermo->isHidden());
  struct Case {
    MsgResult answer;
    int rowsLeft;
  } cases[] = {{MsgResult::No, 2}, {MsgResult::Cancel, 2}, {MsgResult::Yes, 0}};
  for (const Case& c : cases) {
    dialogs.answer(c.answer);
    cmdVermo->click();
    EXPECT_EQ(rows(), c.rowsLeft) << int(c.answer);
  }
  EXPECT_EQ(dialogs.texts(), QStringList(3, QString::fromUtf8("Vymazať záznamník?")));
}

TEST_F(frmMainTest, MaintenanceButtonHiddenForAnyOtherWord) {
  for (const char* v : {"BRIX", "BRIXO ", "x"}) {
    gIniSubor.setIniString("MAIN", "VERMO", v);
    w.reset();
    // " BRIXO " is trimmed by the INI layer, so only words that differ stay hidden.
    EXPECT_EQ(shown("cmdVermo"), QString(v).trimmed() == "BRIXO") << v;
  }
  gIniSubor.DeleteKey("MAIN", "VERMO");
  w.reset();
  EXPECT_FALSE(shown("cmdVermo"));
}

TEST_F(frmMainTest, ClockAndTrafficToggle) {
  auto* toggle = window().findChild<QPushButton*>("chkLogHodiny");
  EXPECT_EQ(toggle->text(), QString::fromUtf8("Komunikácia"));
  EXPECT_TRUE(shown("picHodiny"));
  EXPECT_FALSE(shown("txtCommDebug"));
  EXPECT_FALSE(window().findChild<QLabel*>("lblHodinyDen")->text().isEmpty());
  toggle->click();
  EXPECT_EQ(toggle->text(), "Hodiny");
  EXPECT_FALSE(shown("picHodiny"));
  EXPECT_TRUE(shown("txtCommDebug"));
  EXPECT_FALSE(window().findChild<QTimer*>("timHodiny")->isActive());
}

// An intercom port whose serial device went away keeps the timer that reads
// it: those reads (here made directly) are what open it again once the
// device is back.
TEST_F(frmMainTest, AVanishedIntercomPortKeepsItsTimerAndIsOpenedAgain) {
  testing_support::TestClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
  const QString link = folder.file("ttyDDS");
  auto zariadenie = std::make_unique<bussim::BusSimulator>();
  ASSERT_FALSE(zariadenie->StartPty(link).isEmpty());
  gDDSPort = std::make_unique<claComm>();
  gDDSPort->setPortName(link);
  ASSERT_TRUE(gDDSPort->OpenPort());
  auto* timer = window().findChild<QTimer*>("timDDS");
  window().AktualizujStav();
  EXPECT_TRUE(timer->isActive());

  zariadenie->Stop();
  for (int i = 0; i < 100 && !gDDSPort->LinkaOdpojena(); ++i) {
    gDDSPort->CommInput();
    QThread::msleep(10);
  }
  ASSERT_TRUE(gDDSPort->LinkaOdpojena());
  window().AktualizujStav();
  EXPECT_TRUE(shown("lblDDSPortNeotvoreny"));
  EXPECT_TRUE(timer->isActive());

  ASSERT_FALSE(zariadenie->StartPty(link).isEmpty());
  clock.advanceMs(claComm::kObnovaLinkyMs + 100);
  gDDSPort->CommInput();
  EXPECT_TRUE(gDDSPort->Opened());
  window().AktualizujStav();
  EXPECT_FALSE(shown("lblDDSPortNeotvoreny"));
  EXPECT_TRUE(timer->isActive());
}

TEST_F(frmMainTest, TheDateLabelLeavesTheWeekdayToItsOwnLabel) {
  const QLocale predtym;
  QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  testing_support::TestClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
  window();
  EXPECT_EQ(window().findChild<QLabel*>("lblHodinyDatum")->text(), QString::fromUtf8("14. decembra 2026"));
  EXPECT_EQ(window().findChild<QLabel*>("lblHodinyDen")->text(), "pondelok");
  EXPECT_EQ(window().findChild<QLabel*>("lblHodinyCas")->text(), "9:05:07");
  QLocale::setDefault(predtym);
}

// The About window closed by its back button is unloaded: the next one reads
// the network name and the distributor's file again.
TEST_F(frmMainTest, AboutIsUnloadedWhenClosedAndReloadsItsContent) {
  gGlobalnaDatabaza->SetProperty("NAZOV_SIETE", QStringLiteral("Sever"));
  window();
  QStringList names, texts;
  auto about = [&] {
    QTimer::singleShot(0, &window(), [&] {
      frmSplash* s = SplashOkno();
      names << s->findChild<QLabel*>("lblNazovSiete")->text();
      texts << s->findChild<QLabel*>("lblDistributor")->text();
      EXPECT_FALSE(s->findChild<QLabel*>("imgIcon")->pixmap().isNull());
      s->findChild<QPushButton*>("cmdNaspat")->click();
    });
    window().findChild<QPushButton*>("cmdOAplikacii")->click();
  };
  about();
  gGlobalnaDatabaza->SetProperty("NAZOV_SIETE", QStringLiteral("Juh"));
  folder.write("distributor.ini", "[MAIN]\r\nTEXT=Predajca\r\n");
  about();
  EXPECT_EQ(names, QStringList({"Sever", "Juh"}));
  EXPECT_EQ(texts, QStringList({"", "Predajca"}));
  // The program's own icon is the window's icon as well.
  EXPECT_FALSE(window().windowIcon().isNull());
}

TEST_F(frmMainTest, TheLinksNoticesReachTheAlarmButtonAndTheSilentDevicesLabel) {
  window();
  for (bool v : {true, false}) {
    emit Oznamy().tlacidloAlarmovViditelne(v);
    EXPECT_EQ(shown("cmdAlarmy"), v);
    emit Oznamy().nekomunikujuceZariadenia(v);
    EXPECT_EQ(shown("lblExistujuZariadeniaKtoreNekomunikuju"), v);
  }
}

TEST_F(frmMainTest, TheVotingIndicatorFollowsEveryStateSet) {
  window();
  for (int stav : {1, 0, 3, 2, 0}) {
    NastavStatusHlasovaciehoSystemu(stav);
    EXPECT_EQ(shown("lblHlasovaciSystemJeAktivny"), stav != 0) << stav;
  }
}

// The box that tells of a lost tunnel is the program's last act: behind it
// no timer runs and the polling stays paused.
TEST_F(frmMainTest, ALostTunnelStopsEveryTimerAndThePollingBeforeItsBox) {
  class WatchedBox : public platform::DialogService {
   public:
    std::function<void()> whileShown;
    int shown = 0;
    platform::MsgResult messageBox(const platform::MessageBoxRequest&) override {
      ++shown;
      whileShown();
      return platform::MsgResult::OK;
    }
    std::optional<QString> inputBox(const platform::InputBoxRequest&) override { return std::nullopt; }
    QString fileDialog(const platform::FileDialogRequest&) override { return {}; }
  } box;
  testing_support::UlozenyStav<int> pauza{gPocitadloKomunikacie};
  testing_support::CatchProgramEnd end;
  QTcpServer gateway;
  ASSERT_TRUE(gateway.listen(QHostAddress::LocalHost, 0));
  gKomunikacnyPort = std::make_unique<claComm>();
  gKomunikacnyPort->setPortName(QStringLiteral("TCPIP127.0.0.1:%1").arg(gateway.serverPort()));
  ASSERT_TRUE(gKomunikacnyPort->OpenPort());
  if (!gateway.hasPendingConnections()) {
    ASSERT_TRUE(gateway.waitForNewConnection(3000));
  }
  QTcpSocket* peer = gateway.nextPendingConnection();
  window().show();
  QList<QTimer*> timers = window().findChildren<QTimer*>();
  ASSERT_TRUE(window().findChild<QTimer*>("timKomunikacia")->isActive());

  QStringList runningBehindTheBox;
  int pause = 0;
  box.whileShown = [&] {
    QTest::qWait(50);
    for (QTimer* t : timers)
      if (t->isActive()) runningBehindTheBox << t->objectName();
    pause = gPocitadloKomunikacie;
  };
  platform::SetDialogService(&box);
  peer->close();
  EXPECT_THROW(
      {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000) {
          QCoreApplication::processEvents();
          gKomunikacnyPort->CommInput();
        }
      },
      testing_support::ProgramEnded);
  platform::SetDialogService(nullptr);
  EXPECT_EQ(box.shown, 1);
  EXPECT_TRUE(runningBehindTheBox.isEmpty()) << runningBehindTheBox.join(' ').toStdString();
  EXPECT_GT(pause, 0);
  EXPECT_EQ(end.calls(), 1);
}

TEST_F(frmMainTest, AlarmRequestOpensTheAlarmWindowOnceAndReloadsItWhileOpen) {
  testing_support::UlozenyStav<QString> adresar{gAdresarAplikacie};
  gAdresarAplikacie = folder.path() + '/';
  window();
  ZaradAlarm(3, QStringLiteral("forced"), true);
  ZaradAlarm(3, QStringLiteral("lost"), false);
  testing_support::ModalWindows modals;
  modals.then([&](QWidget* alarmy) {
    auto* potvrdit = alarmy->findChild<QPushButton*>("cmdPotvrdit");
    auto* naspat = alarmy->findChild<QPushButton*>("cmdNaspat");
    potvrdit->click();  // the confirmed communication alarm stays
    EXPECT_FALSE(naspat->isHidden());
    // Requests while the window is open reload it instead of opening another.
    UkonciAlarm(3, QStringLiteral("lost"));
    ZaradAlarm(3, QStringLiteral("new"), true);
    ASSERT_TRUE(gZobrazitAlarmy);
    window().timAlarm_Timer();
    EXPECT_FALSE(gZobrazitAlarmy);
    EXPECT_FALSE(potvrdit->isHidden());
    QTest::keyClick(alarmy, Qt::Key_Return);  // confirms; nothing is left, so it closes
    EXPECT_FALSE(alarmy->isVisible());
  });
  gZobrazitAlarmy = true;
  window().timAlarm_Timer();
  EXPECT_FALSE(gZobrazitAlarmy);
  EXPECT_EQ(modals.shown(), QStringList{"frmAlarmy"});
  EXPECT_EQ(modals.pending(), 0u);
  EXPECT_FALSE(shown("cmdAlarmy"));
}

// A modal window that a timer opens with nothing to answer it fails the
// test and is closed, instead of holding the run until its timeout.
TEST_F(frmMainTest, AnAlarmWindowNobodyAnswersFailsTheTestInsteadOfWaiting) {
  testing_support::UlozenyStav<QString> adresar{gAdresarAplikacie};
  gAdresarAplikacie = folder.path() + '/';
  window();
  ZaradAlarmVzdy(3, QStringLiteral("forced"), true);
  gZobrazitAlarmy = true;
  const int patience = testing_support::UnansweredModalGuard::patienceMs();
  testing_support::UnansweredModalGuard::setPatienceMs(0);
  EXPECT_NONFATAL_FAILURE(window().timAlarm_Timer(), "'frmAlarmy'");
  testing_support::UnansweredModalGuard::setPatienceMs(patience);
  EXPECT_FALSE(gZobrazitAlarmy);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace

namespace {

// Saves a picture of the main window when KALVORT_SCREENSHOT_DIR names a
// folder (scripts/screenshot runs it under Xvfb); otherwise only draws it.
TEST_F(frmMainTest, Screenshot) {
  gIniSubor.setIniString("MAIN", "VERMO", "BRIXO");
  gGlobalnaDatabaza->SetProperty("NAZOV_SIETE", QString::fromUtf8("Závod Sever"));
  HlasPoruchuUkladania(DruhPoruchyUkladania::Databaza, "Not enough space on disk");
  // The picture shows the stall's label; the alarm window the stall asks for
  // would open modally at the alarm timer's next tick, inside the wait below.
  gZobrazitAlarmy = false;
  window().show();
  window().AktualizujStav();
  window().timKomunikacia_Timer();
  QTest::qWait(50);
  const QPixmap picture = window().grab();
  EXPECT_EQ(picture.size(), window().size());
  // What the picture must show: the green maintenance button, the clock's
  // digits, and the buttons' captions on the left.
  const QImage image = picture.toImage();
  const QColor vermo =
      image.pixelColor(window().findChild<QWidget*>("cmdVermo")->geometry().topLeft() + QPoint(10, 10));
  EXPECT_GT(vermo.green(), 100);
  EXPECT_LT(vermo.red(), 60);
  auto hasInk = [&](const QRect& r) {
    const QColor background = image.pixelColor(r.topLeft());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (image.pixelColor(x, y) != background) return true;
    return false;
  };
  const QWidget* clock = window().findChild<QWidget*>("lblHodinyCas");
  EXPECT_TRUE(hasInk(QRect(clock->mapTo(&window(), QPoint(0, 0)), clock->size())));
  EXPECT_TRUE(hasInk(window().findChild<QWidget*>("cmdZariadenia")->geometry().adjusted(4, 4, -4, -4)));
  const QString dir = qEnvironmentVariable("KALVORT_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(picture.save(dir + "/frmMain.png"));
  }
}

}  // namespace

namespace {

// A failing second deletion leaves the event log as it was.
TEST_F(frmMainTest, MaintenanceDeletesBothLogsOrNeither) {
  sql("INSERT INTO zurnal (datumcas, udalost, sietova_adresa) VALUES (#2026-1-1 10:0:0#, 'x', 255)");
  sql("INSERT INTO udalosti_s_klucami (datumcas, identifikator_kluca, smer_vstupu_kod, sietova_adresa) "
      "VALUES (#2026-1-1 10:0:0#, '0123456789abcdef', 1, 3)");
  auto count = [&](const char* table) {
    auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return rs ? rs->Fields(0).toInt() : -1;
  };
  jet::Database::FailNthCall(3);  // begin, first delete, then the second delete fails
  EXPECT_FALSE(VymazZaznamnik(*gGlobalnaDatabaza));
  jet::Database::FailNthCall(0);
  EXPECT_EQ(count("udalosti_s_klucami"), 1);
  EXPECT_EQ(count("zurnal"), 1);
  EXPECT_TRUE(VymazZaznamnik(*gGlobalnaDatabaza));
  EXPECT_EQ(count("udalosti_s_klucami"), 0);
  EXPECT_EQ(count("zurnal"), 0);
}

}  // namespace
