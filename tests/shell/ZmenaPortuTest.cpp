/*
 * Runs ZmenPort for the bus, the intercom and the GSM modem, with scripted answers in place of the
 * user and pseudo-terminals in place of the lines. Each test queues the names to be typed, calls
 * ZmenPort, then checks the prompts shown, the global port, the INI file and the journal. A true
 * result means the change was made; false means the name was unchanged or the user cancelled. The
 * globals are shared with the program code, so the fixture keeps them in stav.
 */
#include <gtest/gtest.h>

#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "intercom/IntercomServices.h"
#include "link/KomunikacnyPort.h"
#include "link/claComm.h"
#include "platform/jet/Jet.h"
#include "shell/ZmenaPortu.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

namespace {

using platform::MsgResult;

// Pseudo-terminals stand for the serial ports; [SERIOVE_PORTY] names them
// under COM numbers, as an installation maps its devices.
class ZmenaPortuTest : public ::testing::Test {
 protected:
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs dialogs;
  bussim::BusSimulator linkaA, linkaB;
  QString ptyA, ptyB;
  // Declared last and therefore destroyed first, while the simulators, the dialogs and the folder
  // still exist.
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, std::unique_ptr<claComm>,
                               std::unique_ptr<claAsyncModem>, std::unique_ptr<claComm>, std::unique_ptr<claComm>>
      stav{gIniSubor, gGlobalnaDatabaza, gKomunikacnyPort, gGSMModem, gDDSPort, gGSMPort};

  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    dialogs.answer(MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    // Drops the dialog from creating the database, so that shown()[0] is the first prompt of the
    // test itself.
    dialogs.clear();
    ptyA = linkaA.StartPty();
    ptyB = linkaB.StartPty();
    ASSERT_FALSE(ptyA.isEmpty());
    ASSERT_FALSE(ptyB.isEmpty());
    // From here on COM3 means linkaA and COM4 means linkaB. Other numbers, such as COM98, have no
    // entry and fail to open.
    gIniSubor.setIniString("SERIOVE_PORTY", "COM3", ptyA);
    gIniSubor.setIniString("SERIOVE_PORTY", "COM4", ptyB);
  }
  // Prepares a port as if the program had opened it earlier. A failed open is reported, but the
  // port is returned all the same.
  std::unique_ptr<claComm> otvor(const QString& name, int baud = 9600) {
    auto p = std::make_unique<claComm>();
    p->setPortName(name);
    p->setBaudRate(baud);
    EXPECT_TRUE(p->OpenPort()) << p->Err().description.toStdString();
    return p;
  }
  // Whether nothing holds the line any more.
  bool volna(const QString& pty) {
    claComm p;
    p.setPortName(pty);
    // A line that is still held refuses a second open, so success shows that the previous port has
    // let go of it. The probe is local and ends with the call.
    return p.OpenPort();
  }
  QStringList zurnal() {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset("SELECT udalost FROM zurnal", {}, jet::RecordsetType::Snapshot);
    // The condition also tests the recordset itself, so a query that fails gives an empty list.
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
  }
  // Builds the prompt expected after a failed open: the name that was tried, the reason on the
  // next line, then the request for another name.
  static QString retry(const QString& name, const QString& popis) {
    return QString::fromUtf8("Nie je možné inicializovať komunikačný port: ") + name + "\r\n" + popis +
           QString::fromUtf8("\r\nZadajte názov iného komunikacného portu");
  }
};

TEST_F(ZmenaPortuTest, BusMovesToTheNewPortAndWritesItsLine) {
  gIniSubor.setIniString("MAIN", "PORT", "NOCOM");
  // The spaces around the name must be trimmed: the INI file and the journal below hold plain
  // COM3.
  dialogs.answerInput(" COM3 ");
  ASSERT_TRUE(ZmenPort(Linka::Zbernica));
  EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8("Zadajte názov komunikačného portu"));
  EXPECT_EQ(dialogs.shown()[0].defaultText, "NOCOM");
  ASSERT_TRUE(gKomunikacnyPort);
  EXPECT_TRUE(gKomunikacnyPort->Opened());
  EXPECT_EQ(gKomunikacnyPort->BaudRate(), 9600);
  EXPECT_EQ(gKomunikacnyPort->DtrControl(), 1);
  EXPECT_EQ(gKomunikacnyPort->RtsControl(), 1);
  EXPECT_FALSE(gKomunikacnyPort->DebugFileOn());
  EXPECT_EQ(gIniSubor.IniString("MAIN", "PORT"), "COM3");
  // The key did not exist before; the change writes the default, switched off.
  EXPECT_EQ(gIniSubor.IniString("MAIN", "COMM_DEBUG_FILE_ON"), "FALSE");
  EXPECT_EQ(zurnal(), QStringList({"COM3 9600bps DebugFileOn=False"}));

  // The traffic log follows the stored switch; the old port closes.
  gIniSubor.setIniString("MAIN", "COMM_DEBUG_FILE_ON", "-1");
  // The stored -1 counts as switched on, hence DebugFileOn=True in the journal line below.
  dialogs.answerInput("COM4");
  ASSERT_TRUE(ZmenPort(Linka::Zbernica));
  // The prompt offers the name that the first change put in place.
  EXPECT_EQ(dialogs.shown()[1].defaultText, "COM3");
  EXPECT_TRUE(gKomunikacnyPort->DebugFileOn());
  EXPECT_EQ(zurnal().last(), "COM4 9600bps DebugFileOn=True");
  EXPECT_TRUE(volna(ptyA));
}

TEST_F(ZmenaPortuTest, TheCurrentNameInAnotherCaseChangesNothing) {
  gKomunikacnyPort = otvor("COM3");
  claComm* stary = gKomunikacnyPort.get();
  gIniSubor.setIniString("MAIN", "PORT", "COM3");
  dialogs.answerInput("com3");
  // Names are compared without regard to case before anything is opened. Opening COM3 again would
  // fail, since the old port holds that line, and would bring up a retry prompt; the single dialog
  // below shows that this did not happen.
  EXPECT_FALSE(ZmenPort(Linka::Zbernica));
  EXPECT_EQ(gKomunikacnyPort.get(), stary);
  EXPECT_TRUE(stary->Opened());
  EXPECT_TRUE(zurnal().isEmpty());
  EXPECT_EQ(dialogs.shown().size(), 1u);

  // No bus port: its name is NOCOM.
  gKomunikacnyPort.reset();
  // The INI file still says COM3 here, so the comparison must go by the missing port and not by
  // the stored name.
  dialogs.answerInput("Nocom");
  EXPECT_FALSE(ZmenPort(Linka::Zbernica));
  EXPECT_TRUE(zurnal().isEmpty());
}

TEST_F(ZmenaPortuTest, NocomSwitchesTheBusOffAsTyped) {
  gKomunikacnyPort = otvor("COM3");
  gIniSubor.setIniString("MAIN", "PORT", "COM3");
  dialogs.answerInput("nocom");
  ASSERT_TRUE(ZmenPort(Linka::Zbernica));
  EXPECT_FALSE(gKomunikacnyPort);
  EXPECT_TRUE(volna(ptyA));
  // The name is stored and journalled as typed, not turned into capitals.
  EXPECT_EQ(gIniSubor.IniString("MAIN", "PORT"), "nocom");
  EXPECT_EQ(zurnal(), QStringList({"PORT=nocom"}));
  EXPECT_EQ(gIniSubor.IniString("MAIN", "COMM_DEBUG_FILE_ON"), "");  // no port: untouched
}

TEST_F(ZmenaPortuTest, AFailingNameThenCancelKeepsTheOldPort) {
  gKomunikacnyPort = otvor("COM3");
  claComm* stary = gKomunikacnyPort.get();
  gIniSubor.setIniString("MAIN", "PORT", "COM3");
  // The same line under its device path is held by the old port.
  dialogs.answerInput(ptyA).answerInput("COM98").cancelInput();
  EXPECT_FALSE(ZmenPort(Linka::Zbernica));
  ASSERT_EQ(dialogs.shown().size(), 3u);
  EXPECT_EQ(dialogs.shown()[1].text, retry(ptyA, "The hardware is not available"));
  EXPECT_EQ(dialogs.shown()[1].defaultText, ptyA);
  EXPECT_EQ(dialogs.shown()[2].text, retry("COM98", "The hardware is not available"));
  // The same object, still open, shows that the old port is given up only once a replacement has
  // been settled.
  EXPECT_EQ(gKomunikacnyPort.get(), stary);
  EXPECT_TRUE(stary->Opened());
  EXPECT_EQ(gIniSubor.IniString("MAIN", "PORT"), "COM3");
  EXPECT_TRUE(zurnal().isEmpty());

  // A retry may switch the bus off.
  dialogs.answerInput("COM98").answerInput("NOCOM");
  EXPECT_TRUE(ZmenPort(Linka::Zbernica));
  EXPECT_FALSE(gKomunikacnyPort);
  EXPECT_EQ(zurnal(), QStringList({"PORT=NOCOM"}));
}

TEST_F(ZmenaPortuTest, IntercomTakesAnyNameThatOpensAndNocomIsJustAName) {
  // Switched on without a port: no comparison, NOCOM fails to open.
  dialogs.answerInput("NOCOM").answerInput("COM4");
  ASSERT_TRUE(ZmenPort(Linka::DDS));
  // With no DDS_PORT key in the INI file the prompt offers COM99.
  EXPECT_EQ(dialogs.shown()[0].defaultText, "COM99");
  EXPECT_TRUE(
      dialogs.shown()[1].text.startsWith(QString::fromUtf8("Nie je možné inicializovať komunikačný port: NOCOM")));
  ASSERT_TRUE(gDDSPort);
  EXPECT_TRUE(gDDSPort->Opened());
  EXPECT_EQ(gDDSPort->BaudRate(), 9600);
  EXPECT_EQ(gDDSPort->DtrControl(), 1);
  EXPECT_EQ(gDDSPort->RtsControl(), 1);
  EXPECT_EQ(gIniSubor.IniString("MAIN", "DDS_PORT"), "COM4");
  // Unlike a change of the bus port, a change of the intercom port leaves no journal line.
  EXPECT_TRUE(zurnal().isEmpty());

  // Now that a port exists the comparison applies again, in any letter case.
  dialogs.answerInput("com4");
  EXPECT_FALSE(ZmenPort(Linka::DDS));
}

TEST_F(ZmenaPortuTest, GsmGetsANewModemOnTheNewPort) {
  gGSMPort = otvor("COM3", 19200);
  gGSMModem = std::make_unique<claAsyncModem>();
  // Ties the modem to the old port, so the test starts with a pair that has to be replaced
  // together.
  gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, "GSM_MODEM");
  gIniSubor.setIniString("MAIN", "GSM_PORT", "COM3");
  dialogs.answerInput("COM4");
  ASSERT_TRUE(ZmenPort(Linka::GSM));
  ASSERT_TRUE(gGSMPort);
  EXPECT_EQ(gGSMPort->PortName(), "COM4");
  // The GSM line runs at 19200, not at the 9600 used for the bus and the intercom.
  EXPECT_EQ(gGSMPort->BaudRate(), 19200);
  ASSERT_TRUE(gGSMModem);
  // The modem must refer to the very port object held in gGSMPort; one left on the old port would
  // point to an object that has been replaced.
  EXPECT_EQ(gGSMModem->CommPort(), gGSMPort.get());
  EXPECT_EQ(gGSMPort->DtrControl(), 1);  // switched on by the modem
  EXPECT_TRUE(volna(ptyA));
  EXPECT_EQ(gIniSubor.IniString("MAIN", "GSM_PORT"), "COM4");
}

}  // namespace
