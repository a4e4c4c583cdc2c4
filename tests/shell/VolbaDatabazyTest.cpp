/*
 * Checks the volba functions that list, choose, create, rename and delete database files and
 * folders, working on real files in a temporary program folder. The fixture builds the same tree
 * before each test. Tests take entries from Polozky and pass them on to IndexNaVyber, Premenuj or
 * Vymaz, so an entry's text, kind and path are checked together with the operations that use them.
 * Directory arguments end with a slash, while the path of a folder entry does not. The refusals
 * for an open database need otvorDatabazu to run first, because the files of the fixture hold only
 * the letter x.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "shell/VolbaDatabazy.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

namespace {

using platform::MsgResult;
using volba::DruhPolozky;

// A program folder with database files and nested database folders in mixed
// letter case, and entries the chooser must not list.
class VolbaDatabazyTest : public ::testing::Test {
 protected:
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs dialogs;
  // Covers the global database pointer that otvorDatabazu changes, so that one test's open
  // database does not become the next one's.
  testing_support::UlozenyStav<std::unique_ptr<jet::Database>> stav{gGlobalnaDatabaza};
  QString program;

  void SetUp() override {
    // The trailing slash lets tests append names directly, and it is part of the directory values
    // they expect back.
    program = folder.path() + '/';
    for (const char* subor : {"kalvort.mdb", "objekt.mdb", "Zeta.MDB", "poznamky.txt", ".skryta.mdb",
                              "ARCHIV.MDB/rok2004.mdb", "beta.mdb/.keep", "EXPORT/x.mdb"})
      folder.write(subor, "x");
    // A folder nested in a folder, both with the database extension, gives the two levels that the
    // path tests climb.
    QDir(program).mkpath("ARCHIV.MDB/2005.MDB");
    // The .keep file served only to bring beta.mdb into being as a folder. With it gone the folder
    // is empty, which the delete test relies on.
    QFile::remove(folder.file("beta.mdb/.keep"));
    QFile::link(folder.file("objekt.mdb"), folder.file("odkaz.mdb"));
    // A link to a folder outside the program folder: the list must leave it out, and a stored path
    // through it must not be followed.
    QFile::link("/tmp", folder.file("VON.MDB"));
  }

  QStringList texty(const QString& adresar) {
    QStringList out;
    for (const auto& p : volba::Polozky(program, adresar)) out << p.text;
    return out;
  }
  // Looks an entry up by its displayed text, so folders need the form " >BETA<". A missing entry
  // is a non-fatal failure, and the test goes on with a default-constructed entry.
  volba::Polozka polozka(const QString& adresar, const QString& text) {
    for (const auto& p : volba::Polozky(program, adresar))
      if (p.text == text) return p;
    ADD_FAILURE() << "no entry " << text.toStdString();
    return {};
  }
  // Opens a real database at the path as the program's open database.
  void otvorDatabazu(const QString& cesta) {
    // The placeholder is no database. Once it is removed, the open call finds nothing at the path
    // and asks its question, which the queued Yes answers.
    QFile::remove(cesta);
    dialogs.answer(MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(cesta, nullptr));
    dialogs.clear();
  }
};

TEST_F(VolbaDatabazyTest, EntriesOfAFolderInListOrder) {
  // Folders come first, in capitals and between > and <, then databases in lower case. The text
  // file, the hidden file, the plain EXPORT folder and both links are absent.
  EXPECT_EQ(texty(program), QStringList({" >ARCHIV<", " >BETA<", "kalvort", "objekt", "zeta"}));
  // Below the program folder the way up is the first entry, ahead of folders and databases.
  EXPECT_EQ(texty(program + "ARCHIV.MDB/"),
            QStringList({QString::fromUtf8("  ..o adresár vyššie.."), " >2005<", "rok2004"}));
  const auto polozky = volba::Polozky(program, program);
  EXPECT_EQ(polozky[1].druh, DruhPolozky::Adresar);
  EXPECT_EQ(polozky[1].cesta, folder.file("beta.mdb"));
  EXPECT_EQ(polozky[4].druh, DruhPolozky::Databaza);
  // Only the displayed text is lowered to "zeta"; the name and the path keep the spelling on disk.
  EXPECT_EQ(polozky[4].nazov, "Zeta");
  EXPECT_EQ(polozky[4].cesta, folder.file("Zeta.MDB"));
}

// The folder field shows the path relative to the program folder, with the extension dropped from
// each level and the letter case kept: ARCHIV.MDB/2005.MDB/ becomes ARCHIV/2005/. The way up stops
// at the program folder, which is its own parent.
TEST_F(VolbaDatabazyTest, FolderFieldAndTheWayUp) {
  const QString archiv = program + "ARCHIV.MDB/", rok = archiv + "2005.MDB/";
  EXPECT_EQ(volba::TextAdresara(program, program), "");
  EXPECT_EQ(volba::TextAdresara(program, archiv), "ARCHIV/");
  EXPECT_EQ(volba::TextAdresara(program, rok), "ARCHIV/2005/");
  EXPECT_EQ(volba::TextAdresara(program, program + "beta.mdb/"), "beta/");
  EXPECT_EQ(volba::NadradenyAdresar(program, rok), archiv);
  EXPECT_EQ(volba::NadradenyAdresar(program, archiv), program);
  EXPECT_EQ(volba::NadradenyAdresar(program, program), program);
}

TEST_F(VolbaDatabazyTest, EntryToSelectByName) {
  folder.write("archiv.mdb", "x");  // a database beside the folder of that name
  // The list is now >ARCHIV<, >BETA<, archiv, kalvort, objekt, zeta, at indexes 0 to 5. So
  // "archiv" picks the folder at 0 rather than the database at 2, and an empty or unknown name
  // gives -1.
  const auto polozky = volba::Polozky(program, program);
  struct Case {
    const char* nazov;
    int index;
  } cases[] = {{"objekt", 4}, {"OBJEKT", 4}, {"archiv", 0}, {"beta", 1}, {"zeta", 5}, {"", -1}, {"nic", -1}};
  for (const auto& c : cases) EXPECT_EQ(volba::IndexNaVyber(polozky, c.nazov), c.index) << c.nazov;
}

TEST_F(VolbaDatabazyTest, WhereTheChooserOpensFromTheLastDatabase) {
  const QString archiv = program + "ARCHIV.MDB/";
  // The stored value is trimmed, may use either slash, and finds its folder in any letter case,
  // while the name keeps the case it was stored in. A folder that is missing, or a path leading
  // out of the program folder, falls back to the program folder but still yields the name. EXPORT
  // can be opened this way although the list does not show it.
  struct Case {
    const char* posledna;
    QString adresar;
    const char* nazov;
  } cases[] = {{"", program, ""},
               {" objekt.mdb ", program, "objekt"},
               {"ARCHIV.MDB\\rok2004.mdb", archiv, "rok2004"},
               {"archiv.mdb\\ROK2004.MDB", archiv, "ROK2004"},
               {"ARCHIV.MDB/2005.MDB/x.mdb", archiv + "2005.MDB/", "x"},
               {"ZMAZANY.MDB\\rok2004.mdb", program, "rok2004"},
               {"ARCHIV.MDB\\ab", archiv, "ab"},
               {"..\\objekt.mdb", program, "objekt"},
               {"\\etc\\passwd.mdb", program, "passwd"},
               {"VON.MDB\\x.mdb", program, "x"},
               {"EXPORT\\x.mdb", program + "EXPORT/", "x"}};
  for (const auto& c : cases) {
    const volba::Zaciatok z = volba::ZaciatokVolby(program, c.posledna);
    EXPECT_EQ(z.adresar, c.adresar) << c.posledna;
    EXPECT_EQ(z.nazovNaVyber, c.nazov) << c.posledna;
  }
  // The opposite direction: the value to store is relative to the program folder, uses backslashes
  // and keeps the extension.
  EXPECT_EQ(volba::HodnotaPoslednejDatabazy(program, archiv + "rok2004.mdb"), "ARCHIV.MDB\\rok2004.mdb");
}

TEST_F(VolbaDatabazyTest, NamesWithSeparatorsDotsOrControlCharactersAreRefused) {
  // Spaces and accented letters pass, and a single dot anywhere is enough for a refusal. The
  // string with a zero character is given its length of 3, since otherwise it would end after the
  // "a" and be a valid name.
  struct Case {
    QString nazov;
    bool korektny;
  } cases[] = {{"test", true},
               {QString::fromUtf8("Žilina 2026"), true},
               {"a.b", false},
               {"..", false},
               {"a\\b", false},
               {"a/b", false},
               {"a\tb", false},
               {QString::fromLatin1("a\0b", 3), false},
               {QString(QChar(0x7f)), false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(volba::JeKorektnyNazov(c.nazov), c.korektny) << c.nazov.toStdString();
}

TEST_F(VolbaDatabazyTest, NewFolderOnlyUnderANameNotTaken) {
  QString cesta;
  ASSERT_TRUE(volba::VytvorAdresar(program + "ARCHIV.MDB/", "2006", &cesta));
  // A new folder gets the extension in capitals, unlike a renamed one, which gets it in lower
  // case.
  EXPECT_EQ(cesta, program + "ARCHIV.MDB/2006.MDB");
  EXPECT_TRUE(QFileInfo(cesta).isDir());
  // A name counts as taken whether a folder or a database holds it, and in any letter case.
  for (const char* taken : {"2005", "rok2004", "ROK2004"})
    EXPECT_FALSE(volba::VytvorAdresar(program + "ARCHIV.MDB/", taken, &cesta)) << taken;
  EXPECT_FALSE(volba::VytvorAdresar(program, "..", &cesta));
}

TEST_F(VolbaDatabazyTest, RenameKeepsOtherEntriesAndTheOpenDatabase) {
  QString nova, chyba;
  // A folder becomes <name>.mdb and stays a folder entry.
  ASSERT_TRUE(volba::Premenuj(polozka(program, " >BETA<"), "XYZ", &nova, &chyba)) << chyba.toStdString();
  EXPECT_EQ(nova, program + "XYZ.mdb");
  EXPECT_TRUE(texty(program).contains(" >XYZ<"));
  // A case-only change of the same entry is allowed.
  ASSERT_TRUE(volba::Premenuj(polozka(program, "zeta"), "zeta", &nova, &chyba));
  // The extension is rewritten as well: Zeta.MDB is now zeta.mdb.
  EXPECT_TRUE(QFile::exists(program + "zeta.mdb"));
  // Another entry of that name, in any case, is never replaced.
  EXPECT_FALSE(volba::Premenuj(polozka(program, "objekt"), "KALVORT", &nova, &chyba));
  EXPECT_EQ(chyba, "File already exists");
  // The clash here is with the folder renamed to XYZ.mdb above, so a database cannot take a
  // folder's name either.
  EXPECT_FALSE(volba::Premenuj(polozka(program, "objekt"), "xyz", &nova, &chyba));
  EXPECT_EQ(folder.read("objekt.mdb"), "x");

  otvorDatabazu(program + "ARCHIV.MDB/rok2004.mdb");
  EXPECT_FALSE(volba::Premenuj(polozka(program + "ARCHIV.MDB/", "rok2004"), "rok2005", &nova, &chyba));
  EXPECT_EQ(chyba, "Permission denied: the database is open");
  // The folder holds the open database, so renaming it would move that file from under its
  // connection; it is refused like the file itself.
  EXPECT_FALSE(volba::Premenuj(polozka(program, " >ARCHIV<"), "STARY", &nova, &chyba));
  EXPECT_TRUE(QFileInfo(program + "ARCHIV.MDB/rok2004.mdb").isFile());
}

TEST_F(VolbaDatabazyTest, DeleteRemovesFilesAndEmptyFoldersOnly) {
  QString chyba;
  // ARCHIV still holds a database and a subfolder, so it must stay whole.
  EXPECT_FALSE(volba::Vymaz(polozka(program, " >ARCHIV<"), &chyba));
  EXPECT_TRUE(QFile::exists(program + "ARCHIV.MDB/rok2004.mdb"));
  EXPECT_TRUE(volba::Vymaz(polozka(program, " >BETA<"), &chyba)) << chyba.toStdString();
  EXPECT_FALSE(QFile::exists(program + "beta.mdb"));
  EXPECT_TRUE(volba::Vymaz(polozka(program, "zeta"), &chyba));
  EXPECT_FALSE(QFile::exists(program + "Zeta.MDB"));

  // Replaces the placeholder with a real, open database; the refusal below depends on its being
  // open.
  otvorDatabazu(program + "kalvort.mdb");
  EXPECT_FALSE(volba::Vymaz(polozka(program, "kalvort"), &chyba));
  EXPECT_EQ(chyba, "Permission denied: the database is open");
  EXPECT_TRUE(QFile::exists(program + "kalvort.mdb"));
  EXPECT_EQ(texty(program), QStringList({" >ARCHIV<", "kalvort", "objekt"}));
  // The link pointed at a file that stays.
  EXPECT_TRUE(QFileInfo(program + "odkaz.mdb").isSymLink());
}

}  // namespace
