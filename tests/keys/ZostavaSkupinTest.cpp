// The group report: its file name, its layout line by line (code page, CR LF
// line ends), a group without devices or members, a device or key missing
// from its table, the editor opened without a shell, the retry after a
// failed write, and a killed program or a full disk leaving no part of it.

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "KeysFixture.h"
#include "common/VystupnySubor.h"
#include "keys/ZostavaSkupin.h"
#include "platform/Cp1250.h"
#include "support/MalyDisk.h"

namespace keystest {
namespace {

// Compares the group report with the rows it is made from, first through the writer alone and then
// through the whole export. write() passes a VystupnySubor to ZapisZostavuSkupin and closes it
// with Dokonci, for a path the test picks. ExportujZoznamSkupin takes the file name from the
// current time, so the export tests fix the clock with a TestClock. Its boxes are answered from a
// queue, and desktop records the file handed to the editor. The last two tests interrupt the
// write, once by a signal and once by a full disk.
class ZostavaSkupinTest : public KeysTest {
 public:
  void SetUp() override {
    KeysTest::SetUp();
    // The default locale belongs to the whole process, so TearDown sets it back for the tests that
    // follow.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    KeysTest::TearDown();
  }
  void group(const QString& g) {
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {g});
  }
  void member(const QString& id, const QString& g) {
    sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"), {id, g});
  }
  // The time zone code is fixed at 1 because the report does not print it.
  void groupDevice(const QString& g, int adresa) {
    sql(QStringLiteral("INSERT INTO priradenie_zariadeni_ku_skupinam (sietova_adresa, nazov_skupiny, "
                       "kod_povolenych_casovych_zon) VALUES (?, ?, 1)"),
        {adresa, g});
  }
  // One whole report of kKedy through the program's file writer.
  bool write(const QString& cesta, QString* chyba) {
    QDir().mkpath(QFileInfo(cesta).absolutePath());
    VystupnySubor subor(cesta);
    ZapisZostavuSkupin(subor, kKedy);
    // Success is known only here, after the file is finished, so the error text is read after this
    // call as well.
    const bool ok = subor.Dokonci();
    *chyba = subor.chyba().Popis();
    return ok;
  }
  // Decodes the file from the code page, so that the tests can compare it with ordinary strings.
  QString report(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return platform::fromCp1250(f.readAll());
  }

  // A Sunday, which the long date line spells out. The file name uses the same moment as
  // 261213101530: two digits each for year, month, day, hour, minute and second.
  const QDateTime kKedy{QDate(2026, 12, 13), QTime(10, 15, 30)};
  testing_support::RecordingDesktop desktop;
};

TEST_F(ZostavaSkupinTest, FileNameAndDateLine) {
  EXPECT_EQ(NazovSuboruZostavySkupin(kKedy), QStringLiteral("skupiny.261213101530.txt"));
  // Each part below ten checks the leading zero: 3 February 2031, 4:05:06 gives 310203040506.
  EXPECT_EQ(NazovSuboruZostavySkupin(QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6))),
            QStringLiteral("skupiny.310203040506.txt"));
  EXPECT_EQ(DlhyDatumCas(kKedy), QStringLiteral("nedeľa 13. decembra 2026 10:15:30"));
}

// A blank is put between name and number only when both are there: a blank name with number 0
// gives 0(id) with nothing in front. The number 0 is printed and a missing one is not. The
// identifier is always shown, trimmed, so a member without a name can still be told apart.
TEST_F(ZostavaSkupinTest, MemberText) {
  struct Case {
    QVariant meno, cislo;
    QString id, expected;
  } cases[] = {
      {QStringLiteral(" Ján Ďurica "), 2, QStringLiteral(" 0a0b "), QStringLiteral("Ján Ďurica 2(0a0b)")},
      {QStringLiteral("Ján"), QVariant(), kKlucA, "Ján(" + kKlucA + ")"},
      {QStringLiteral("  "), 0, kKlucA, "0(" + kKlucA + ")"},
      {QVariant(), QVariant(), kKlucA, "(" + kKlucA + ")"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextClenaZostavy(c.meno, c.cislo, c.id), c.expected);
}

TEST_F(ZostavaSkupinTest, Layout) {
  device(7, QStringLiteral("  Hlavný vchod "));
  device(2, QStringLiteral("x"));
  // A device whose place is Null must print as 2- and not lose its line. Address 40 below gives
  // the same kind of line because the device itself is missing.
  sql(QStringLiteral("UPDATE zariadenia SET umiestnenie = Null WHERE sietova_adresa = 2"));
  device(12, QStringLiteral("Garáž"));
  key(kKlucA, QStringLiteral("Žofia"), 2);
  key(kKlucB, QStringLiteral("Adam"));
  key(kKlucC, QStringLiteral("Žofia"), 1);
  // Groups in the wrong order, one with an apostrophe, one empty.
  for (const char* g : {"Údržba", "Byt O'Brien", "Prázdna"}) group(QString::fromUtf8(g));
  const QString byt = QStringLiteral("Byt O'Brien"), udrzba = QStringLiteral("Údržba");
  // Added as 12, 7, 2, 40 and expected as 2, 7, 12, 40. Sorting the addresses as text would put 12
  // before 2.
  groupDevice(byt, 12);
  groupDevice(byt, 7);
  groupDevice(byt, 2);
  groupDevice(byt, 40);  // a device that no longer exists
  member(kKlucA, byt);
  member(kKlucB, byt);
  member(kKlucC, byt);
  member(kKlucD, byt);  // not in the register: listed first
  member(kKlucB, udrzba);
  groupDevice(udrzba, 7);

  const QString cesta = folder.file("EXPORT/skupiny.261213101530.txt");
  // The new report must replace this file completely, with none of the old text left over.
  folder.write("EXPORT/skupiny.261213101530.txt", "an older report of the same second");
  QString chyba;
  ASSERT_TRUE(write(cesta, &chyba)) << chyba.toStdString();
  // The last entry is empty, so joining the lines and adding the final line end leaves one blank
  // line after the last group, as after the others. The counts include the missing device and the
  // unregistered key.
  const QStringList riadky{
      QStringLiteral("Skupiny majiteľov kľúčov"),
      QString(),
      "Dátum: " + DlhyDatumCas(kKedy),
      QStringLiteral("Počet skupín: 3"),
      QString(),
      QStringLiteral("#1"),
      QStringLiteral("Názov: Byt O'Brien"),
      QStringLiteral("Počet priradených zariadení (4)"),
      QStringLiteral(" 1\t2-"),
      QStringLiteral(" 2\t7-Hlavný vchod"),
      QStringLiteral(" 3\t12-Garáž"),
      QStringLiteral(" 4\t40-"),
      QStringLiteral("Počet kľúčov v skupine (4)"),
      " 1\t(" + kKlucD + ")",
      " 2\tAdam(" + kKlucB + ")",
      " 3\tŽofia 1(" + kKlucC + ")",
      " 4\tŽofia 2(" + kKlucA + ")",
      QString(),
      QStringLiteral("#2"),
      QStringLiteral("Názov: Prázdna"),
      QStringLiteral("Počet priradených zariadení (0)"),
      QStringLiteral("Počet kľúčov v skupine (0)"),
      QString(),
      QStringLiteral("#3"),
      QStringLiteral("Názov: Údržba"),
      QStringLiteral("Počet priradených zariadení (1)"),
      QStringLiteral(" 1\t7-Hlavný vchod"),
      QStringLiteral("Počet kľúčov v skupine (1)"),
      " 1\tAdam(" + kKlucB + ")",
      QString(),
  };
  const QByteArray bajty = folder.read("EXPORT/skupiny.261213101530.txt");
  EXPECT_EQ(bajty, platform::toCp1250(riadky.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  // The literal is split because a hexadecimal escape takes in as many hex digits as follow:
  // written in one piece, the d after DA and the b and a after 9E would become part of the
  // escapes.
  EXPECT_TRUE(
      bajty.contains("\xDA"
                     "dr\x9E"
                     "ba"));  // Údržba in the code page
  // The report must not leave a transaction open behind it.
  EXPECT_TRUE(gGlobalnaDatabaza->TransactionLevel() == 0);
}

TEST_F(ZostavaSkupinTest, NoGroupsGiveTheHeadAlone) {
  QString chyba;
  const QString cesta = folder.file("EXPORT/x.txt");
  ASSERT_TRUE(write(cesta, &chyba));
  EXPECT_EQ(report(cesta),
            "Skupiny majiteľov kľúčov\r\n\r\nDátum: " + DlhyDatumCas(kKedy) + "\r\nPočet skupín: 0\r\n\r\n");
}

TEST_F(ZostavaSkupinTest, ExportOpensTheReportInTheEditorAndSaysWhereItIs) {
  // Holds the program's time at kKedy, so the name of the exported file is known in advance.
  testing_support::TestClock hodiny(kKedy);
  group(QStringLiteral("A"));
  boxes.answer(platform::MsgResult::OK);
  ExportujZoznamSkupin();
  const QString cesta = QDir(folder.path()).filePath(QStringLiteral("EXPORT/skupiny.261213101530.txt"));
  ASSERT_EQ(desktop.files, QStringList{cesta});
  EXPECT_TRUE(report(cesta).contains(QStringLiteral("Názov: A\r\n")));
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The message shows the path with the system's own separators, while the editor was given it
  // with forward slashes.
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("Zoznam skupín bol exportovaný do súboru\r\n") + QDir::toNativeSeparators(cesta));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
}

TEST_F(ZostavaSkupinTest, AFailedWriteOffersARetryWithANewMoment) {
  testing_support::TestClock hodiny(kKedy);
  // EXPORT is a file, so the folder cannot be made: every try fails.
  folder.write("EXPORT", "not a folder");
  std::vector<bool> hodiny_;
  boxes.answer(platform::MsgResult::Yes).answer(platform::MsgResult::No);
  int pokusy = 0;
  // The callback gets true when a try starts and false when it ends. It moves the clock one second
  // on at each start, after the try has chosen its name: the first box still names the file of
  // second 30, and the second try, started at 31, names the next one.
  ExportujZoznamSkupin([&](bool zapnut) {
    hodiny_.push_back(zapnut);
    if (zapnut) {
      ++pokusy;
      hodiny.advanceSecs(1);
    }
  });
  EXPECT_EQ(pokusy, 2);
  EXPECT_EQ(hodiny_, (std::vector<bool>{true, false, true, false}));
  // Nothing was written, so nothing may be opened.
  EXPECT_TRUE(desktop.files.isEmpty());
  ASSERT_EQ(boxes.shown().size(), 2u);
  const QString prva = QDir::toNativeSeparators(folder.file("EXPORT/skupiny.261213101530.txt"));
  EXPECT_TRUE(boxes.shown()[0].text.startsWith("Chyba bola počas exportovania údajov do súboru\r\n" + prva + "\r\n"))
      << boxes.shown()[0].text.toStdString();
  EXPECT_TRUE(boxes.shown()[0].text.endsWith(QStringLiteral("\r\n\r\nSkúsiť znova?")));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("skupiny.261213101531.txt")));
}

// The program killed while the report is written: nothing of it is left
// under its name, and an older report of the same second stays as it was.
TEST_F(ZostavaSkupinTest, AKillDuringTheWriteLeavesNoPartOfTheReport) {
  // The fast style forks the running test, so the child starts with the database, folder and clock
  // prepared here instead of running the test again from its beginning.
  GTEST_FLAG_SET(death_test_style, "fast");
  testing_support::TestClock hodiny(kKedy);
  // A report of several of the writer's pieces.
  group(QStringLiteral("Veľká"));
  ASSERT_TRUE(gGlobalnaDatabaza->BeginTrans());
  // Each member takes a line of about 26 bytes, roughly 100 KB together. The keys are not in the
  // register, so their lines show the identifier alone. One transaction around the loop keeps the
  // 4000 inserts together.
  for (int i = 0; i < 4000; ++i) member(QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0')), QStringLiteral("Veľká"));
  ASSERT_TRUE(gGlobalnaDatabaza->CommitTrans());
  const QString nazov = QStringLiteral("EXPORT/skupiny.261213101530.txt");
  // The round without an older report has to come first, because the file written for the other
  // round stays in the folder.
  for (const bool starsia : {false, true}) {
    SCOPED_TRACE(starsia ? "an older report of the same name" : "no older report");
    if (starsia) folder.write(nazov, "starsia zostava");
    EXPECT_EXIT(
        {
          int zapisy = 0;
          NastavPoruchuZapisuPreTest([&](KrokZapisu krok, const QString&) {
            // The kill comes at the second write, when the first piece is already out. SIGKILL
            // cannot be caught, so no clean-up code runs. Returning 0 lets the other steps go on
            // undisturbed.
            if (krok == KrokZapisu::Zapis && ++zapisy == 2) ::raise(SIGKILL);
            return 0;
          });
          ExportujZoznamSkupin();
          ::_exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    if (starsia)
      EXPECT_EQ(folder.read(nazov), QByteArray("starsia zostava"));
    else
      EXPECT_FALSE(QFile::exists(folder.file(nazov)));
  }
  // The next report is written whole beside what the killed one left.
  boxes.answer(platform::MsgResult::OK);
  // Gives the next report a name of its own, ending in 31. The fault was set in the child process
  // only, so this write runs normally.
  hodiny.advanceSecs(1);
  ExportujZoznamSkupin();
  // The last member was made from i = 3999, which is f9f in hexadecimal.
  EXPECT_TRUE(report(folder.file("EXPORT/skupiny.261213101531.txt")).endsWith(" 4000\t(0000000000000f9f)\r\n\r\n"));
}

// A real small file system, full: the report's box names the cause, and no
// part of the report is left. Needs the right to mount.
TEST_F(ZostavaSkupinTest, AFullDiskIsNamedAndLeavesNoPartOfTheReport) {
  testing_support::MalyDisk disk;
  if (!disk.Pripoj(folder.file("maly"), 256)) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  gAdresarAplikacie = disk.cesta() + '/';
  // The folder is made while there is still room, so that the failure under test is that of the
  // report and not of the folder.
  ASSERT_TRUE(QDir().mkpath(disk.cesta() + "/EXPORT"));
  testing_support::TestClock hodiny(kKedy);
  group(QStringLiteral("A"));
  disk.Zapln();  // to its last byte
  boxes.answer(platform::MsgResult::No);
  ExportujZoznamSkupin();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Chyba bola počas exportovania údajov do súboru\r\n" + disk.cesta() +
                                       "/EXPORT/skupiny.261213101530.txt\r\nNa disku nie je dosť miesta\r\n\r\n"
                                       "Skúsiť znova?");
  // Hidden files are listed too, so that a leftover working file with a leading dot would also be
  // found.
  EXPECT_TRUE(QDir(disk.cesta() + "/EXPORT").entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(desktop.files.isEmpty());
}

}  // namespace
}  // namespace keystest
