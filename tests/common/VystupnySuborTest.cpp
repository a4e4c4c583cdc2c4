// The one writer of files for the user: a file appears whole or not at all
// (a failure at any step, a killed program, a full or read-only file system
// leave the old file as it was), the cause is told in words, a growing file
// keeps its old content, and a report in the EXPORT folder asks to retry
// under a new or the same name.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "common/ProgramovyAdresar.h"
#include "common/VystupnySubor.h"
#include "platform/Cp1250.h"
#include "support/Harness.h"
#include "support/MalyDisk.h"
#include "support/UlozenyStav.h"

namespace {

using platform::MsgResult;

class VystupnySuborTest : public ::testing::Test {
 protected:
  void SetUp() override { gAdresarAplikacie = folder.path() + '/'; }
  void TearDown() override { NastavPoruchuZapisuPreTest({}); }
  // Every entry of the folder, hidden ones (a temporary file) included.
  QStringList entries(const QString& dir = {}) {
    return QDir(dir.isEmpty() ? folder.path() : dir)
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  static mode_t mode(const QString& cesta) {
    struct stat st {};
    ::stat(QFile::encodeName(cesta).constData(), &st);
    return st.st_mode & 0777;
  }
  // A file of several pieces of the writer's size, so that it is written in
  // several steps.
  static void Obsah(VystupnySubor& s) {
    for (int i = 0; i < 4000; ++i) s.Riadok(QStringLiteral("riadok %1 kľúč ").arg(i) + QString(40, u'x'));
  }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  testing_support::RecordingDesktop desktop;
  testing_support::TestClock clock{QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30))};

 private:
  testing_support::UlozenyStav<QString> adresar_{gAdresarAplikacie};
};

TEST_F(VystupnySuborTest, WritesTheWholeFileInTheCodePageAndReplacesTheOldOne) {
  folder.write("sprava.txt", "stary obsah, dlhsi ako novy");
  VystupnySubor s(folder.file("sprava.txt"));
  s.Riadok(QStringLiteral("Žofia"));
  s.Text(QStringLiteral("a\tb"));
  s.Riadok();
  EXPECT_TRUE(s.Dokonci());
  EXPECT_EQ(folder.read("sprava.txt"), QByteArray("\x8E"
                                                  "ofia\r\na\tb\r\n"));
  EXPECT_EQ(entries(), QStringList{"sprava.txt"});
  // A new file as any the user makes (the temporary file's own 0600 is not kept).
  const mode_t maska = ::umask(0);
  ::umask(maska);
  EXPECT_EQ(mode(folder.file("sprava.txt")), 0666 & ~maska);
}

TEST_F(VystupnySuborTest, AFailureAtAnyStepLeavesTheOldFileAndSaysWhy) {
  const struct {
    const char* nazov;
    KrokZapisu krok;
    int cislo;
    QString pricina;
  } pripady[] = {
      {"full disk at a write", KrokZapisu::Zapis, ENOSPC, QStringLiteral("Na disku nie je dosť miesta")},
      {"quota at the flush", KrokZapisu::Synchronizacia, EDQUOT, QStringLiteral("Na disku nie je dosť miesta")},
      {"read-only medium", KrokZapisu::Otvorenie, EROFS, QStringLiteral("Médium je len na čítanie")},
      {"no rights", KrokZapisu::Otvorenie, EACCES, QStringLiteral("Prístup odmietnutý")},
      {"rename refused", KrokZapisu::Premenovanie, EPERM, QStringLiteral("Prístup odmietnutý")},
      {"failing disk", KrokZapisu::Zapis, EIO, QStringLiteral("Chyba pri čítaní alebo zápise na disk")},
      {"a file where a folder should be", KrokZapisu::Otvorenie, ENOTDIR,
       QStringLiteral("Časť cesty nie je priečinok")},
      {"a cause without words of its own", KrokZapisu::Premenovanie, EXDEV, QStringLiteral("Chyba systému č. 18")},
  };
  for (const auto& c : pripady) {
    SCOPED_TRACE(c.nazov);
    folder.write("sprava.txt", "stary obsah");
    NastavPoruchuZapisuPreTest([&](KrokZapisu krok, const QString&) { return krok == c.krok ? c.cislo : 0; });
    {
      VystupnySubor s(folder.file("sprava.txt"));
      Obsah(s);
      EXPECT_FALSE(s.Dokonci());
      EXPECT_EQ(s.chyba().pricina, c.pricina);
      EXPECT_EQ(s.chyba().cesta, folder.file("sprava.txt"));
      EXPECT_EQ(s.chyba().Popis(), c.pricina + ": " + QDir::toNativeSeparators(folder.file("sprava.txt")));
    }
    NastavPoruchuZapisuPreTest({});
    EXPECT_EQ(folder.read("sprava.txt"), QByteArray("stary obsah"));
    EXPECT_EQ(entries(), QStringList{"sprava.txt"});
  }
}

TEST_F(VystupnySuborTest, AFailedQueryOrAnUnfinishedFileLeavesTheOldOne) {
  folder.write("sprava.txt", "stary obsah");
  {
    VystupnySubor s(folder.file("sprava.txt"));
    s.Riadok(QStringLiteral("prvý"));
    s.Zlyhanie(QStringLiteral("Disk I/O error"));
    s.Zlyhanie(QStringLiteral("a later failure"));
    s.Riadok(QStringLiteral("druhý"));
    EXPECT_FALSE(s.Dokonci());
    EXPECT_EQ(s.chyba().Popis(), QStringLiteral("Disk I/O error"));
  }
  {
    VystupnySubor s(folder.file("sprava.txt"));
    Obsah(s);  // never completed
  }
  EXPECT_EQ(folder.read("sprava.txt"), QByteArray("stary obsah"));
  EXPECT_EQ(entries(), QStringList{"sprava.txt"});
  // A folder that does not exist is not made.
  VystupnySubor s(folder.file("chyba/sprava.txt"));
  EXPECT_FALSE(s.Dokonci());
  EXPECT_EQ(s.chyba().pricina, QStringLiteral("Súbor alebo priečinok neexistuje"));
  EXPECT_FALSE(QDir(folder.file("chyba")).exists());
  // A file where the folder should be: the system's cause in the operator's words too.
  folder.write("subor", "x");
  VystupnySubor t(folder.file("subor/sprava.txt"));
  EXPECT_FALSE(t.Dokonci());
  EXPECT_EQ(t.chyba().pricina, QStringLiteral("Časť cesty nie je priečinok"));
}

// The program killed in the middle of writing: the file is the old one.
TEST_F(VystupnySuborTest, AKillDuringTheWriteLeavesTheOldFile) {
  GTEST_FLAG_SET(death_test_style, "fast");
  folder.write("sprava.txt", "stary obsah");
  EXPECT_EXIT(
      {
        int zapisy = 0;
        NastavPoruchuZapisuPreTest([&](KrokZapisu krok, const QString&) {
          if (krok == KrokZapisu::Zapis && ++zapisy == 2) ::raise(SIGKILL);
          return 0;
        });
        VystupnySubor s(folder.file("sprava.txt"));
        Obsah(s);
        s.Dokonci();
        ::_exit(0);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(folder.read("sprava.txt"), QByteArray("stary obsah"));
}

// The voting protocol grows: the old content, then the addition, put in
// place whole.
TEST_F(VystupnySuborTest, AGrowingFileKeepsItsOldContent) {
  {
    VystupnySubor s(folder.file("protokol.txt"), VystupnySubor::Zaciatok::StaryObsah);
    s.Riadok(QStringLiteral("1. hlasovanie"));
    ASSERT_TRUE(s.Dokonci());
  }
  QFile::setPermissions(folder.file("protokol.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  {
    VystupnySubor s(folder.file("protokol.txt"), VystupnySubor::Zaciatok::StaryObsah);
    s.Riadok(QStringLiteral("2. hlasovanie"));
    ASSERT_TRUE(s.Dokonci());
  }
  EXPECT_EQ(folder.read("protokol.txt"), QByteArray("1. hlasovanie\r\n2. hlasovanie\r\n"));
  EXPECT_EQ(mode(folder.file("protokol.txt")), 0600u);
  // A failed addition leaves the protocol as it was.
  NastavPoruchuZapisuPreTest([](KrokZapisu krok, const QString&) { return krok == KrokZapisu::Zapis ? ENOSPC : 0; });
  {
    VystupnySubor s(folder.file("protokol.txt"), VystupnySubor::Zaciatok::StaryObsah);
    s.Riadok(QStringLiteral("3. hlasovanie"));
    EXPECT_FALSE(s.Dokonci());
  }
  EXPECT_EQ(folder.read("protokol.txt"), QByteArray("1. hlasovanie\r\n2. hlasovanie\r\n"));
  EXPECT_EQ(entries(), QStringList{"protokol.txt"});
}

TEST_F(VystupnySuborTest, AReportGoesToTheExportFolderOpensAndIsConfirmed) {
  EXPECT_EQ(CestaExportu(QStringLiteral("kluce"), QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6))),
            folder.path() + "/EXPORT/kluce.310203040506.txt");
  ExportDoSuboru e;
  e.druh = QStringLiteral("skupiny");
  e.hotovo = QStringLiteral("Zoznam skupín bol exportovaný do súboru");
  QDateTime pecat;
  boxes.answer(MsgResult::OK);
  const QString cesta = ExportujDoSuboru(e, [&](VystupnySubor& s, const QDateTime& kedy) {
    pecat = kedy;
    s.Riadok(QStringLiteral("obsah"));
  });
  EXPECT_EQ(cesta, folder.path() + "/EXPORT/skupiny.261213101530.txt");
  EXPECT_EQ(pecat, clock.now());
  EXPECT_EQ(folder.read("EXPORT/skupiny.261213101530.txt"), QByteArray("obsah\r\n"));
  EXPECT_EQ(desktop.files, QStringList{cesta});
  EXPECT_EQ(boxes.texts(), QStringList{"Zoznam skupín bol exportovaný do súboru\r\n" + cesta});
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
}

TEST_F(VystupnySuborTest, AFailedReportAsksToRetryUnderANewOrTheSameName) {
  for (const bool novyCas : {true, false}) {
    SCOPED_TRACE(novyCas ? "new moment" : "same name");
    QDir(folder.file("EXPORT")).removeRecursively();
    boxes.clear();
    int zapisy = 0;
    // The first try finds the disk full, the second one writes.
    NastavPoruchuZapisuPreTest(
        [&](KrokZapisu krok, const QString&) { return krok == KrokZapisu::Zapis && ++zapisy == 1 ? ENOSPC : 0; });
    ExportDoSuboru e;
    e.druh = novyCas ? QStringLiteral("zariadenia") : QStringLiteral("zaznamnik");
    e.hotovo = QStringLiteral("Hotovo");
    e.novyCasPriOpakovani = novyCas;
    QList<bool> zaneprazdnene;
    e.zaneprazdnene = [&](bool ano) {
      zaneprazdnene << ano;
      if (ano) clock.advanceSecs(1);  // each try a second later
    };
    boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
    const QDateTime zaciatok = clock.now();
    const QString cesta =
        ExportujDoSuboru(e, [](VystupnySubor& s, const QDateTime&) { s.Riadok(QStringLiteral("x")); });
    const QString prva = CestaExportu(e.druh, zaciatok);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Chyba bola počas exportovania údajov do súboru\r\n" +
                                         QDir::toNativeSeparators(prva) +
                                         "\r\nNa disku nie je dosť miesta\r\n\r\nSkúsiť znova?");
    EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(cesta, novyCas ? CestaExportu(e.druh, zaciatok.addSecs(1)) : prva);
    EXPECT_EQ(zaneprazdnene, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(entries(folder.file("EXPORT")), QStringList{QFileInfo(cesta).fileName()});
  }
  // A folder that cannot be made is named; No ends without a file.
  QDir(folder.file("EXPORT")).removeRecursively();
  folder.write("EXPORT", "not a folder");
  boxes.clear();
  boxes.answer(MsgResult::No);
  ExportDoSuboru e;
  e.druh = QStringLiteral("skupiny");
  EXPECT_TRUE(ExportujDoSuboru(e, [](VystupnySubor&, const QDateTime&) {
                ADD_FAILURE() << "nothing to write into";
              }).isEmpty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("\r\nČasť cesty nie je priečinok: ") +
                                             QDir::toNativeSeparators(folder.file("EXPORT")) + "\r\n"))
      << boxes.shown()[0].text.toStdString();
  EXPECT_EQ(desktop.files.size(), 2);
}

// A real small file system: full, then read-only. Needs the right to mount.
TEST_F(VystupnySuborTest, AFullOrReadOnlyFileSystemKeepsTheOldFileAndSaysSo) {
  testing_support::MalyDisk disk;
  if (!disk.Pripoj(folder.file("maly"), 256)) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  const QString cesta = disk.cesta() + "/sprava.txt";
  {
    VystupnySubor s(cesta);
    s.Riadok(QStringLiteral("stary obsah"));
    ASSERT_TRUE(s.Dokonci());
  }
  disk.Zapln();
  {
    VystupnySubor s(cesta);
    Obsah(s);
    EXPECT_FALSE(s.Dokonci());
    EXPECT_EQ(s.chyba().Popis(), QStringLiteral("Na disku nie je dosť miesta: ") + QDir::toNativeSeparators(cesta));
  }
  disk.Uvolni();
  EXPECT_EQ(entries(disk.cesta()), QStringList{"sprava.txt"});
  QFile f(cesta);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("stary obsah\r\n"));

  testing_support::MalyDisk lenNaCitanie;
  ASSERT_TRUE(lenNaCitanie.Pripoj(folder.file("cd"), 64, true));
  VystupnySubor s(lenNaCitanie.cesta() + "/sprava.txt");
  s.Riadok(QStringLiteral("x"));
  EXPECT_FALSE(s.Dokonci());
  EXPECT_EQ(s.chyba().pricina, QStringLiteral("Médium je len na čítanie"));
}

}  // namespace
