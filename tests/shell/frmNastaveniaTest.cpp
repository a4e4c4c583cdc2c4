/*
 * Drives the settings window with real clicks and keystrokes and checks what it leaves in the ini
 * file, the database, the global port objects and the polling counter. The fixture points the
 * globals at a temporary folder and opens a database there before each test. The window itself is
 * created on the first lookup of a control, so stored settings have to be prepared before that.
 * Answers to dialogs and handlers for modal windows are queued before the click that needs them,
 * because the click returns only after its handler has finished.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/HesloSpravcu.h"
#include "common/ProgramovyAdresar.h"
#include "db/Kompaktnenie.h"
#include "db/ModuleDB.h"
#include "ddssim/DdsSimulator.h"
#include "intercom/IntercomServices.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/Vypytovanie.h"
#include "link/claComm.h"
#include "monitor/ui/MonitorWindows.h"
#include "platform/Cp1250.h"
#include "platform/jet/Jet.h"
#include "shell/frmNastavenia.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"
#include "support/ui/ModalWindows.h"
#include "ui/LoadedWindows.h"

namespace {

using platform::MsgIcon;
using platform::MsgResult;

class frmNastaveniaTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the folder, declared first, outlives everything
  // that may still hold a file in it.
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs dialogs;
  // With this fixed moment the load test expects 1.10.2025 in the deletion box, the first day of
  // the month three months back. Moving the clock means moving that expectation too.
  testing_support::TestClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0))};
  // Takes the ten globals the tests overwrite. The types stand in the same order as the globals in
  // the initializer, so a new global needs an entry at the same position in both lists.
  testing_support::UlozenyStav<QString, CVexIni, std::unique_ptr<jet::Database>, int, bool, bool,
                               std::unique_ptr<claComm>, std::unique_ptr<claAsyncModem>, std::unique_ptr<claComm>,
                               std::unique_ptr<claComm>>
      stav{gAdresarAplikacie,
           gIniSubor,
           gGlobalnaDatabaza,
           gPocitadloKomunikacie,
           gPrvyCyklusVypytovania,
           gNacitavanieStarychZaznamov,
           gKomunikacnyPort,
           gGSMModem,
           gDDSPort,
           gGSMPort};
  std::unique_ptr<frmNastavenia> w;

  // The path ends in a slash because it serves as a folder prefix. A Yes is queued in case opening
  // the database asks something, and clear() then drops the dialogs recorded so far, so that a
  // test counts its own from zero. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    gAdresarAplikacie = folder.path() + '/';
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    dialogs.answer(MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    dialogs.clear();
  }
  // The window goes first, while the globals it works with are still in place. The failure counter
  // is disarmed here as well, since a failed ASSERT can leave a test before its own reset. An
  // answer still pending means that an expected dialog never appeared, and that fails the test.
  void TearDown() override {
    w.reset();
    jet::Database::FailNthCall(0);
    EXPECT_EQ(dialogs.pending(), 0u);
  }
  // Creates and shows the window once and afterwards returns the same object, even when it has
  // been closed. That is why isVisible() can be checked after a close, and why a test that wants a
  // fresh load has to reset w first.
  frmNastavenia& okno() {
    if (!w) {
      w = std::make_unique<frmNastavenia>();
      w->show();
    }
    return *w;
  }
  // Looks a control up by object name and type, so a label asked for as a QLineEdit counts as not
  // found and the name is printed. The lookup goes through okno(), so the first call also opens
  // the window and loads the settings.
  template <typename T = QWidget>
  T* c(const char* name) {
    T* found = okno().findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QString ini(const char* key) { return gIniSubor.IniString("MAIN", key); }
  // Reads the whole file from disk rather than one key, so a password left in plain text under any
  // key would be noticed.
  QString iniText() { return platform::fromCp1250(folder.read("kalvort.ini")); }
  void sql(const QString& s, const QVariantList& p = {}) {
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, p)) << gGlobalnaDatabaza->lastError().description.toStdString();
  }
  // Returns the first column of the first row. A failed query gives -1, which no expected count
  // can equal, so an error is not mistaken for an empty table.
  int pocet(const QString& s, const QVariantList& p = {}) {
    auto rs = gGlobalnaDatabaza->OpenRecordset(s, p);
    return rs ? rs->Fields(0).toInt() : -1;
  }
  // Replaces the text of a box as the operator would.
  void napis(const char* name, const QString& text) {
    // Typing key by key lets the change handler run for each intermediate text, starting with the
    // empty one. For "61" it sees "", "6" and "61". An empty text sends only the Delete.
    auto* box = c<QLineEdit>(name);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }
  void klik(const char* name) { QTest::mouseClick(c<QPushButton>(name), Qt::LeftButton); }
  void zaskrtni(const char* name, bool on) {
    auto* box = c<QCheckBox>(name);
    // Clicks only when the state differs, since a click toggles. The point lies near the left
    // edge, on the tick box itself, because the middle of a wide check box can fall outside its
    // clickable area.
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    ASSERT_EQ(box->isChecked(), on) << name;
  }
};

TEST_F(frmNastaveniaTest, LoadShowsWhatIsStoredAndPausesThePolling) {
  // Has to be written before the first okno(). The values cover the accepted spellings of "on"
  // (TRUE, ano, Y), a photo time above the limit, and a port name left under a switched-off GSM.
  folder.write("kalvort.ini",
               "[MAIN]\r\nSTARTOVAT_S_ONLINE_SLEDOVANIM=TRUE\r\nCAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI=75\r\n"
               "BACKGROUND_VISIBLE=ano\r\nSTARTOVAT_S_VOLBOU_DB=Y\r\nPOVOLIT_DDS=TRUE\r\nTYP_DDS=2\r\nDDS_PORT=COM4\r\n"
               "POVOLIT_GSM=FALSE\r\nGSM_PORT=COM5\r\nHESLO_PRE_ADMINISTRATIVNY_MOD= Sklad \r\n");
  gGlobalnaDatabaza->SetProperty("NAZOV_SIETE", "  Sever ");
  gKomunikacnyPort = std::make_unique<claComm>();
  gKomunikacnyPort->setPortName("COM3");

  EXPECT_EQ(okno().windowTitle(), "Nastavenia");
  // The counter is 1 while the window is open and must be back at 0 after closing.
  EXPECT_EQ(gPocitadloKomunikacie, 1);
  // The box keeps the blanks as they were stored, while the handler that runs when it is filled
  // writes the trimmed name back to the database.
  EXPECT_EQ(c<QLineEdit>("txtNazovSiete")->text(), "  Sever ");
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty("NAZOV_SIETE"), "Sever");
  EXPECT_TRUE(c<QCheckBox>("chkStartovatAplikaciuSOnlineSledovanim")->isChecked());
  EXPECT_FALSE(c("fraHesloPreAdministrativnyMod")->isHidden());
  EXPECT_FALSE(c("cmdPrepnutDoSledovaciehoModu")->isHidden());
  // The password is never shown; the text an older version stored is now a hash.
  EXPECT_EQ(c<QLineEdit>("txtHesloPreAdministrativnyMod")->text(), "");
  EXPECT_TRUE(heslo::JeUlozenyTvar(ini("HESLO_PRE_ADMINISTRATIVNY_MOD")));
  // The stored text was " Sklad " and the check passes with "SKLAD", so neither case nor
  // surrounding blanks count in a password.
  EXPECT_TRUE(heslo::Over("SKLAD", ini("HESLO_PRE_ADMINISTRATIVNY_MOD")));
  EXPECT_FALSE(iniText().contains("Sklad"));
  EXPECT_EQ(c<QLineEdit>("txtCasZobrazeniaFotkyPriSledovaniVSec")->text(), "60");
  EXPECT_EQ(ini("CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI"), "60");
  EXPECT_TRUE(c<QCheckBox>("chkPozadieAPlikacieJeViditelne")->isChecked());
  EXPECT_EQ(c<QLineEdit>("txtDatumCasVymazania")->text(), "1.10.2025");
  EXPECT_EQ(c<QLabel>("lblCommPort")->text(), "COM3");
  EXPECT_TRUE(c<QCheckBox>("chkStartovatAplikaciuSVolbouDB")->isChecked());
  EXPECT_EQ(c<QLabel>("lblNazovDatabazy")->text(), QString::fromUtf8("Názov databázy: kalvort.mdb"));
  EXPECT_TRUE(c<QCheckBox>("chkPovolitDDS")->isChecked());
  EXPECT_FALSE(c("fraDDS")->isHidden());
  // The label follows the port object and not the ini file: DDS_PORT is COM4, but gDDSPort is
  // null. The main port above shows COM3 from its object although it was never opened.
  EXPECT_EQ(c<QLabel>("lblDDSKomunkacnyPort")->text(), QString::fromUtf8("!!! neinicializovaný !!!"));
  EXPECT_EQ(c<QPushButton>("cmdTypDDS")->text(), "Typ02");
  EXPECT_FALSE(c<QCheckBox>("chkPovolitGSM")->isChecked());
  EXPECT_TRUE(c("fraGSM")->isHidden());
  EXPECT_EQ(ini("GSM_PORT"), "");  // switched off: its port name goes
  EXPECT_EQ(ini("DDS_PORT"), "COM4");
  EXPECT_EQ(ini("BACKGROUND_VISIBLE"), "TRUE");  // ticked from the file, its handler writes it again
  EXPECT_EQ(okno().findChildren<QFrame*>("Line1").size(), 5);

  // Both flags are set to the opposite of what closing must leave, so the checks below cannot pass
  // by accident.
  gPrvyCyklusVypytovania = true;
  gNacitavanieStarychZaznamov = false;
  klik("cmdCancel");
  EXPECT_FALSE(okno().isVisible());
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  EXPECT_FALSE(gPrvyCyklusVypytovania);
  EXPECT_TRUE(gNacitavanieStarychZaznamov);
}

TEST_F(frmNastaveniaTest, StoredPhotoTimeIsShownWithin0To60) {
  // Loading 75 shows 60, and filling the box stores 60 in place of the 75. For 0 and -3 the box
  // stays empty and the stored value is left untouched, so opening the window does not rewrite it.
  struct Case {
    const char* stored;  // nullptr: no key
    const char* shown;
    const char* after;
  } cases[] = {{"75", "60", "60"}, {"12", "12", "12"}, {"0", "", "0"}, {"-3", "", "-3"}, {nullptr, "", ""}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.shown);
    // Destroys the window of the preceding case, so that the lookup below opens a new one and
    // reads the changed key.
    w.reset();
    if (k.stored)
      gIniSubor.setIniString("MAIN", "CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI", k.stored);
    else
      gIniSubor.DeleteKey("MAIN", "CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI");
    EXPECT_EQ(c<QLineEdit>("txtCasZobrazeniaFotkyPriSledovaniVSec")->text(), k.shown);
    EXPECT_EQ(ini("CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI"), k.after);
  }
  // Nothing stored: the defaults of a first opening.
  EXPECT_EQ(c<QPushButton>("cmdTypDDS")->text(), "Typ00");
  EXPECT_EQ(c<QLabel>("lblCommPort")->text(), "NOCOM");
  EXPECT_TRUE(c("fraHesloPreAdministrativnyMod")->isHidden());
  EXPECT_TRUE(c("cmdPrepnutDoSledovaciehoModu")->isHidden());
}

TEST_F(frmNastaveniaTest, PhotoTimeTypedIsStoredOnlyWhenValid) {
  auto* box = c<QLineEdit>("txtCasZobrazeniaFotkyPriSledovaniVSec");
  // Read before anything is typed, while the box still has its unmarked colour.
  const QColor normal = box->palette().color(QPalette::Base);
  const QColor yellow(255, 255, 0);
  // The cases run in order on one window. An empty box stores 0 without a mark, while a typed 0 is
  // marked. For "x" the stored 0 comes from clearing the box, as the letter itself is refused.
  struct Case {
    const char* typed;
    const char* stored;
    bool marked;
  } cases[] = {
      // Every keystroke counts: "61" stores 6 before the 1 is refused, and
      // clearing the box first stores 0.
      {"60", "60", false}, {"", "0", false}, {"0", "0", true}, {"61", "6", true}, {"x", "0", true}, {"7", "7", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    napis("txtCasZobrazeniaFotkyPriSledovaniVSec", k.typed);
    EXPECT_EQ(ini("CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI"), k.stored);
    EXPECT_EQ(box->palette().color(QPalette::Base), k.marked ? yellow : normal);
  }
  napis("txtCasZobrazeniaFotkyPriSledovaniVSec", "123");
  EXPECT_EQ(box->text(), "12");  // two characters at most
}

TEST_F(frmNastaveniaTest, PasswordIsStoredOnlyAsAHashAndEmptyingItRemovesIt) {
  // The frame with the password box stays hidden until this option is ticked.
  zaskrtni("chkStartovatAplikaciuSOnlineSledovanim", true);
  EXPECT_EQ(ini("STARTOVAT_S_ONLINE_SLEDOVANIM"), "TRUE");
  auto* box = c<QLineEdit>("txtHesloPreAdministrativnyMod");
  EXPECT_EQ(box->echoMode(), QLineEdit::Password);
  napis("txtHesloPreAdministrativnyMod", " Qx7");
  const QString ulozene = ini("HESLO_PRE_ADMINISTRATIVNY_MOD");
  EXPECT_TRUE(heslo::JeUlozenyTvar(ulozene));
  // Compared without case, so a password stored in capitals would be found as well.
  EXPECT_FALSE(iniText().contains("qx7", Qt::CaseInsensitive));
  // Typed as " Qx7" and checked as "qx7 ": blanks at either end and case make no difference. The
  // next check uses the text without its last character, which would match if the final keystroke
  // had not been stored.
  EXPECT_TRUE(heslo::Over("qx7 ", ulozene));
  EXPECT_FALSE(heslo::Over("qx", ulozene));
  napis("txtHesloPreAdministrativnyMod", "");
  EXPECT_EQ(ini("HESLO_PRE_ADMINISTRATIVNY_MOD"), "");

  zaskrtni("chkStartovatAplikaciuSOnlineSledovanim", false);
  EXPECT_TRUE(c("fraHesloPreAdministrativnyMod")->isHidden());
  EXPECT_EQ(ini("STARTOVAT_S_ONLINE_SLEDOVANIM"), "FALSE");
}

TEST_F(frmNastaveniaTest, NetworkNameOfBlanksIsStoredAsOneBlank) {
  // Three blanks trim to nothing, yet the property receives one blank instead of an empty text.
  // Any other name is stored trimmed, with inner blanks kept.
  napis("txtNazovSiete", "   ");
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty("NAZOV_SIETE"), " ");
  napis("txtNazovSiete", " Sever 2 ");
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty("NAZOV_SIETE"), "Sever 2");
  c<QLineEdit>("txtNazovSiete")->setText(QString::fromUtf8("Závod"));  // set in code: the same handler
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty("NAZOV_SIETE"), QString::fromUtf8("Závod"));
}

TEST_F(frmNastaveniaTest, StartOptionBoxesWriteTheirKeys) {
  zaskrtni("chkPozadieAPlikacieJeViditelne", true);
  zaskrtni("chkStartovatAplikaciuSVolbouDB", true);
  EXPECT_EQ(ini("BACKGROUND_VISIBLE"), "TRUE");
  EXPECT_EQ(ini("STARTOVAT_S_VOLBOU_DB"), "TRUE");
  zaskrtni("chkPozadieAPlikacieJeViditelne", false);
  zaskrtni("chkStartovatAplikaciuSVolbouDB", false);
  EXPECT_EQ(ini("BACKGROUND_VISIBLE"), "FALSE");
  EXPECT_EQ(ini("STARTOVAT_S_VOLBOU_DB"), "FALSE");
}

TEST_F(frmNastaveniaTest, IntercomAndGsmBoxesCloseTheirPortsAndShowTheirState) {
  ddssim::DdsSimulator dds;  // the intercom module answers its initialisation after a port change
  bussim::BusSimulator gsm;
  const QString ddsPty = dds.StartPty(), gsmPty = gsm.StartPty();
  // COM4 is mapped to the simulator's terminal, so the port can be opened under an ordinary name
  // and the label shows COM4. The GSM port below uses the terminal's own path, which its label
  // then shows.
  gIniSubor.setIniString("SERIOVE_PORTY", "COM4", ddsPty);
  gIniSubor.setIniString("MAIN", "POVOLIT_DDS", "TRUE");
  gIniSubor.setIniString("MAIN", "POVOLIT_GSM", "TRUE");
  gIniSubor.setIniString("MAIN", "DDS_PORT", "COM4");
  gIniSubor.setIniString("MAIN", "GSM_PORT", gsmPty);
  gDDSPort = std::make_unique<claComm>();
  gDDSPort->setPortName("COM4");
  ASSERT_TRUE(gDDSPort->OpenPort());
  gGSMPort = std::make_unique<claComm>();
  gGSMPort->setPortName(gsmPty);
  ASSERT_TRUE(gGSMPort->OpenPort());
  gGSMModem = std::make_unique<claAsyncModem>();
  gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, "GSM_MODEM");
  // Kept for comparing addresses only. The object behind it is gone once the GSM box is unticked.
  const claComm* gsmPort = gGSMPort.get();

  EXPECT_EQ(c<QLabel>("lblDDSKomunkacnyPort")->text(), "COM4");
  EXPECT_EQ(c<QLabel>("lblGSMKomunkacnyPort")->text(), gsmPty);
  EXPECT_EQ(gGSMModem->CommPort(), gsmPort);  // bound already: left alone

  zaskrtni("chkPovolitDDS", false);
  EXPECT_FALSE(gDDSPort);
  EXPECT_EQ(ini("DDS_PORT"), "");
  EXPECT_EQ(ini("POVOLIT_DDS"), "FALSE");
  EXPECT_TRUE(c("fraDDS")->isHidden());
  zaskrtni("chkPovolitDDS", true);
  EXPECT_FALSE(gDDSPort);  // ticking opens nothing
  EXPECT_FALSE(c("fraDDS")->isHidden());
  EXPECT_EQ(c<QLabel>("lblDDSKomunkacnyPort")->text(), QString::fromUtf8("!!! neinicializovaný !!!"));
  EXPECT_EQ(ini("POVOLIT_DDS"), "TRUE");

  zaskrtni("chkPovolitGSM", false);
  EXPECT_FALSE(gGSMPort);
  ASSERT_TRUE(gGSMModem);
  // The modem object survives the closing of its port, so it must let go of the pointer. Otherwise
  // it would still point to a destroyed port.
  EXPECT_EQ(gGSMModem->CommPort(), nullptr);
  EXPECT_EQ(ini("GSM_PORT"), "");
  EXPECT_TRUE(c("fraGSM")->isHidden());
  // A second port object opens the same line to show that unticking released it. It is closed
  // again so that the port button below can open the line.
  claComm znova;  // the line is free again
  znova.setPortName(gsmPty);
  EXPECT_TRUE(znova.OpenPort());
  znova.ClosePort();

  // The port buttons show the port that opened.
  dialogs.answerInput("COM4");
  klik("cmdDDSCommPort");
  ASSERT_TRUE(gDDSPort);
  EXPECT_EQ(c<QLabel>("lblDDSKomunkacnyPort")->text(), "COM4");
  ASSERT_EQ(dds.Commands().size(), 2u);  // the module initialised: Set TIME, Erase EEPROM
  EXPECT_EQ(dds.Commands()[1].code, ddssim::kEraseEeprom);
  zaskrtni("chkPovolitGSM", true);
  dialogs.answerInput(gsmPty);
  klik("cmdGSMCommPort");
  ASSERT_TRUE(gGSMPort);
  // The button creates a new port object, and the existing modem must be bound to that one.
  EXPECT_EQ(gGSMModem->CommPort(), gGSMPort.get());
  EXPECT_EQ(c<QLabel>("lblGSMKomunkacnyPort")->text(), gsmPty);
  bussim::BusSimulator bus;
  const QString busPty = bus.StartPty();
  dialogs.answerInput(busPty);
  klik("cmdZmenaKomunikacnehoPortu");
  EXPECT_EQ(c<QLabel>("lblCommPort")->text(), busPty);
  dialogs.answerInput("nocom");
  klik("cmdZmenaKomunikacnehoPortu");
  EXPECT_EQ(c<QLabel>("lblCommPort")->text(), "nocom");
}

TEST_F(frmNastaveniaTest, OldEventsAreDeletedUpToTheConfirmedMoment) {
  const QDateTime d(QDate(2026, 2, 1), QTime(7, 30));
  // One row a second before the limit, one exactly on it and one a second after: 7:29:59, 7:30:00
  // and 7:30:01. Only the first may be deleted, so the limit itself is excluded.
  for (const QDateTime& k : {d.addSecs(-1), d, d.addSecs(1)}) {
    sql("INSERT INTO udalosti_s_klucami (datumcas, identifikator_kluca, smer_vstupu_kod, sietova_adresa) "
        "VALUES (?, '0123456789abcdef', 1, 3)",
        {k});
    sql("INSERT INTO zurnal (datumcas, udalost, sietova_adresa) VALUES (?, 'x', 3)", {k});
  }
  // 31 February has the right form but is no real date, so it must be refused. The focus is moved
  // elsewhere first, so that the check below proves the handler brings it back to the date box.
  napis("txtDatumCasVymazania", "31.2.2026");
  c("txtNazovSiete")->setFocus();
  dialogs.answer(MsgResult::OK);
  klik("cmdVymazatStareUdalosti");
  EXPECT_EQ(dialogs.shown().back().text, QString::fromUtf8("Zadali ste dátum/čas v nekorektnom formáte"));
  EXPECT_EQ(dialogs.shown().back().icon, MsgIcon::Exclamation);
  EXPECT_EQ(okno().focusWidget(), c("txtDatumCasVymazania"));

  napis("txtDatumCasVymazania", "1.2.2026 7:30");
  for (MsgResult a : {MsgResult::No, MsgResult::Cancel}) {
    dialogs.answer(a);
    klik("cmdVymazatStareUdalosti");
  }
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM udalosti_s_klucami"), 3);
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM zurnal"), 3);

  // The events are deleted before the journal, so finding all three of them afterwards shows that
  // a failure in the second step undoes the first. The counter is disarmed before pocet(), whose
  // query is a database call too.
  jet::Database::FailNthCall(3);  // the journal's deletion
  dialogs.answer(MsgResult::Yes).answer(MsgResult::OK);
  klik("cmdVymazatStareUdalosti");
  jet::Database::FailNthCall(0);
  EXPECT_TRUE(dialogs.shown().back().text.startsWith("3999\r\n"));
  EXPECT_EQ(dialogs.shown().back().icon, MsgIcon::Critical);
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM udalosti_s_klucami"), 3);

  // Forgets the earlier dialogs, so that index 0 is the question and index 1 the result.
  dialogs.clear();
  dialogs.answer(MsgResult::Yes).answer(MsgResult::OK);
  klik("cmdVymazatStareUdalosti");
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8("Želáte si vymazať udalosti do 1.2.2026 7:30:00?"));
  EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Question);
  EXPECT_EQ(dialogs.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  EXPECT_EQ(dialogs.shown()[0].defaultButton, 1);
  EXPECT_EQ(dialogs.shown()[1].text, QString::fromUtf8("Staré udalosti boli úspešne vymazané"));
  EXPECT_EQ(dialogs.shown()[1].icon, MsgIcon::Information);
  // Two rows from the limit onwards and two rows in total together show that just the older row is
  // gone. The journal is counted by its 'x' rows, because the deletion adds a line of its own.
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM udalosti_s_klucami WHERE datumcas >= ?", {d}), 2);
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM udalosti_s_klucami"), 2);
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM zurnal WHERE udalost = 'x'"), 2);
  // The line names the confirmed moment with seconds added, 7:30 becoming 7:30:00. A count of one
  // also shows that the failed attempt and the refused questions left no such line.
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM zurnal WHERE udalost = ? AND sietova_adresa = 255",
                  {QString::fromUtf8("Vymazanie udalostí do 1.2.2026 7:30:00")}),
            1);
}

TEST_F(frmNastaveniaTest, AlarmsAreDeletedAfterTheQuestion) {
  sql("INSERT INTO alarmy (datumcas_zaradenia, stav_alarmu, text_alarmu) VALUES (#2026-1-1 10:0:0#, 1, 'x')");
  dialogs.answer(MsgResult::No);
  klik("cmdVymazanieAlarmov");
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM alarmy"), 1);
  dialogs.answer(MsgResult::Yes).answer(MsgResult::OK);
  klik("cmdVymazanieAlarmov");
  // The dialogs were not cleared between the two clicks, so the question appears twice: once
  // answered No with nothing after it, once answered Yes and followed by the result.
  EXPECT_EQ(dialogs.texts(), QStringList({QString::fromUtf8("Želáte si vymazať alarmy z databázy?"),
                                          QString::fromUtf8("Želáte si vymazať alarmy z databázy?"),
                                          QString::fromUtf8("Alarmy boli úspešne vymazané")}));
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM alarmy"), 0);
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM zurnal WHERE udalost = 'Vymazanie alarmov'"), 1);
}

// Without room on the disk for the copy the button says why it did nothing,
// and the journal keeps the reason.
TEST_F(frmNastaveniaTest, CompactionSkippedForWantOfRoomSaysWhy) {
  // Reports 1024 * 1024 bytes free, which the message shows as 1 MB. The empty function set after
  // the click takes the replacement away before any check can end the test.
  db::NastavVolneMiestoPreTest([](const QString&) { return qint64(1024) * 1024; });
  dialogs.answer(MsgResult::OK);
  klik("cmdSkompaktnenieDB");
  db::NastavVolneMiestoPreTest({});
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_TRUE(dialogs.shown()[0].text.startsWith(
      QString::fromUtf8("Zhustenie databázy vynechané: na disku je voľných 1 MB, treba ")))
      << dialogs.shown()[0].text.toStdString();
  EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Exclamation);
  // The locale tells whether compaction took place: it stays general when skipped and becomes
  // Czech after a successful run, as the next test checks.
  EXPECT_EQ(gGlobalnaDatabaza->Locale(), jet::kLocaleGeneral);
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM zurnal WHERE udalost LIKE 'Zhustenie databázy vynechané*'"), 1);
}

TEST_F(frmNastaveniaTest, CompactionAndADatabaseChosenReloadTheWindow) {
  dialogs.answer(MsgResult::OK);
  klik("cmdSkompaktnenieDB");
  EXPECT_EQ(dialogs.texts(), QStringList({QString::fromUtf8("Databáza bola úspešne skompaktnená")}));
  EXPECT_EQ(gGlobalnaDatabaza->Locale(), jet::kLocaleCzech);

  // A second database, copied while the first is closed.
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  ASSERT_TRUE(QFile::copy(folder.file("kalvort.mdb"), folder.file("objekt.mdb")));
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  {
    // The inner block ends the life of this handle, so the second database is closed before the
    // window opens it.
    auto objekt = jet::Database::OpenDatabase(folder.file("objekt.mdb"));
    ASSERT_TRUE(objekt);
    objekt->SetProperty("NAZOV_SIETE", "Objekt");
  }
  testing_support::ModalWindows modals;
  // Queued before the click, because the modal window keeps the click from returning until someone
  // operates it. The list shows file names without their extension, hence "objekt".
  modals.then([](QWidget* v) {
    auto* list = v->findChild<QListWidget*>("lstZoznamSuborov");
    list->setCurrentItem(list->findItems("objekt", Qt::MatchExactly).value(0));
    v->findChild<QPushButton*>("cmdStartovat")->click();
  });
  klik("cmdVolbaDatabazy");
  EXPECT_EQ(gGlobalnaDatabaza->Name(), folder.file("objekt.mdb"));
  EXPECT_EQ(c<QLabel>("lblNazovDatabazy")->text(), QString::fromUtf8("Názov databázy: objekt.mdb"));
  EXPECT_EQ(c<QLineEdit>("txtNazovSiete")->text(), "Objekt");
  EXPECT_EQ(gPocitadloKomunikacie, 1);  // paused again by the reload

  // Left without a database, the program ends at once.
  testing_support::CatchProgramEnd end;
  // With no database open, leaving the selection window leaves the program nothing to work with.
  // The handler is called directly because its exception must reach EXPECT_THROW, and Qt does not
  // support exceptions passing through its event handling.
  gGlobalnaDatabaza.reset();
  modals.then([](QWidget* v) { v->findChild<QPushButton*>("cmdNaspat")->click(); });
  EXPECT_THROW(okno().cmdVolbaDatabazy_Click(), testing_support::ProgramEnded);
  EXPECT_EQ(end.calls(), 1);
  EXPECT_EQ(modals.shown(), QStringList({"frmVolbaDatabazy", "frmVolbaDatabazy"}));
}

TEST_F(frmNastaveniaTest, SwitchToMonitoringClosesTheWindowAndWritesItsLine) {
  // The button for switching is hidden until this option is ticked.
  zaskrtni("chkStartovatAplikaciuSOnlineSledovanim", true);
  klik("cmdPrepnutDoSledovaciehoModu");
  EXPECT_FALSE(okno().isVisible());
  // The standalone station is open.
  std::unique_ptr<QWidget> stanica(NacitaneOkno(QLatin1String("frmOnlineSledovanie")));
  ASSERT_TRUE(stanica);
  EXPECT_TRUE(stanica->isVisible());
  EXPECT_TRUE(JeOnlineSledovanieSamostatne());
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  EXPECT_EQ(pocet("SELECT COUNT(*) FROM zurnal WHERE udalost = ? AND sietova_adresa = 255",
                  {QString::fromUtf8("Štartovanie sledovacieho módu")}),
            1);
}

TEST_F(frmNastaveniaTest, EscapeCloses) {
  okno();
  // Escape must take the same way out as the Cancel button and release the pause on polling, hence
  // the check of the counter.
  QTest::keyClick(&okno(), Qt::Key_Escape);
  EXPECT_FALSE(okno().isVisible());
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

}  // namespace

namespace {

// Saves a picture of the window when KALVORT_SCREENSHOT_DIR names a folder
// (scripts/screenshot runs it under Xvfb); otherwise only draws it.
TEST_F(frmNastaveniaTest, Screenshot) {
  folder.write("kalvort.ini",
               "[MAIN]\r\nSTARTOVAT_S_ONLINE_SLEDOVANIM=TRUE\r\nCAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI=15\r\n"
               "BACKGROUND_VISIBLE=TRUE\r\nPOVOLIT_DDS=TRUE\r\nTYP_DDS=1\r\nPOVOLIT_GSM=TRUE\r\n");
  gGlobalnaDatabaza->SetProperty("NAZOV_SIETE", QString::fromUtf8("Závod Sever"));
  // The ports only get names and are not opened, which is enough for their labels. gDDSPort stays
  // null, so the picture also shows the text for an uninitialised port.
  gKomunikacnyPort = std::make_unique<claComm>();
  gKomunikacnyPort->setPortName("COM1");
  gGSMPort = std::make_unique<claComm>();
  gGSMPort->setPortName("COM2");
  okno();
  // Lets the event loop run for a moment, so that pending layout and paint events are handled
  // before the picture is taken.
  QTest::qWait(50);
  const QPixmap picture = okno().grab();
  EXPECT_EQ(picture.size(), okno().size());
  const QString dir = qEnvironmentVariable("KALVORT_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(picture.save(dir + "/frmNastavenia.png"));
  }
}

}  // namespace
