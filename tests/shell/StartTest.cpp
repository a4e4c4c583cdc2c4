/*
 * Runs the program's start inside a temporary program folder and checks what it leaves behind: the
 * INI text, the journal rows, the windows and the program-wide ports and database. A test first
 * lays down an INI file or database, queues the answers for the message boxes in the order the
 * start will ask, and then calls StartAplikacie. Simulators and a local TCP listener play the
 * devices and gateways at the far end of a port. Because the start works on globals, the fixture
 * resets them before and after each test, and tests that loop over cases reset them again between
 * cases. The last two tests need no start and check two conversion functions against tables.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <functional>

#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/Kompaktnenie.h"
#include "db/ModuleDB.h"
#include "ddssim/DdsSimulator.h"
#include "devices/StavZariadeni.h"
#include "intercom/IntercomServices.h"
#include "link/Alarmy.h"
#include "link/KomunikacnyPort.h"
#include "link/PoruchaUkladania.h"
#include "link/PosliPrikaz.h"
#include "link/Vypytovanie.h"
#include "link/claComm.h"
#include "monitor/ui/MonitorWindows.h"
#include "platform/Cp1250.h"
#include "platform/ini/Profile.h"
#include "platform/jet/Jet.h"
#include "shell/Start.h"
#include "shell/ZmenaPortu.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"
#include "support/ui/ModalWindows.h"
#include "ui/LoadedWindows.h"

namespace {

using platform::MsgResult;
using testing_support::ModalWindows;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Everything start-up leaves behind is program-wide; each test starts clean.
void resetProgram() {
  // Windows go before the ports and the database, so these still exist while the windows are being
  // destroyed. Deleting a null pointer does nothing, so a test that never got as far as a window
  // can be reset too.
  delete HlavneOkno();
  delete PozadieOkno();
  ZrusSplashOkno();
  gKomunikacnyPort.reset();
  gDDSPort.reset();
  gGSMPort.reset();
  gGSMModem.reset();
  gGlobalnaDatabaza.reset();
  // Without a file name the settings no longer point into the folder of the test or case just
  // finished. The files on disk stay, which lets a test reset the program and start it a second
  // time on the same data.
  gIniSubor.setFileName({});
}

// One row of the table zurnal: the network address and the event text. The rows that the first
// start writes carry address 255.
struct JournalLine {
  int address;
  QString text;
};

// Needs an open gGlobalnaDatabaza, as the pointer is used without a check; a test that cannot be
// sure of it asserts it first. A recordset that does not open gives an empty result, the same as
// an empty journal.
std::vector<JournalLine> journal() {
  std::vector<JournalLine> out;
  // Rows come back in the order they were written.
  auto rs =
      gGlobalnaDatabaza->OpenRecordset("SELECT sietova_adresa, udalost FROM zurnal", {}, jet::RecordsetType::Snapshot);
  // Fields are taken by position, so 0 and 1 follow the order of the columns in the SELECT above.
  for (; rs && !rs->Eof(); rs->MoveNext()) out.push_back({rs->Fields(0).toInt(), rs->Fields(1).toString()});
  return out;
}

// Google Test builds a new fixture for each test. The members exist before SetUp and are destroyed
// after TearDown, so both resets run while the folder, the scripted dialogs and the caught program
// end are still in place.
class StartTest : public ::testing::Test {
 protected:
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs dialogs;
  // Lets a test outlive the end of the program: calls() counts the ends, and EndCode reads the
  // exit code from the ProgramEnded exception.
  testing_support::CatchProgramEnd end;
  void SetUp() override { resetProgram(); }
  void TearDown() override { resetProgram(); }
  // Decodes the file from code page 1250, so Slovak text compares as ordinary QString. The file is
  // read anew at each call; a copy taken before a start does not show what the start wrote.
  QString iniText() const { return platform::fromCp1250(folder.read("kalvort.ini")); }

  // A database file with the complete layout, closed again.
  void vytvorDatabazu(const QString& name) {
    // The INI name is set just for the opening and cleared again below, so the start that follows
    // finds it unset, as it is after resetProgram.
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    {
      // The question about creating the database goes to a script of its own. The fixture's queue
      // and list of shown boxes stay untouched, so a test may call this helper and still expect
      // dialogs.shown() to be empty after the start.
      testing_support::ScriptedDialogs yes;
      yes.answer(MsgResult::Yes);
      ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file(name), nullptr));
      gGlobalnaDatabaza.reset();
    }
    gIniSubor.setFileName({});
    // Makes the fixture's script the dialog service again once the inner one is gone, so that the
    // start receives the answers queued by the test.
    platform::SetDialogService(&dialogs);
  }
  // Returns the chooser's entries from top to bottom. The window must have the list
  // lstZoznamSuborov, as the pointer found is not checked.
  static QStringList texty(QWidget* w) {
    QStringList out;
    auto* list = w->findChild<QListWidget*>("lstZoznamSuborov");
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  // Selects the entry and starts it.
  static void spusti(QWidget* w, const QString& text) {
    // The match is exact, so a folder has to be given as the list shows it, for example "
    // >ARCHIV<" with its leading space. A missing or doubled entry fails with its name. The failed
    // assertion leaves just this helper, not the test that called it.
    auto* list = w->findChild<QListWidget*>("lstZoznamSuborov");
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    list->setCurrentItem(items.first());
    w->findChild<QPushButton*>("cmdStartovat")->click();
  }
};

TEST_F(StartTest, FirstStartCreatesTheDatabaseAndSettlesWithoutAPort) {
  // Answers are used up in order: Yes creates the missing database, NOCOM answers the question for
  // another port. The pending count of zero below shows that both were asked for.
  dialogs.answer(MsgResult::Yes).answerInput("NOCOM");
  StartAplikacie();
  EXPECT_EQ(dialogs.pending(), 0u);
  ASSERT_GE(dialogs.shown().size(), 2u);
  // Box 0 is the database question, so box 1 is the one about the port. With no INI file the start
  // tried COM99, and it offers the same name as the default answer.
  EXPECT_TRUE(
      dialogs.shown()[1].text.startsWith(QString::fromUtf8("Nie je možné inicializovať komunikačný port:COM99")));
  EXPECT_EQ(dialogs.shown()[1].defaultText, "COM99");

  // The whole file is compared, so the order of sections and keys, the line ends and the absence
  // of further keys all count. PORT holds the answer given, NOCOM, while DDS_PORT and GSM_PORT
  // keep COM99. A setting added to the first start has to be added here as well.
  const QString expected = QString::fromUtf8(
      "[POVOLENE_FUNKCIE]\r\nONLINE_SLEDOVANIE=TRUE\r\nDOCHADZKA=TRUE\r\nPRITOMNOST=TRUE\r\nINVENTURA_KLUCOV=TRUE\r\n"
      "DIALKOVE_OTVARANIE=TRUE\r\nHLASOVE_VYZVY=TRUE\r\nOBJEDNAVANIE_OBEDOV=TRUE\r\nDLHODOBE_HLASOVANIE=TRUE\r\n"
      "HLASOVACI_SYSTEM=TRUE\r\nOSOBNA_KONTROLA=TRUE\r\nKONTROLA_OBCHODZKY=TRUE\r\n"
      "[MAIN]\r\nPORT=NOCOM\r\nCOMM_DEBUG_FILE_ON=FALSE\r\nPOVOLIT_DDS=FALSE\r\nDDS_PORT=COM99\r\nPOVOLIT_GSM=FALSE\r\n"
      "GSM_PORT=COM99\r\nBACKGROUND_VISIBLE=TRUE\r\nSTARTOVAT_S_ONLINE_SLEDOVANIM=FALSE\r\n");
  EXPECT_EQ(iniText(), expected);

  ASSERT_TRUE(gGlobalnaDatabaza);
  // Running without a bus port is a valid outcome: the port pointer stays null, and the journal
  // records the choice as "PORT=NOCOM" after the start line.
  EXPECT_FALSE(gKomunikacnyPort);
  const auto lines = journal();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, QString::fromUtf8("začiatok aplikácie"));
  EXPECT_EQ(lines[1].text, "PORT=NOCOM");
  for (const auto& l : lines) EXPECT_EQ(l.address, 255);

  ASSERT_TRUE(HlavneOkno());
  EXPECT_TRUE(HlavneOkno()->isVisible());
  EXPECT_FALSE(SplashOkno()->isVisible());
}

// The database the first start creates is for its owner alone; a mode the
// administrator gives it later survives the compaction of every start, which
// puts a new file in its place.
TEST_F(StartTest, TheDatabaseIsCreatedForItsOwnerAndKeepsAModeGivenItAcrossStarts) {
  const QByteArray path = QFile::encodeName(folder.file("kalvort.mdb"));
  struct stat st {};
  dialogs.answer(MsgResult::Yes).answerInput("NOCOM");
  StartAplikacie();
  ASSERT_EQ(::stat(path.constData(), &st), 0);
  // The mask 07777 drops the file type bits of st_mode and leaves the permission bits, so the
  // value can be compared with 0600 directly.
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  resetProgram();
  ASSERT_EQ(::chmod(path.constData(), 0640), 0);
  // The inode is copied because the second stat overwrites st. A different number afterwards shows
  // that a new file took the old one's place, so the mode 0640 must have been carried over to it.
  const ino_t before = st.st_ino;
  // No answers are queued for this start: the database exists and the first start left PORT=NOCOM
  // in the INI file, so there is nothing to ask.
  StartAplikacie();
  ASSERT_TRUE(gGlobalnaDatabaza);
  EXPECT_EQ(gGlobalnaDatabaza->Locale(), jet::kLocaleCzech);  // compacted
  ASSERT_EQ(::stat(path.constData(), &st), 0);
  EXPECT_NE(st.st_ino, before);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dialogs.pending(), 0u);
}

// A disk without room for the compacted copy: the start goes on with the
// database as it is, and the journal says why it was not compacted.
TEST_F(StartTest, CompactionSkippedForWantOfRoomIsJournaledBeforeTheStart) {
  // Reports 5 * 1024 * 1024 = 5242880 free bytes, which the journal line below shows as "5 MB".
  // The amount needed depends on the database, so just the text around it is compared.
  db::NastavVolneMiestoPreTest([](const QString&) { return qint64(5) * 1024 * 1024; });
  dialogs.answer(MsgResult::Yes).answerInput("NOCOM");
  StartAplikacie();
  // The replacement is program-wide. It is removed before the first assertion, since a failed
  // ASSERT would leave the test and carry the small disk into the tests after it.
  db::NastavVolneMiestoPreTest({});
  ASSERT_TRUE(gGlobalnaDatabaza);
  EXPECT_EQ(gGlobalnaDatabaza->Locale(), jet::kLocaleGeneral);  // not compacted
  const auto lines = journal();
  // The notice comes before the usual pair of start line and port line, which makes three rows.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(
      lines[0].text.startsWith(QString::fromUtf8("Zhustenie databázy vynechané: na disku je voľných 5 MB, treba ")))
      << lines[0].text.toStdString();
  EXPECT_TRUE(lines[0].text.endsWith(" MB"));
  EXPECT_EQ(lines[1].text, QString::fromUtf8("začiatok aplikácie"));
}

TEST_F(StartTest, LowerCaseNocomIsKeptAsStored) {
  // The spaces around the value are dropped but its case is kept: " nocom " is stored and
  // journaled as "nocom". It still counts as no port, as the one queued answer is for creating the
  // database and the port is not asked for.
  folder.write("kalvort.ini", "[MAIN]\r\nPORT= nocom \r\n");
  dialogs.answer(MsgResult::Yes);
  StartAplikacie();
  EXPECT_TRUE(iniText().contains("PORT=nocom\r\n"));
  EXPECT_EQ(journal().back().text, "PORT=nocom");
}

TEST_F(StartTest, AVoteLeftRunningIsToldOnceAtTheStartAndGoesOn) {
  folder.write("kalvort.ini", "[MAIN]\r\nPORT=NOCOM\r\nSTATUS_HLASOVACIEHO_SYSTEMU=3\r\n");
  // Yes creates the database and OK closes the notice about the running vote. The filter below
  // counts that notice, so showing it twice would fail, and the stored 3 shows that the start did
  // not stop the vote.
  dialogs.answer(MsgResult::Yes).answer(MsgResult::OK);
  StartAplikacie();
  const QStringList texts = dialogs.texts();
  EXPECT_EQ(texts.filter(QString::fromUtf8("Hlasovací systém je aktívny.")).size(), 1) << texts.join('|').toStdString();
  EXPECT_TRUE(iniText().contains("STATUS_HLASOVACIEHO_SYSTEMU=3\r\n"));
}

// The voters of a secret ballot whose erase failed, or was cut short, are
// erased at the next start, unless their vote is still running (its result
// was never taken); an erase refused again is shown and stays marked.
TEST_F(StartTest, ASecretBallotsVotersLeftUnerasedAreErasedAtTheNextStart) {
  testing_support::UlozenyStav<bool> alarmy{gZobrazitAlarmy};
  // Two voters' keys. Both go into the database, and kA also into the last records of the INI
  // file, which is why the INI check further down looks for kA alone.
  const QByteArray kA = "010203040506070f", kB = "0a0b0c0d0e0f10be";
  // Row one has no vote running, so both places are erased without a box. Row two has a running
  // vote, so both are left alone. In row three the database is erased but the INI file refuses,
  // which gives one box and leaves the INI part for another attempt.
  const struct Case {
    const char* stav;
    bool iniOdmieta;  // the INI file refuses every write
    bool databazaVymazana, iniVymazany;
    int oznamov;  // boxes about the erase
  } cases[] = {{"0", false, true, true, 0}, {"3", false, false, false, 0}, {"0", true, true, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stav) + (c.iniOdmieta ? ", the INI file refuses" : ""));
    resetProgram();
    // Hidden files are included, so no side file of the previous case's database stays behind for
    // the raw byte search at the end of this one.
    for (const QString& nazov : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
      QFile::remove(folder.file(nazov));
    vytvorDatabazu("kalvort.mdb");
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    for (const auto& [kluc, status] : {std::pair{kA, 1}, std::pair{kB, 2}})
      ASSERT_TRUE(gGlobalnaDatabaza->Execute("INSERT INTO hlasovanie (identifikator_kluca, status) VALUES (?, ?)",
                                             {QString::fromLatin1(kluc), status}));
    // Closed with the votes in it, so that the start opens the file itself and goes through its
    // own erasing.
    gGlobalnaDatabaza.reset();
    // TAJNE_HLASOVANIE_NEVYMAZANE=TRUE is the mark that an erase is still owed. It has to be gone
    // after a successful erase and still there after a refused one.
    folder.write("kalvort.ini", "[MAIN]\r\nPORT=NOCOM\r\nSTATUS_HLASOVACIEHO_SYSTEMU=" + QByteArray(c.stav) +
                                    "\r\nTAJNE_HLASOVANIE=TRUE\r\nTAJNE_HLASOVANIE_NEVYMAZANE=TRUE\r\n"
                                    "SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE=5\r\n[POSLEDNE_ZAZNAMY]\r\n5=P0012=095AB0A0" +
                                    kA + "1\r\n");
    dialogs.clear();
    // Installed after the INI file above is in place and removed right after the start. The reason
    // it returns comes back in the expected box behind the file name, as "kalvort.ini: plný disk".
    if (c.iniOdmieta) platform::SetProfileSaveFaultForTest([](const QString&) { return QStringLiteral("plný disk"); });
    // A running vote brings its own notice, and the comparison adds 1 for it. The cases therefore
    // need 0 + 0 = 0, 0 + 1 = 1 and 1 + 0 = 1 answers.
    for (int i = 0; i < c.oznamov + (c.stav[0] == '3'); ++i) dialogs.answer(MsgResult::OK);
    StartAplikacie();
    platform::SetProfileSaveFaultForTest({});
    // A refused INI write shows as a stall of storing too, with its alarm:
    // neither goes on into the next case or test.
    VynulujPoruchuUkladania();
    gZobrazitAlarmy = false;
    EXPECT_EQ(dialogs.pending(), 0u) << dialogs.texts().join('|').toStdString();
    const QStringList oznamy = dialogs.texts().filter(U("Záznam o tom, kto ako hlasoval v tajnom hlasovaní"));
    ASSERT_EQ(oznamy.size(), c.oznamov) << dialogs.texts().join('|').toStdString();
    if (c.oznamov) {
      EXPECT_EQ(oznamy[0], U("Záznam o tom, kto ako hlasoval v tajnom hlasovaní, sa nepodarilo vymazať:\r\n"
                             "kalvort.ini: plný disk\r\n"
                             "Vymazanie sa zopakuje pri ďalšom štarte programu a pred začiatkom ďalšieho hlasovania."));
    }
    // The database's files and the INI file as the start left them.
    ASSERT_TRUE(gGlobalnaDatabaza);
    // The files are searched as raw bytes, because a query would miss a deleted row whose content
    // still lies in the file. The database is closed first and files beside it with the same
    // prefix are read too. Lower case makes the hex digits match however they were written.
    gGlobalnaDatabaza->Close();
    QByteArray databaza;
    for (const QString& nazov : QDir(folder.path()).entryList({"kalvort.mdb*"}, QDir::Files | QDir::Hidden))
      databaza += folder.read(nazov).toLower();
    const QByteArray ini = folder.read("kalvort.ini").toLower();
    EXPECT_EQ(databaza.contains(kA) || databaza.contains(kB), !c.databazaVymazana);
    EXPECT_EQ(ini.contains(kA), !c.iniVymazany);
    EXPECT_EQ(iniText().contains("TAJNE_HLASOVANIE_NEVYMAZANE=TRUE"), !c.iniVymazany);
  }
}

TEST_F(StartTest, StartWithMonitoringOpensTheStationAndKeepsTheMainWindowHidden) {
  folder.write("kalvort.ini", "[MAIN]\r\nPORT=NOCOM\r\nSTARTOVAT_S_ONLINE_SLEDOVANIM=TRUE\r\nMINIMIZED=TRUE\r\n");
  dialogs.answer(MsgResult::Yes);
  StartAplikacie();
  // The unique_ptr deletes the station window when the test ends. resetProgram does not cover it,
  // so without this the window would live on into the next test.
  std::unique_ptr<QWidget> stanica(NacitaneOkno(QLatin1String("frmOnlineSledovanie")));
  ASSERT_TRUE(stanica);
  EXPECT_TRUE(stanica->isVisible());
  EXPECT_TRUE(JeOnlineSledovanieSamostatne());
  ASSERT_TRUE(HlavneOkno());
  EXPECT_FALSE(HlavneOkno()->isVisible());
  EXPECT_FALSE(PozadieOkno()->isVisible());
}

// The code a start that ends early leaves for whoever started the program.
int EndCode(const std::function<void()>& run) {
  // The run is expected to leave by exception. If it returns, the test is marked as failed and
  // gets -1, which differs from the expected code 1. An exception of another type passes through
  // to Google Test.
  try {
    run();
  } catch (const testing_support::ProgramEnded& e) {
    return e.code;
  }
  ADD_FAILURE() << "the program did not end";
  return -1;
}

TEST_F(StartTest, BlankPortAnswerEndsTheProgramAfterTheStartLine) {
  // An answer of spaces counts as blank. The database is already open and the start line written
  // when the port is asked for, so the journal has one row and no port line.
  dialogs.answer(MsgResult::Yes).answerInput("   ");
  EXPECT_EQ(EndCode(StartAplikacie), 1);  // not started: a failure for the caller
  EXPECT_EQ(end.calls(), 1);
  ASSERT_TRUE(gGlobalnaDatabaza);
  const auto lines = journal();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, QString::fromUtf8("začiatok aplikácie"));
  // The search text also matches the ends of DDS_PORT= and GSM_PORT=, so this shows that none of
  // the three port settings was written.
  EXPECT_FALSE(iniText().contains("PORT="));
}

// A database that fails its check leads to the chooser, and the one picked
// there is the program's database from then on.
TEST_F(StartTest, ADatabaseThatFailsItsCheckLeadsToTheChooserWhereAnotherOpens) {
  // Each case spoils the version of a finished database in its own way. The answers cover two
  // boxes: the one the opening raises about the version, then the start's message that the
  // database could not be opened.
  struct Case {
    const char* what;
    std::function<void(jet::Database&)> damage;
    std::vector<MsgResult> answers;  // the opening's own boxes, then start-up's message
  } cases[] = {
      {"upgrade declined",
       [](jet::Database& db) { db.SetProperty("TABLES_VERSION", "KALVORT 2.30"); },
       {MsgResult::No, MsgResult::OK}},
      {"version unreadable",
       [](jet::Database& db) { db.DeleteProperty("TABLES_VERSION"); },
       {MsgResult::OK, MsgResult::OK}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetProgram();
    dialogs.clear();
    // Both databases are made anew for each case, so the damage done in one does not reach the
    // next.
    for (const char* f : {"kalvort.mdb", "objekt.mdb"}) QFile::remove(folder.file(f));
    folder.write("kalvort.ini", "[MAIN]\r\nPORT=NOCOM\r\n");
    vytvorDatabazu("objekt.mdb");
    vytvorDatabazu("kalvort.mdb");
    {
      // Opened through the jet layer directly, not through OtvorGlobalnuDatabazu, so no box
      // appears here. The inner scope closes the file before the start needs it.
      auto db = jet::Database::OpenDatabase(folder.file("kalvort.mdb"));
      ASSERT_TRUE(db);
      c.damage(*db);
    }
    for (MsgResult a : c.answers) dialogs.answer(a);
    QStringList entries;
    ModalWindows modals;
    // Registered before the start, because StartAplikacie does not return while the chooser is
    // open. The entries are read first, since starting one of them ends the choice.
    modals.then([&](QWidget* w) {
      entries = texty(w);
      spusti(w, "objekt");
    });
    StartAplikacie();
    EXPECT_EQ(modals.shown(), QStringList({"frmVolbaDatabazy"}));
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_GE(dialogs.shown().size(), 2u);
    EXPECT_TRUE(dialogs.shown().back().text.startsWith(QString::fromUtf8("Nebolo možné otvoriť globálnu databázu\r\n") +
                                                       folder.file("kalvort.mdb") + "\r\n"));
    // Entries are shown without the extension, and the database that failed its check is still on
    // offer.
    EXPECT_EQ(entries, QStringList({"kalvort", "objekt"}));
    ASSERT_TRUE(gGlobalnaDatabaza);
    EXPECT_EQ(gGlobalnaDatabaza->Name(), folder.file("objekt.mdb"));
    EXPECT_EQ(journal().front().text, QString::fromUtf8("začiatok aplikácie"));
    EXPECT_TRUE(iniText().contains("POSLEDNA_DATABAZA=objekt.mdb\r\n"));
    ASSERT_TRUE(HlavneOkno());
    EXPECT_TRUE(HlavneOkno()->isVisible());
  }
}

TEST_F(StartTest, DeclinedDatabaseAndAChooserLeftEmptyEndTheProgram) {
  // No declines creating the database and OK closes the message that follows. The chooser is then
  // left by cmdNaspat with nothing picked. There is no third box, so the port question is not
  // reached.
  dialogs.answer(MsgResult::No).answer(MsgResult::OK);
  ModalWindows modals;
  modals.then([](QWidget* w) { w->findChild<QPushButton*>("cmdNaspat")->click(); });
  EXPECT_EQ(EndCode(StartAplikacie), 1);  // no database: a failed start
  EXPECT_EQ(modals.shown(), QStringList({"frmVolbaDatabazy"}));
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_TRUE(dialogs.shown()[1].text.startsWith(QString::fromUtf8("Nebolo možné otvoriť globálnu databázu\r\n")));
  EXPECT_EQ(dialogs.shown()[1].icon, platform::MsgIcon::Exclamation);
  EXPECT_FALSE(QFile::exists(folder.file("kalvort.ini")));
  EXPECT_FALSE(gGlobalnaDatabaza);
}

TEST_F(StartTest, ChooserFirstWhenAsked) {
  // The word "ano" switches the chooser on here, whereas CitajBoolSlovoAleboCislo, tested at the
  // end, reads the same word as false.
  folder.write("kalvort.ini", "[MAIN]\r\nSTARTOVAT_S_VOLBOU_DB=ano\r\nPORT=NOCOM\r\n");
  // A folder whose name ends in .MDB, not a database. The chooser shows it as " >ARCHIV<", and
  // starting that entry opens the folder in the same window, where the second step finds rok2004.
  QDir(folder.path()).mkpath("ARCHIV.MDB");
  vytvorDatabazu("ARCHIV.MDB/rok2004.mdb");
  ModalWindows modals;
  modals.then([&](QWidget* w) {
    spusti(w, " >ARCHIV<");
    spusti(w, "rok2004");
  });
  StartAplikacie();
  // The default database is neither opened nor offered for creation.
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_FALSE(QFile::exists(folder.file("kalvort.mdb")));
  ASSERT_TRUE(gGlobalnaDatabaza);
  EXPECT_EQ(gGlobalnaDatabaza->Name(), folder.file("ARCHIV.MDB/rok2004.mdb"));
  EXPECT_EQ(gGlobalnaDatabaza->Locale(), jet::kLocaleCzech);  // compacted
  // The INI file keeps the path relative to the program folder and with a backslash, while the
  // open database reports it with forward slashes.
  EXPECT_TRUE(iniText().contains("POSLEDNA_DATABAZA=ARCHIV.MDB\\rok2004.mdb\r\n"));
}

TEST_F(StartTest, WithTheSimulatedBusThePortLineIsWrittenAndRecordsArePolled) {
  // A database that knows one lock, closed again before the start.
  gIniSubor.setFileName(folder.file("kalvort.ini"));
  dialogs.answer(MsgResult::Yes);
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  ASSERT_TRUE(gGlobalnaDatabaza->Execute(
      "INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, komm_ok) VALUES (3, 1, True)"));
  gGlobalnaDatabaza.reset();
  // Drops the box that came from building the database here, so the check for no boxes after the
  // start speaks of the start alone.
  dialogs.clear();

  bussim::BusSimulator sim;
  const QString line = sim.StartPty();
  ASSERT_FALSE(line.isEmpty());
  // Address 3 and type 1 are the same as in the row inserted into zariadenia above, so the
  // simulated lock is the one the database knows.
  sim.AddDevice(3, 1);
  const QDateTime when(QDate(2026, 1, 14), QTime(8, 30, 0));
  sim.AddEvent(3, when, "0123456789ABCDEF", '1');
  folder.write("kalvort.ini", "[MAIN]\r\nPORT=" + line.toLatin1() + "\r\n");
  VynulujVypytovanie();

  StartAplikacie();
  EXPECT_TRUE(dialogs.shown().empty());
  ASSERT_TRUE(gKomunikacnyPort);
  const auto lines = journal();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, line + " 9600bps DebugFileOn=False");

  // The main loop runs the polling until the lock's record is stored.
  int stored = 0;
  // At most 100 rounds of 50 ms, about 5 seconds. QTest::qWait keeps the event loop running, which
  // the polling depends on; a plain sleep would stop it. The key was sent in capitals and is
  // looked up in lower case, the form in which it is stored.
  for (int i = 0; i < 100 && stored == 0; ++i) {
    QTest::qWait(50);
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        "SELECT COUNT(*) FROM udalosti_s_klucami WHERE sietova_adresa = 3 AND identifikator_kluca = ?",
        {QStringLiteral("0123456789abcdef")});
    stored = rs ? rs->Fields(0).toInt() : 0;
  }
  EXPECT_EQ(stored, 1);
  ResetujKomunikaciu();
}

TEST_F(StartTest, IntercomAndGsmPortsThatFailSwitchTheirFunctionOff) {
  folder.write("kalvort.ini",
               "[MAIN]\r\nPORT=NOCOM\r\nPOVOLIT_DDS=ano\r\nDDS_PORT= COM97 \r\nPOVOLIT_GSM=Y\r\nGSM_PORT=COM98\r\n"
               "MINIMIZED=TRUE\r\n");
  // One answer creates the database and the two OKs close the failures, intercom first and GSM
  // second.
  dialogs.answer(MsgResult::Yes).answer(MsgResult::OK).answer(MsgResult::OK);
  StartAplikacie();
  ASSERT_EQ(dialogs.shown().size(), 3u);
  EXPECT_EQ(dialogs.shown()[1].text, QString::fromUtf8("Nebolo možné otvoriť komunikačný port na DDS\r\nCOM97\r\n"
                                                       "Aplikácia nebude podporovať túto funkcionalitu."));
  EXPECT_EQ(dialogs.shown()[2].text, QString::fromUtf8("Nebolo možné otvoriť komunikačný port na gsm\r\nCOM98\r\n"
                                                       "Aplikácia nebude podporovať túto funkcionalitu."));
  for (const auto& box : dialogs.shown()) EXPECT_EQ(box.icon, platform::MsgIcon::Exclamation);
  EXPECT_FALSE(gDDSPort);
  EXPECT_FALSE(gGSMPort);
  ASSERT_TRUE(gGSMModem);
  // The modem object exists even when its port failed. Code that uses it has to check CommPort()
  // for null, not just gGSMModem.
  EXPECT_EQ(gGSMModem->CommPort(), nullptr);  // bound, to no port
  const QString ini = iniText();
  // The values are written back in a uniform shape: "ano" and "Y" become TRUE and " COM97 " loses
  // its spaces. The switches stay TRUE although both functions are off for this run, so the
  // setting itself is not lost through a failed port.
  for (const char* line : {"POVOLIT_DDS=TRUE\r\n", "DDS_PORT=COM97\r\n", "POVOLIT_GSM=TRUE\r\n", "GSM_PORT=COM98\r\n"})
    EXPECT_TRUE(ini.contains(line)) << line;
  EXPECT_TRUE(HlavneOkno()->isMinimized());
}

// A tunnel whose gateway is gone is a port that does not open: the bus port
// is asked for again and the intercom and GSM functions stay off, where the
// start used to end before the question, at every start.
TEST_F(StartTest, GatewaysThatCannotBeReachedAreTreatedAsPortsThatFail) {
  // Listening on port 0 makes the system pick a free port. Once the number is read the listener is
  // closed, which leaves an address where nothing answers.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  const QString gone = QStringLiteral("TCPIP127.0.0.1:%1").arg(port);
  probe.close();
  folder.write("kalvort.ini", ("[MAIN]\r\nPORT=" + gone + "\r\nPOVOLIT_DDS=TRUE\r\nDDS_PORT=" + gone +
                               "\r\nPOVOLIT_GSM=TRUE\r\nGSM_PORT=" + gone + "\r\n")
                                  .toLatin1());
  dialogs.answer(MsgResult::Yes).answerInput(" nocom ").answer(MsgResult::OK).answer(MsgResult::OK);
  StartAplikacie();
  EXPECT_EQ(end.calls(), 0);
  EXPECT_EQ(dialogs.pending(), 0u);
  ASSERT_EQ(dialogs.shown().size(), 4u);
  const auto& question = dialogs.shown()[1];
  EXPECT_EQ(question.defaultText, gone);
  // The question has three lines: the port that failed, the reason and the request for another
  // name. The reason is compared up to its opening bracket, as the detail behind it comes from the
  // failed connection.
  const QStringList prompt = question.text.split(QStringLiteral("\r\n"));
  ASSERT_EQ(prompt.size(), 3);
  EXPECT_EQ(prompt[0], U("Nie je možné inicializovať komunikačný port:") + gone);
  EXPECT_TRUE(prompt[1].startsWith(U("Brána TCP/IP 127.0.0.1:%1 nie je dostupná (").arg(port)))
      << prompt[1].toStdString();
  EXPECT_EQ(prompt[2], U("Zadajte názov iného komunikacného portu"));
  for (const auto& [box, what] : {std::pair{2, "DDS"}, std::pair{3, "gsm"}})
    EXPECT_EQ(dialogs.shown()[size_t(box)].text,
              U("Nebolo možné otvoriť komunikačný port na %1\r\n%2\r\nAplikácia nebude podporovať túto funkcionalitu.")
                  .arg(QLatin1String(what), gone));

  EXPECT_FALSE(gKomunikacnyPort);
  EXPECT_FALSE(gDDSPort);
  EXPECT_FALSE(gGSMPort);
  const QString ini = iniText();
  EXPECT_TRUE(ini.contains("PORT=nocom\r\n"));
  EXPECT_TRUE(ini.contains("DDS_PORT=" + gone + "\r\n"));
  const auto lines = journal();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, U("začiatok aplikácie"));
  EXPECT_EQ(lines[1].text, "PORT=nocom");
  ASSERT_TRUE(HlavneOkno());
  EXPECT_TRUE(HlavneOkno()->isVisible());
}

// A gateway lost while the program runs ends it; the box says what the next
// start does with that port while the gateway stays gone, as the start
// handles a port that does not open: it asks for another bus port, but goes
// on without the intercom or the GSM modem. The same whether the port was
// opened by the start or moved to the gateway later.
TEST_F(StartTest, ALostGatewaySaysWhatTheNextStartDoesWithItsPort) {
  // The bus port has no switch of its own, so its povolenie is null and no switch line is written
  // for it. dalsiStart is the end of the expected box, the part that differs from port to port.
  const struct {
    Linka linka;
    const char* kluc;
    const char* povolenie;  // the function's switch in [MAIN]
    const char* dalsiStart;
  } cases[] = {
      {Linka::Zbernica, "PORT", nullptr,
       "aplikácia sa pri ďalšom štarte opýta na iný komunikačný port (NOCOM: bez komunikácie so zariadeniami)."},
      {Linka::DDS, "DDS_PORT", "POVOLIT_DDS",
       "aplikácia pri ďalšom štarte nebude môcť otvoriť komunikačný port na DDS a nebude podporovať túto "
       "funkcionalitu."},
      {Linka::GSM, "GSM_PORT", "POVOLIT_GSM",
       "aplikácia pri ďalšom štarte nebude môcť otvoriť komunikačný port na GSM a nebude podporovať túto "
       "funkcionalitu."},
  };
  // One database serves all six rounds, two ways of opening times three ports, so no round has to
  // answer the creation question.
  vytvorDatabazu("kalvort.mdb");
  // Each case ends the program once. The count is taken right after each
  // case's end, so an end beyond it, even one between two cases, shows in
  // the next case's count.
  int koncov = 0;
  for (const bool zmenou : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.kluc) + (zmenou ? ", moved to the gateway" : ", opened by the start"));
      resetProgram();
      dialogs.clear();
      bussim::BusSimulator brana;
      const int port = brana.StartTcp();
      ASSERT_GT(port, 0);
      const QByteArray nazov = "TCPIP127.0.0.1:" + QByteArray::number(port);
      // Without the gateway, the start opens no port at all.
      QByteArray ini = "[MAIN]\r\nMINIMIZED=TRUE\r\n";
      // The bus port is left out just where the case itself supplies it. With DDS opened by the
      // start the file gets PORT=NOCOM, DDS_PORT with the gateway and POVOLIT_DDS=TRUE; in a round
      // that moves the port later it gets PORT=NOCOM alone.
      if (zmenou || c.linka != Linka::Zbernica) ini += "PORT=NOCOM\r\n";
      if (!zmenou) ini += QByteArray(c.kluc) + '=' + nazov + "\r\n";
      if (!zmenou && c.povolenie) ini += QByteArray(c.povolenie) + "=TRUE\r\n";
      folder.write("kalvort.ini", ini);
      StartAplikacie();
      if (zmenou) {
        dialogs.answerInput(QString::fromLatin1(nazov));
        ASSERT_TRUE(ZmenPort(c.linka));
      }
      // The start shows no box and moving a port shows one, the question for its name, so the flag
      // itself is the expected count: 0 or 1.
      ASSERT_EQ(dialogs.shown().size(), size_t(zmenou)) << dialogs.shown()[0].text.toStdString();
      dialogs.clear();
      dialogs.answer(MsgResult::OK);
      brana.DropTcpClient();
      // The loss is noticed while events are processed, not inside a call made here. The test
      // therefore waits up to 30 seconds for the counter to pass the ends of earlier rounds,
      // instead of using EndCode.
      ASSERT_TRUE(QTest::qWaitFor([&] { return end.calls() > koncov; }, 30000));
      EXPECT_EQ(end.calls(), koncov + 1);
      koncov = end.calls();
      ASSERT_EQ(dialogs.shown().size(), 1u);
      EXPECT_EQ(dialogs.shown()[0].text, U("Spojenie s bránou TCP/IP 127.0.0.1:%1 bolo ukončené.\r\n"
                                           "Aplikácia sa teraz ukončí.\r\n"
                                           "Spustite bránu znova a potom aplikáciu. Ak brána zostane nedostupná, ")
                                                 .arg(port) +
                                             U(c.dalsiStart));
      EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Critical);
    }
  }
}

TEST_F(StartTest, IntercomOnTheSimulatedLineOpens) {
  bussim::BusSimulator sim;
  const QString line = sim.StartPty();
  ASSERT_FALSE(line.isEmpty());
  folder.write("kalvort.ini", "[MAIN]\r\nPORT=NOCOM\r\nPOVOLIT_DDS=TRUE\r\nDDS_PORT=" + line.toLatin1() + "\r\n");
  dialogs.answer(MsgResult::Yes);
  StartAplikacie();
  EXPECT_EQ(dialogs.shown().size(), 1u);
  ASSERT_TRUE(gDDSPort);
  EXPECT_TRUE(gDDSPort->Opened());
  EXPECT_FALSE(gGSMPort);
  HlavneOkno()->AktualizujStav();
  // isHidden() tells whether the widget itself was hidden. isVisible() would also depend on its
  // parents being shown.
  EXPECT_FALSE(HlavneOkno()->findChild<QWidget*>("cmdZoznamDDS")->isHidden());
  EXPECT_TRUE(HlavneOkno()->findChild<QWidget*>("lblDDSPortNeotvoreny")->isHidden());
}

// Started with the intercom on a type-1 module: the start brings the module
// online, and the main window's intercom timer records its events.
TEST_F(StartTest, IntercomEventsAreRecordedFromTheStart) {
  ddssim::DdsSimulator sim;
  sim.SetType(1);
  const QString line = sim.StartPty();
  ASSERT_FALSE(line.isEmpty());
  folder.write("kalvort.ini",
               "[MAIN]\r\nPORT=NOCOM\r\nPOVOLIT_DDS=TRUE\r\nTYP_DDS=1\r\nDDS_PORT=" + line.toLatin1() + "\r\n");
  dialogs.answer(MsgResult::Yes);
  StartAplikacie();
  ASSERT_TRUE(gDDSPort);
  EXPECT_TRUE(gDDSPort->Opened());
  // The order matters: the module is given the time before it is set online.
  ASSERT_GE(sim.Commands().size(), 2u);
  EXPECT_EQ(sim.Commands()[0].code, ddssim::kSetTime);
  EXPECT_EQ(sim.Commands()[1].code, ddssim::kSetOnline);
  HlavneOkno()->AktualizujStav();
  // Code 10 is the 0x0A of the event sent next, which ties that event to the list of codes to be
  // recorded.
  ASSERT_TRUE(gGlobalnaDatabaza->Execute("INSERT INTO dds_kody_na_zaznamenanie (kod_dds) VALUES (10)"));
  sim.SendEvent({3, 4096 + 8, 0x0A, 0, QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7))});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sim.Answers().isEmpty(); }, 5000));
  // One byte, so the event was answered once. The row is read right after this without more
  // waiting, so it has to be stored by then.
  EXPECT_EQ(sim.Answers(), QByteArray(1, 0x55));
  auto rs = gGlobalnaDatabaza->OpenRecordset("SELECT identifikator_kluca, datumcas FROM udalosti_s_klucami", {},
                                             jet::RecordsetType::Snapshot);
  ASSERT_TRUE(rs && !rs->Eof());
  // The key is built from the event's numbers: 4096 + 8 is 0x1008 and appears low byte first as
  // 0810, followed by 0a for the code.
  EXPECT_EQ(rs->Fields(0).toString(), "D100030008100a00");
  EXPECT_EQ(rs->Fields(1).toDateTime(), QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
  // The simulator is destroyed at the end of this body, while the main window lives on until
  // TearDown, so this call has to come before the body ends.
  HlavneOkno()->ZastavCasovace();
}

TEST_F(StartTest, LastDatabaseOutsideTheProgramFolderCountsAsEmpty) {
  // Backslashes become slashes, and a path that stays inside the folder is kept. A leading slash,
  // a drive letter, a server name or a climb above the folder gives an empty string:
  // "data/../../x.mdb" goes down one level and up two, so it ends outside.
  struct Case {
    const char* stored;
    const char* result;
  } cases[] = {{"", ""},         {"data/x.mdb", "data/x.mdb"}, {"a\\b.mdb", "a/b.mdb"}, {"/etc/x.mdb", ""},
               {"../x.mdb", ""}, {"data/../../x.mdb", ""},     {"C:\\x.mdb", ""},       {"\\\\server\\x.mdb", ""}};
  for (const auto& c : cases) EXPECT_EQ(BezpecnaRelativnaCesta(c.stored), c.result) << c.stored;
}

TEST_F(StartTest, DebugFileSwitchReadsWordsAndNumbers) {
  // TRUE counts in either case shown, and so do 1 and -1. Words it does not know, "ano" among
  // them, and empty text read as off and raise no error.
  struct Case {
    const char* text;
    bool on;
  } cases[] = {{"TRUE", true}, {"true", true}, {"-1", true}, {"1", true}, {"FALSE", false},
               {"0", false},   {"ano", false}, {"", false},  {"x", false}};
  for (const auto& c : cases) EXPECT_EQ(CitajBoolSlovoAleboCislo(c.text), c.on) << c.text;
}

}  // namespace
