// The key export file: its bytes in both formats, the three kinds of keys it
// takes, and that an existing file is touched only after every check and only
// by a complete new file.

#include <QDir>
#include <QFile>
#include <QLocale>

#include "KeysFixture.h"
#include "common/VystupnySubor.h"
#include "keys/ExportKlucov.h"
#include "platform/Cp1250.h"
#include "support/MalyDisk.h"

namespace keystest {
namespace {

using platform::MsgResult;
using Kategoria = PoziadavkaExportu::Kategoria;

// Fixture with three exportable keys that differ in what they fill in: one has everything, one has
// no owner, one has only a name and a group. Clock and locale are fixed so that the file can be
// compared to the byte, and desktop records the files the export opens.
class ExportKlucovTest : public KeysTest {
 public:
  void SetUp() override {
    KeysTest::SetUp();
    // The default locale belongs to the whole process, so it is kept before the change and put
    // back in TearDown. Slovak is needed for the day and month names in the header.
    locale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    // The apostrophe in O'Brien is deliberate test data: a group name with a quote must get
    // through the export's queries unchanged.
    for (const char* g : {"Správa", "O'Brien", "Byt 1"})
      sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {QString::fromUtf8(g)});
    device(5, QStringLiteral("Vchod"));
    device(7, QStringLiteral("Garáž"));
    // Ján Novák 2, floor 3, flat 12, alarm and voting, directly on 5 and on a
    // device that is gone, in two groups.
    key(kKlucA, QString::fromUtf8("Ján Novák"), 2, true, true);
    // The file prints floor and flat joined without a separator, so 3 and 12 come out as 312.
    sql(QStringLiteral("UPDATE zoznam_klucov SET poschodie = '3', cislo_bytu = '12' WHERE identifikator_kluca = ?"),
        {kKlucA});
    direct(kKlucA, 5);
    // No device 9 is created, so the detailed file shows its address with nothing after the dash:
    // "9-".
    direct(kKlucA, 9);
    member(kKlucA, QString::fromUtf8("Správa"));
    member(kKlucA, QStringLiteral("O'Brien"));
    key(kKlucB, QString());  // no owner, no serial number
    sql(QStringLiteral("UPDATE zoznam_klucov SET nezahrnut_do_dochadzky = True, nezaznamenat_udalosti_s_klucom = "
                       "True, poschodie = '1' WHERE identifikator_kluca = ?"),
        {kKlucB});
    member(kKlucB, QStringLiteral("O'Brien"));
    key(kKlucC, QString::fromUtf8("Ľubica Šťastná"));
    member(kKlucC, QStringLiteral("Byt 1"));
    // A pseudo-key of the system is never exported.
    sql(
        QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                       "flag_navsteva) VALUES ('1111111111111111', 'Násilné vniknutie', 1, False)"));
    member(QStringLiteral("1111111111111111"), QStringLiteral("Byt 1"));
  }
  // Undone in reverse order: the locale first, then the base fixture.
  void TearDown() override {
    QLocale::setDefault(locale_);
    KeysTest::TearDown();
  }
  // Records an assignment only. The devices category does not look here but in
  // aktualne_kluce_na_zariadeniach.
  void direct(const QString& id, int adresa) {
    sql(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (identifikator_kluca, sietova_adresa, "
                       "kod_povolenych_casovych_zon) VALUES (?, ?, 1)"),
        {id, adresa});
  }
  void member(const QString& id, const QString& skupina) {
    sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"),
        {id, skupina});
  }
  // Groups and devices stay empty, so a test of those categories must fill them itself or expect
  // the export to refuse.
  PoziadavkaExportu request(Kategoria k, bool podrobny = true) {
    PoziadavkaExportu p;
    p.subor = folder.file(QStringLiteral("kluce.txt"));
    p.kategoria = k;
    p.podrobny = podrobny;
    return p;
  }
  // Decoded from Windows-1250, so expected texts can be written as ordinary strings.
  QString written(const QString& name = QStringLiteral("kluce.txt")) { return platform::fromCp1250(folder.read(name)); }
  // Compared before and after an export, to show that no temporary file stays beside the target.
  QStringList filesInFolder() { return QDir(folder.path()).entryList(QDir::Files); }

  QLocale locale_;
  // 15 January 2026 is a Thursday, which gives the "štvrtok" in kHlavicka.
  testing_support::TestClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0, 5))};
  testing_support::RecordingDesktop desktop;
};

const QString kHlavicka = QString::fromUtf8("Export kľúčov\r\nDátum: štvrtok 15. januára 2026 10:00:05\r\n\r\n");

// A detailed line is number, key, owner and flat separated by tabs, then the flags, direct devices
// and groups that exist. Groups are sorted by name: key A joined Správa first, yet O'Brien is
// printed before it.
TEST_F(ExportKlucovTest, DetailedFileOfAllKeysByteForByte) {
  // There is no file yet, so no overwrite question comes and one answer is enough.
  boxes.answer(MsgResult::OK);
  // Starts at a value no export can give, so the 3 must have been written by the call.
  int n = -1;
  EXPECT_TRUE(ExportujKluce(request(Kategoria::Vsetky), {}, &n));
  EXPECT_EQ(n, 3);
  // Sorted by owner name (the empty one first); the file is Windows-1250.
  const QString text = kHlavicka + QString::fromUtf8("Exportovanie všetkých kľúčov: \r\n\r\n") + QStringLiteral("1\t") +
                       kKlucB +
                       QString::fromUtf8(
                           "\t\t1\tNezahrnúť do dochádzky,Nezaznamenať "
                           "udalosti Skupiny: O'Brien\r\n") +
                       QStringLiteral("2\t") + kKlucA +
                       QString::fromUtf8(
                           "\tJán Novák 2\t312\tVyvolať alarm pri použití kľúča,Právo na hlasovanie "
                           "Priamo na zariadenia: 5-Vchod,9- Skupiny: O'Brien,Správa\r\n") +
                       QStringLiteral("3\t") + kKlucC + QString::fromUtf8("\tĽubica Šťastná\t\t Skupiny: Byt 1\r\n");
  EXPECT_EQ(written(), text);
  // The comparison above goes through decoding; this one fixes the raw bytes on disk.
  EXPECT_EQ(folder.read(QStringLiteral("kluce.txt")), platform::toCp1250(text));
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Kľúče boli exportované do súboru\r\n") +
                                       folder.file(QStringLiteral("kluce.txt")) +
                                       QString::fromUtf8("\r\nPočet exportovaných kľúčov: 3")});
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
  EXPECT_EQ(desktop.files, QStringList{folder.file(QStringLiteral("kluce.txt"))});
}

TEST_F(ExportKlucovTest, BriefFileOfChosenGroupsWritesEachKeyOnce) {
  PoziadavkaExportu p = request(Kategoria::Skupiny, false);
  // Key A is in both groups but gets a single line. The header keeps the groups in the order of
  // the request, unlike the sorted groups of a detailed line.
  p.skupiny = {QString::fromUtf8("Správa"), QStringLiteral("O'Brien")};
  p.zariadenia = {QStringLiteral("7-Garáž")};  // kept by the hidden list: not used
  boxes.answer(MsgResult::OK);
  EXPECT_TRUE(ExportujKluce(p));
  EXPECT_EQ(written(), kHlavicka + QString::fromUtf8("Exportovanie kľúčov zo skupín: Správa,O'Brien\r\n\r\n") +
                           QStringLiteral("1\t") + kKlucB + QStringLiteral("\t\r\n") + QStringLiteral("2\t") + kKlucA +
                           QString::fromUtf8("\tJán Novák 2\r\n"));
}

TEST_F(ExportKlucovTest, DevicesCategoryTakesWhatTheDevicesHeldWhenLastProgrammed) {
  // Stored in upper case, so finding the key must not depend on letter case; the file still shows
  // it as zoznam_klucov has it.
  sql(QStringLiteral("INSERT INTO aktualne_kluce_na_zariadeniach (sietova_adresa, identifikator_kluca) VALUES (7, ?)"),
      {kKlucC.toUpper()});
  PoziadavkaExportu p = request(Kategoria::Zariadenia, false);
  // Each entry is the address, a dash and the name. The header repeats the entries in the order
  // given, 7 before 5.
  p.zariadenia = {QString::fromUtf8("7-Garáž"), QStringLiteral("5-Vchod")};
  boxes.answer(MsgResult::OK);
  EXPECT_TRUE(ExportujKluce(p));
  // Key A is assigned to 5 directly, but 5 was never programmed with it.
  EXPECT_EQ(written(), kHlavicka + QString::fromUtf8("Exportovanie kľúčov na zariadeniach: 7-Garáž,5-Vchod\r\n\r\n") +
                           QStringLiteral("1\t") + kKlucC + QString::fromUtf8("\tĽubica Šťastná\r\n"));

  // Nothing found: the header alone, opened, counted 0.
  sql(QStringLiteral("DELETE FROM aktualne_kluce_na_zariadeniach"));
  boxes.clear();
  // The first export left its file behind, so this one asks before it overwrites: Yes for the
  // question, OK for the result.
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  EXPECT_TRUE(ExportujKluce(p));
  EXPECT_EQ(written(), kHlavicka + QString::fromUtf8("Exportovanie kľúčov na zariadeniach: 7-Garáž,5-Vchod\r\n\r\n"));
  EXPECT_TRUE(boxes.texts().value(1).endsWith(QString::fromUtf8("Počet exportovaných kľúčov: 0")));
  EXPECT_EQ(desktop.files.size(), 2);
}

TEST_F(ExportKlucovTest, AnExistingFileIsReplacedOnlyAfterEveryCheckAndTheOperatorsYes) {
  folder.write(QStringLiteral("kluce.txt"), "stary obsah");
  const QStringList predtym = filesInFolder();
  // A null subor means that the usual path of the request is kept.
  struct Pripad {
    const char* nazov;
    Kategoria kategoria;
    QString subor;
    const char* sprava;
  };
  const Pripad pripady[] = {
      {"empty path", Kategoria::Vsetky, QStringLiteral("   "), "Treba definovať súbor na exportovanie"},
      {"no group", Kategoria::Skupiny, {}, "Treba označiť aspoň jednu skupinu"},
      {"no device", Kategoria::Zariadenia, {}, "Treba označiť aspoň jedno zariadenie"},
      {"no category", Kategoria::Ziadna, {}, "Treba zvoliť kategóriu exportovaných kľúčov"},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.nazov);
    boxes.clear();
    PoziadavkaExportu p = request(c.kategoria);
    // isNull and not isEmpty: the path of three spaces must reach the export, while {} leaves the
    // default alone.
    if (!c.subor.isNull()) p.subor = c.subor;
    // A single answer is queued and a single box expected, because these checks come before the
    // overwrite question even though the file exists.
    boxes.answer(MsgResult::OK);
    EXPECT_FALSE(ExportujKluce(p));
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.sprava)});
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(folder.read(QStringLiteral("kluce.txt")), QByteArray("stary obsah"));
  }
  // The question names the file; No keeps it.
  boxes.clear();
  boxes.answer(MsgResult::No);
  EXPECT_FALSE(ExportujKluce(request(Kategoria::Vsetky)));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("Súbor ") + folder.file(QStringLiteral("kluce.txt")) +
                                       QString::fromUtf8("\r\nexistuje. Prepísať?"));
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Question);
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  EXPECT_EQ(folder.read(QStringLiteral("kluce.txt")), QByteArray("stary obsah"));
  // Yes replaces it.
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  EXPECT_TRUE(ExportujKluce(request(Kategoria::Vsetky, false)));
  EXPECT_TRUE(written().startsWith(kHlavicka));
  // The same names as at the start: the new content took the place of the old file and left
  // nothing else behind.
  EXPECT_EQ(filesInFolder(), predtym);
}

TEST_F(ExportKlucovTest, AFailureLeavesTheOldFileAndNoPartOfTheNewOne) {
  folder.write(QStringLiteral("kluce.txt"), "stary obsah");
  const QStringList predtym = filesInFolder();
  // The database fails at the second key's groups (query, then per key: devices, groups).
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  // Call 1 is the query, 2 and 3 are the first key's devices and groups, 4 the second key's
  // devices, 5 its groups. So the failure comes after one key is already done, when a partial file
  // would be possible.
  jet::Database::FailNthCall(5);
  EXPECT_FALSE(ExportujKluce(request(Kategoria::Vsetky)));
  jet::Database::FailNthCall(0);
  // The overwrite question and then the error; no success message follows.
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(QString::fromUtf8("Chyba bola počas exportovania\r\n")));
  EXPECT_EQ(boxes.shown()[1].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(folder.read(QStringLiteral("kluce.txt")), QByteArray("stary obsah"));
  EXPECT_EQ(filesInFolder(), predtym);
  EXPECT_TRUE(desktop.files.isEmpty());

  // A folder that does not exist: nothing is created, the failure is shown.
  boxes.clear();
  PoziadavkaExportu p = request(Kategoria::Vsetky);
  p.subor = folder.file(QStringLiteral("chyba/kluce.txt"));
  // Only the error needs an answer: with no file at that path there is nothing to ask about.
  boxes.answer(MsgResult::OK);
  EXPECT_FALSE(ExportujKluce(p));
  EXPECT_TRUE(boxes.texts().value(0).startsWith(QString::fromUtf8("Chyba bola počas exportovania\r\n")));
  // The export does not create a missing target folder by itself.
  EXPECT_FALSE(QDir(folder.file(QStringLiteral("chyba"))).exists());
}

// A real small file system, full: the old file stays and the box names the
// cause and the file. Needs the right to mount.
TEST_F(ExportKlucovTest, AFullDiskKeepsTheOldFileAndSaysSo) {
  testing_support::MalyDisk disk;
  // Mounting needs rights that a normal run may not have, so the test is skipped there and does
  // not fail.
  if (!disk.Pripoj(folder.file("maly"), 128)) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  PoziadavkaExportu p = request(Kategoria::Vsetky);
  p.subor = disk.cesta() + QStringLiteral("/kluce.txt");
  {
    // The inner block closes the file, so the old content is written out before the disk is
    // filled.
    QFile f(p.subor);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("stary obsah");
  }
  disk.Zapln();  // to its last byte
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  EXPECT_FALSE(ExportujKluce(p));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text,
            QString::fromUtf8("Chyba bola počas exportovania\r\nNa disku nie je dosť miesta: ") + p.subor);
  EXPECT_EQ(boxes.shown()[1].icon, platform::MsgIcon::Critical);
  // Frees the space again before the listing below, which expects the old file and nothing else.
  disk.Uvolni();
  QFile f(p.subor);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("stary obsah"));
  // Hidden files are listed too, so that a temporary file with a leading dot would also be
  // noticed.
  EXPECT_EQ(QDir(disk.cesta()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("kluce.txt")});
  EXPECT_TRUE(desktop.files.isEmpty());
}

TEST_F(ExportKlucovTest, ProposedNameLiesInTheExportFolder) {
  // The stamp is two digits each of year, month, day, hour, minute and second: 4 March 2026
  // 17:05:09 gives 260304170509. EXPORT is appended directly, so gAdresarAplikacie has to end with
  // a separator.
  EXPECT_EQ(NavrhovanyNazovExportuKlucov(QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9))),
            gAdresarAplikacie + QStringLiteral("EXPORT/kluce.260304170509.txt"));
  // Proposing a name only builds a text; the folder is created by this separate call.
  VytvorPriecinokExportu();
  EXPECT_TRUE(QDir(folder.file(QStringLiteral("EXPORT"))).exists());
}

}  // namespace
}  // namespace keystest
