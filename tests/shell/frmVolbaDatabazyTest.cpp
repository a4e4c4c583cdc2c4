/*
 * Drives the database chooser through its own widgets, on real files in a temporary program
 * folder. SetUp() builds the folder tree and leaves no database open; a test then sets the ini
 * file, queues the answers to the boxes it expects and works the window through okno(), vyber()
 * and klik(). The results are read from the list, the ini file, gGlobalnaDatabaza and the files on
 * the disk. The window is made by the first call of okno(), so whatever it should find at its
 * opening has to be in place before that.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "link/PosliPrikaz.h"
#include "link/Vypytovanie.h"
#include "platform/jet/Jet.h"
#include "shell/frmVolbaDatabazy.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

// Readable QString values in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using platform::MsgIcon;
using platform::MsgResult;

const QString kCrLf = QStringLiteral("\r\n");

// Real databases (objekt, ARCHIV/rok2004, kalvort), a file that is not one
// (zeta), a nested folder with nothing in it (ARCHIV/2005), an empty folder
// (beta).
class frmVolbaDatabazyTest : public ::testing::Test {
 protected:
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs dialogs;
  testing_support::UlozenyStav<QString, CVexIni, std::unique_ptr<jet::Database>, int> stav{
      gAdresarAplikacie, gIniSubor, gGlobalnaDatabaza, gPocitadloKomunikacie};
  std::unique_ptr<frmVolbaDatabazy> w;
  QString program;

  void SetUp() override {
    program = folder.path() + '/';
    gAdresarAplikacie = program;
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    // Answers the question whether to create kalvort.mdb, which does not exist yet.
    dialogs.answer(MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    // Closes the new database before its file is copied, and lets each test begin with none open.
    gGlobalnaDatabaza.reset();
    dialogs.clear();
    // Folders of the chooser carry the .MDB ending too: ARCHIV.MDB is listed as >ARCHIV<, its
    // subfolder 2005.MDB as >2005<.
    QDir(program).mkpath("ARCHIV.MDB/2005.MDB");
    QDir(program).mkpath("beta.MDB");
    for (const char* kopia : {"objekt.mdb", "ARCHIV.MDB/rok2004.mdb"})
      ASSERT_TRUE(QFile::copy(folder.file("kalvort.mdb"), folder.file(kopia)));
    folder.write("zeta.mdb", "not a database");
  }
  void TearDown() override {
    w.reset();
    // An answer left in the queue means that an expected box never came.
    EXPECT_EQ(dialogs.pending(), 0u);
  }
  // Makes and shows the window at the first call and hands out the same one afterwards, also once
  // it is closed, so result() can still be read. A test that wants a second window resets w first.
  frmVolbaDatabazy& okno() {
    if (!w) {
      w = std::make_unique<frmVolbaDatabazy>();
      w->show();
    }
    return *w;
  }
  QListWidget* zoznam() { return okno().findChild<QListWidget*>("lstZoznamSuborov"); }
  QStringList texty() {
    QStringList out;
    for (int i = 0; i < zoznam()->count(); ++i) out << zoznam()->item(i)->text();
    return out;
  }
  QString vybrana() {
    const auto items = zoznam()->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
  }
  // Where the entry of that text is drawn in the list.
  QPoint stred(const QString& text) {
    const auto items = zoznam()->findItems(text, Qt::MatchExactly);
    EXPECT_EQ(items.size(), 1) << text.toStdString();
    // The list may have just been refilled; laying it out now gives rectangles that fit the
    // present entries.
    zoznam()->doItemsLayout();
    return items.isEmpty() ? QPoint() : zoznam()->visualItemRect(items.first()).center();
  }
  // Clicks the entry as a user would; the click goes to the viewport, which is the widget of a
  // scroll area that takes the mouse. A failed ASSERT here leaves only this helper, and the test
  // goes on.
  void vyber(const QString& text) {
    QTest::mouseClick(zoznam()->viewport(), Qt::LeftButton, {}, stred(text));
    ASSERT_EQ(vybrana(), text);
  }
  void klik(const char* name) { QTest::mouseClick(okno().findChild<QPushButton*>(name), Qt::LeftButton); }
  QString adresar() { return okno().findChild<QLineEdit*>("txtAdresar")->text(); }
};

TEST_F(frmVolbaDatabazyTest, OpensAtTheLastDatabaseAndWalksTheFolders) {
  gIniSubor.setIniString("MAIN", "POSLEDNA_DATABAZA", "ARCHIV.MDB\\rok2004.mdb");
  EXPECT_EQ(okno().windowTitle(), QString::fromUtf8("Voľba databázy"));
  EXPECT_EQ(gPocitadloKomunikacie, 1);  // polling paused while open
  // The path is shown relative to the program folder and without the .MDB endings: ARCHIV.MDB/
  // reads ARCHIV/.
  EXPECT_EQ(adresar(), "ARCHIV/");
  EXPECT_EQ(texty(), QStringList({QString::fromUtf8("  ..o adresár vyššie.."), " >2005<", "rok2004"}));
  EXPECT_EQ(vybrana(), "rok2004");

  // Start with nothing selected does nothing; on the parent it goes up.
  vyber(QString::fromUtf8("  ..o adresár vyššie.."));
  klik("cmdStartovat");
  EXPECT_EQ(adresar(), QString::fromUtf8("Hlavný adresár"));
  // Folders come before databases, and the parent entry is missing because this is the top. zeta
  // is listed although its content is no database; that shows only when it is started.
  EXPECT_EQ(texty(), QStringList({" >ARCHIV<", " >BETA<", "kalvort", "objekt", "zeta"}));
  EXPECT_EQ(vybrana(), "");
  klik("cmdStartovat");
  EXPECT_EQ(adresar(), QString::fromUtf8("Hlavný adresár"));

  // Enter in the list starts the selected entry; a double-click too.
  vyber(" >ARCHIV<");
  QTest::keyClick(zoznam(), Qt::Key_Return);
  EXPECT_EQ(okno().AktualnyAdresar(), program + "ARCHIV.MDB/");
  QTest::mouseClick(zoznam()->viewport(), Qt::LeftButton, {}, stred(" >2005<"));  // the first click of two
  QTest::mouseDClick(zoznam()->viewport(), Qt::LeftButton, {}, stred(" >2005<"));
  EXPECT_EQ(adresar(), "ARCHIV/2005/");
  EXPECT_EQ(texty(), QStringList({QString::fromUtf8("  ..o adresár vyššie..")}));

  QTest::keyClick(&okno(), Qt::Key_Escape);
  EXPECT_EQ(okno().result(), QDialog::Rejected);
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  EXPECT_FALSE(gGlobalnaDatabaza);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(frmVolbaDatabazyTest, StartRemembersTheDatabaseOnlyWhenItOpened) {
  gIniSubor.setIniString("MAIN", "POSLEDNA_DATABAZA", "objekt.mdb");
  EXPECT_EQ(vybrana(), "objekt");
  vyber("zeta");
  dialogs.answer(MsgResult::OK).answer(MsgResult::OK);
  klik("cmdStartovat");
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_TRUE(dialogs.shown()[1].text.startsWith(QString::fromUtf8("Nebolo možné otvoriť globálnu databázu\r\n")));
  EXPECT_EQ(dialogs.shown()[1].icon, MsgIcon::Exclamation);
  // The entry is written only after a successful opening, so the failed zeta has not replaced
  // objekt.mdb.
  EXPECT_EQ(gIniSubor.IniString("MAIN", "POSLEDNA_DATABAZA"), "objekt.mdb");
  EXPECT_TRUE(okno().isVisible());

  vyber(" >ARCHIV<");
  klik("cmdStartovat");
  vyber("rok2004");
  klik("cmdStartovat");
  EXPECT_EQ(okno().result(), QDialog::Accepted);
  ASSERT_TRUE(gGlobalnaDatabaza);
  EXPECT_EQ(gGlobalnaDatabaza->Name(), program + "ARCHIV.MDB/rok2004.mdb");
  EXPECT_EQ(gGlobalnaDatabaza->Locale(), jet::kLocaleCzech);  // compacted
  // The ini file keeps the path relative to the program folder and with a backslash, while Name()
  // is the full path with slashes.
  EXPECT_EQ(gIniSubor.IniString("MAIN", "POSLEDNA_DATABAZA"), "ARCHIV.MDB\\rok2004.mdb");
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

// The polling's pointers on the disk count the records of the database in
// use before the choice: the one open, or at a start the one the last run
// used. Choosing another one forgets them for it; choosing that one again,
// or leaving without a choice, keeps them, and so does choosing another and
// then that one (what a power cut left to read again is read into it). The
// database is the file, whatever
// path leads to it: the program folder reached through a symbolic link holds
// the same databases.
TEST_F(frmVolbaDatabazyTest, AnotherDatabaseForgetsThePollingsPointersOnTheDisk) {
  QTemporaryDir odkazy;
  ASSERT_TRUE(odkazy.isValid());
  const QString odkaz = odkazy.path() + "/program";
  ASSERT_TRUE(QFile::link(folder.path(), odkaz));
  const struct {
    const char* name;
    const char* otvorena;  // open when the chooser opens
    const char* zvolena;   // started, or nothing: the chooser is left
    bool zostanu;
    bool cezOdkaz = false;  // the program folder reached through the link, the open database not
    const char* potom = nullptr;  // started in the chooser opened next
  } pripady[] = {
      {"at a start, the last run's one", nullptr, "objekt", true},
      {"at a start, another one", nullptr, "kalvort", false},
      {"while running, the open one", "kalvort.mdb", "kalvort", true},
      {"while running, the open one through a link to the program folder", "kalvort.mdb", "kalvort", true, true},
      {"while running, another one", "kalvort.mdb", "objekt", false},
      {"left without a choice", "kalvort.mdb", nullptr, true},
      {"while running, another one, then the first again", "kalvort.mdb", "objekt", true, false, "kalvort"},
      {"at a start, another one, then the last run's one", nullptr, "kalvort", true, false, "objekt"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.name);
    // The window goes first, then the database, so no case inherits the choice or the open file of
    // the one before.
    w.reset();
    gGlobalnaDatabaza.reset();
    gAdresarAplikacie = p.cezOdkaz ? odkaz + '/' : program;
    // The same last database in every case shows that an open one outweighs it: with kalvort.mdb
    // open, choosing kalvort keeps the pointers although the ini file names objekt, and choosing
    // objekt drops them although it is the one named here.
    gIniSubor.setIniString("MAIN", "POSLEDNA_DATABAZA", "objekt.mdb");
    if (p.otvorena) {
      // Opened by the direct path even when the chooser reaches the folder through the link, so
      // the two paths differ for one file.
      ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file(p.otvorena), nullptr));
    }
    ZahodOdlozeneUkazovatele();
    gIniSubor.DeleteSection("UKAZOVATELE_NA_DISKU");
    gIniSubor.setIniString("UKAZOVATELE_NA_DISKU", "5", "10");
    okno();
    if (p.zvolena) {
      vyber(p.zvolena);
      klik("cmdStartovat");
      EXPECT_EQ(okno().result(), QDialog::Accepted);
    } else {
      klik("cmdNaspat");
    }
    if (p.potom) {
      // Without the reset okno() would hand back the closed window. The second choice has to bring
      // the pointer back: kalvort open, objekt chosen, then kalvort again ends with 10.
      w.reset();
      okno();
      vyber(p.potom);
      klik("cmdStartovat");
      EXPECT_EQ(okno().result(), QDialog::Accepted);
    }
    EXPECT_EQ(UkazovatelNaDiskuVSubore(5), p.zostanu ? std::optional<int>(10) : std::nullopt);
  }
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(frmVolbaDatabazyTest, NewDatabaseIsCreatedOpenedAndNamedButNotRemembered) {
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  gIniSubor.setIniString("MAIN", "POSLEDNA_DATABAZA", "kalvort.mdb");
  okno();
  // Each refusal asks for the name again, which gives nine boxes: input and error for a.b, input
  // and error for OBJEKT, input, question and error for the test answered No, then input and
  // question for the test answered Yes.
  dialogs.answerInput("a.b").answer(MsgResult::OK);
  // objekt.mdb exists, so the name is compared without its outer spaces and without regard to
  // case.
  dialogs.answerInput(" OBJEKT ").answer(MsgResult::OK);
  dialogs.answerInput("test").answer(MsgResult::No).answer(MsgResult::OK);
  dialogs.answerInput("test").answer(MsgResult::Yes);
  klik("cmdVytvoritNovuDatabazu");
  const auto& b = dialogs.shown();
  ASSERT_EQ(b.size(), 9u);
  EXPECT_EQ(b[0].text, QString::fromUtf8("Zadajte názov novej databázy"));
  EXPECT_EQ(b[0].defaultText, "");
  EXPECT_EQ(b[1].text, QString::fromUtf8("Nekorektný názov súboru"));
  EXPECT_EQ(b[2].defaultText, "a.b");
  EXPECT_EQ(b[3].text, QString::fromUtf8("Databáza alebo adresár s názvom OBJEKT už existuje"));
  EXPECT_EQ(b[5].text, QString::fromUtf8("Neexistuje globálna databáza\r\n") + program + "test.mdb" +
                           QString::fromUtf8("\r\nželáte si ju vytvoriť?"));
  EXPECT_EQ(b[6].text, QString::fromUtf8("Nebolo možné otvoriť globálnu databázu\r\n"));
  EXPECT_EQ(b[7].defaultText, "test");
  for (size_t i : {1u, 3u, 6u}) EXPECT_EQ(b[i].icon, MsgIcon::Exclamation);

  ASSERT_TRUE(gGlobalnaDatabaza);
  EXPECT_EQ(gGlobalnaDatabaza->Name(), program + "test.mdb");
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty("NAZOV_SIETE"), "test");
  EXPECT_EQ(vybrana(), "test");
  EXPECT_TRUE(okno().isVisible());
  // Creating a database opens it but leaves the ini entry alone; the start button is what writes
  // it.
  EXPECT_EQ(gIniSubor.IniString("MAIN", "POSLEDNA_DATABAZA"), "kalvort.mdb");
  // The database that existed was not touched.
  auto objekt = jet::Database::OpenDatabase(folder.file("objekt.mdb"));
  ASSERT_TRUE(objekt);
  // The single space is what the database created in SetUp() was given; objekt.mdb is a copy of
  // that file.
  EXPECT_EQ(objekt->GetProperty("NAZOV_SIETE"), " ");
}

TEST_F(frmVolbaDatabazyTest, NewFolderIsEnteredEmpty) {
  gIniSubor.setIniString("MAIN", "POSLEDNA_DATABAZA", "ARCHIV.MDB\\rok2004.mdb");
  okno();
  // The dot makes x.y invalid, 2005 is there since SetUp(), and 2006 goes through: five boxes,
  // with the refused 2005 offered in the last input.
  dialogs.answerInput("x.y").answer(MsgResult::OK);
  dialogs.answerInput("2005").answer(MsgResult::OK);
  dialogs.answerInput("2006");
  klik("cmdVytvoritNovyAdresar");
  const auto& b = dialogs.shown();
  ASSERT_EQ(b.size(), 5u);
  EXPECT_EQ(b[0].text, QString::fromUtf8("Zadajte názov adresára"));
  EXPECT_EQ(b[1].text, QString::fromUtf8("Nekorektný názov adresára"));
  EXPECT_EQ(b[3].text, QString::fromUtf8("Nebolo možné vytvoriť adresár\r\n") + program + "ARCHIV.MDB/2005.MDB");
  EXPECT_EQ(b[4].defaultText, "2005");
  EXPECT_EQ(adresar(), "ARCHIV/2006/");
  EXPECT_EQ(texty(), QStringList({QString::fromUtf8("  ..o adresár vyššie..")}));
  EXPECT_TRUE(QFileInfo(program + "ARCHIV.MDB/2006.MDB").isDir());

  dialogs.clear();
  // A blank name leaves the chooser where it is. An error box would fail the test, since no answer
  // is queued for it.
  dialogs.answerInput("   ");
  klik("cmdVytvoritNovyAdresar");
  EXPECT_EQ(adresar(), "ARCHIV/2006/");
}

TEST_F(frmVolbaDatabazyTest, RenameOffersTheNameAndRefusesTheOpenDatabase) {
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  okno();
  klik("cmdPremenovat");  // nothing selected
  EXPECT_TRUE(dialogs.shown().empty());

  vyber(" >BETA<");
  dialogs.answerInput("XYZ");
  klik("cmdPremenovat");
  EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8("Zadajte nový názov"));
  // The marks around a folder belong to the list only and are not offered as part of the name.
  EXPECT_EQ(dialogs.shown()[0].defaultText, "BETA");
  EXPECT_EQ(vybrana(), " >XYZ<");
  EXPECT_TRUE(QFileInfo(program + "XYZ.mdb").isDir());

  dialogs.clear();
  vyber("kalvort");
  // The refused rename asks again with the typed name, so the loop has to be ended by a cancelled
  // input.
  dialogs.answerInput("nova").answer(MsgResult::OK).cancelInput();
  klik("cmdPremenovat");
  ASSERT_EQ(dialogs.shown().size(), 3u);
  EXPECT_EQ(dialogs.shown()[0].defaultText, "kalvort");
  EXPECT_EQ(dialogs.shown()[1].text, QString::fromUtf8("Nebolo možné zmeniť") + kCrLf + program + "kalvort.mdb" +
                                         kCrLf + "na" + kCrLf + program + "nova.mdb" + kCrLf + kCrLf +
                                         "Permission denied: the database is open");
  EXPECT_EQ(dialogs.shown()[2].defaultText, "nova");
  EXPECT_TRUE(QFile::exists(program + "kalvort.mdb"));
  EXPECT_TRUE(gGlobalnaDatabaza->IsOpen());
}

TEST_F(frmVolbaDatabazyTest, DeleteAsksFirstAndRemovesOnlyWhatMayGo) {
  okno();
  vyber(" >ARCHIV<");
  dialogs.answer(MsgResult::Yes).answer(MsgResult::OK);
  klik("cmdVymazat");
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8("Želáte si vymazať\r\nARCHIV"));
  EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Question);
  EXPECT_EQ(dialogs.shown()[0].defaultButton, 1);
  EXPECT_EQ(dialogs.shown()[1].text, QString::fromUtf8("Nebolo možné vymazať\r\n") + program +
                                         "ARCHIV.MDB\r\nPath/File access error: the folder is not empty");
  EXPECT_EQ(vybrana(), " >ARCHIV<");

  // The Delete key in the list does the same.
  dialogs.clear();
  vyber("zeta");
  dialogs.answer(MsgResult::No);
  // After the No the entry stays selected, which lets the second key press below act on it without
  // another click.
  QTest::keyClick(zoznam(), Qt::Key_Delete);
  EXPECT_TRUE(QFile::exists(program + "zeta.mdb"));
  dialogs.answer(MsgResult::Yes);
  QTest::keyClick(zoznam(), Qt::Key_Delete);
  EXPECT_FALSE(QFile::exists(program + "zeta.mdb"));
  EXPECT_EQ(vybrana(), "");
  EXPECT_EQ(texty(), QStringList({" >ARCHIV<", " >BETA<", "kalvort", "objekt"}));
}

}  // namespace

namespace {

// Saves a picture of the chooser one folder down when KALVORT_SCREENSHOT_DIR
// names a folder (scripts/screenshot); otherwise only draws it.
TEST_F(frmVolbaDatabazyTest, Screenshot) {
  // These files only fill the list for the picture; x is no database, and none of them is started.
  folder.write("ARCHIV.MDB/rok2003.mdb", "x");
  folder.write("ARCHIV.MDB/Udalosti zo starej budovy.mdb", "x");
  QDir(program).mkpath("ARCHIV.MDB/2006.MDB");
  gIniSubor.setIniString("MAIN", "POSLEDNA_DATABAZA", "ARCHIV.MDB\\rok2004.mdb");
  okno();
  QTest::qWait(50);
  const QPixmap picture = okno().grab();
  EXPECT_EQ(picture.size(), okno().size());
  const QString dir = qEnvironmentVariable("KALVORT_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(picture.save(dir + "/frmVolbaDatabazy.png"));
  }
}

}  // namespace
