// Compaction replaces the database file by a compacted copy without a moment
// in which the path holds no database, and loses nothing whichever step fails.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "DbFixture.h"
#include "db/Kompaktnenie.h"
#include "db/KonverziaTabuliek.h"
#include "db/PredvoleneZaznamy.h"
#include "support/FailingDisk.h"

namespace dbtest {
namespace {

const QString kStamp = "20260309140507";  // the fixture's clock

class Compaction : public DbTest {
 protected:
  void SetUp() override {
    createAndOpen();
    auto& d = *gGlobalnaDatabaza;
    ASSERT_TRUE(
        d.Execute("INSERT INTO zariadenia (sietova_adresa, umiestnenie, typ_zariadenia) VALUES (5, 'Brána', 1)"));
    ASSERT_TRUE(d.BeginTrans());
    for (int i = 0; i < 200; ++i)
      ASSERT_TRUE(
          d.Execute("INSERT INTO zurnal (datumcas, udalost, sietova_adresa) VALUES (?, ?, 255)",
                    {QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(i), QStringLiteral("riadok %1").arg(i)}));
    ASSERT_TRUE(d.CommitTrans());
    ASSERT_TRUE(d.Execute("DELETE FROM zurnal WHERE sietova_adresa = 255 AND udalost <> 'riadok 7'"));
    DoplnPredvoleneZaznamy();
  }
  void TearDown() override {
    db::NastavPresunKopiePreTest({});
    db::NastavRetazecKonverziiPreTest(std::nullopt);
    DbTest::TearDown();
  }
  QString copyPath() const { return dbPath() + kStamp + ".tmp"; }

  // The data written in SetUp, read from `d`.
  void expectData(jet::Database& d) {
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM zariadenia WHERE sietova_adresa = 5 AND umiestnenie = 'Brána'"), 1);
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM zurnal"), 1);
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM zurnal WHERE udalost = 'riadok 7'"), 1);
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM pomenovanie_dp WHERE sietova_adresa = 5"), 5);
  }

  testing_support::CatchProgramEnd end;
};

TEST(CompactionCopyName, IsThePathWithFourteenDigitsAndTmp) {
  EXPECT_EQ(db::NazovKompaktnejKopie("/data/kalvort.mdb", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
            "/data/kalvort.mdb20260102030405.tmp");
}

TEST_F(Compaction, LeavesOneFileWithTheDataAndTheCzechOrder) {
  QStringList stav;
  SkompaktniDatabazu([&](const QString& text) { stav << text; });
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(stav.first(), "Skompaktnenie DB");
  EXPECT_EQ(filesInFolder(), QStringList{"kalvort.mdb"});
  ASSERT_TRUE(gGlobalnaDatabaza);
  EXPECT_EQ(QFileInfo(gGlobalnaDatabaza->Name()).canonicalFilePath(), QFileInfo(dbPath()).canonicalFilePath());
  EXPECT_EQ(gCestaGlobalnejDatabazy, gGlobalnaDatabaza->Name());
  EXPECT_EQ(gGlobalnaDatabaza->Locale(), jet::kLocaleCzech);
  expectData(*gGlobalnaDatabaza);
  EXPECT_EQ(end.calls(), 0);
}

// The file keeps the mode the administrator gave it (and its owner, which
// a program not run as root can only keep as its own).
TEST_F(Compaction, KeepsTheFilesModeAndOwner) {
  for (QFile::Permissions mode : {QFile::ReadOwner | QFile::WriteOwner,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup}) {
    ASSERT_TRUE(QFile::setPermissions(dbPath(), mode));
    struct stat pred {};
    ASSERT_EQ(::stat(QFile::encodeName(dbPath()).constData(), &pred), 0);
    SkompaktniDatabazu({});
    struct stat po {};
    ASSERT_EQ(::stat(QFile::encodeName(dbPath()).constData(), &po), 0);
    EXPECT_EQ(po.st_mode & 07777, pred.st_mode & 07777);
    EXPECT_EQ(po.st_uid, pred.st_uid);
    EXPECT_EQ(po.st_gid, pred.st_gid);
    EXPECT_NE(po.st_ino, pred.st_ino);  // a new file took its place
  }
  ASSERT_TRUE(gGlobalnaDatabaza);
  expectData(*gGlobalnaDatabaza);
}

// A database reached through a symbolic link is compacted in the link's
// target folder; the link stays and points at the compacted data.
TEST_F(Compaction, ADatabaseBehindASymbolicLinkIsCompactedAtItsTarget) {
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  ASSERT_TRUE(QDir(folder.path()).mkdir("data"));
  const QString ciel = folder.file("data/kalvort.mdb");
  ASSERT_TRUE(QFile::rename(dbPath(), ciel));
  ASSERT_TRUE(QFile::link(ciel, dbPath()));
  ASSERT_TRUE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
  struct stat pred {};
  ASSERT_EQ(::stat(QFile::encodeName(ciel).constData(), &pred), 0);

  SkompaktniDatabazu({});
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(QFileInfo(dbPath()).isSymLink());
  EXPECT_EQ(QFileInfo(dbPath()).symLinkTarget(), ciel);
  struct stat po {};
  ASSERT_EQ(::stat(QFile::encodeName(ciel).constData(), &po), 0);
  EXPECT_NE(po.st_ino, pred.st_ino);  // compacted in place of the target
  EXPECT_EQ(QDir(folder.path() + "/data").entryList(QDir::Files, QDir::Name).filter(".tmp"), QStringList());
  EXPECT_EQ(filesInFolder(), QStringList{"kalvort.mdb"});
  ASSERT_TRUE(gGlobalnaDatabaza);
  expectData(*gGlobalnaDatabaza);
  EXPECT_EQ(gGlobalnaDatabaza->Locale(), jet::kLocaleCzech);
}

// A file already under this call's copy name is removed first, and so is
// whatever compactions of this database cut off earlier left beside it;
// other files stay.
TEST_F(Compaction, RemovesWhatEarlierCompactionsOfThisDatabaseLeftAndNothingElse) {
  const QStringList zvysky = {"kalvort.mdb" + kStamp + ".tmp", "kalvort.mdb20250101000000.tmp",
                              "kalvort.mdb20250101000000.tmp-journal", "kalvort.mdb20241231235959.tmp-wal"};
  const QStringList ine = {"ina.mdb20250101000000.tmp", "kalvort.mdb2025.tmp", "kalvort.mdb20250101000000.tmp.bak",
                           "kalvort.mdb.vytvaranie.tmp"};
  for (const QString& n : zvysky + ine) folder.write(n, "left by an earlier run");
  EXPECT_TRUE(SkompaktniDatabazu(nullptr));
  QStringList ostava = ine + QStringList{"kalvort.mdb"};
  ostava.sort();
  EXPECT_EQ(filesInFolder(), ostava);
  expectData(*gGlobalnaDatabaza);
}

// Less room on the disk than the copy may take: nothing is written, the
// database stays open as it is, and the caller gets the journal's line.
TEST_F(Compaction, ShortOfRoomIsSkippedWithTheReasonForTheJournal) {
  const qint64 potrebne =
      db::PotrebneMiestoNaKompaktnenie(QFileInfo(dbPath()).size() + QFileInfo(dbPath() + "-wal").size());
  EXPECT_GT(potrebne, QFileInfo(dbPath()).size() + 16 * 1024 * 1024);
  db::NastavVolneMiestoPreTest([&](const QString& adresar) {
    EXPECT_EQ(QFileInfo(adresar).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
    return potrebne - 1;
  });
  jet::Database* pred = gGlobalnaDatabaza.get();
  QString dovod;
  QStringList stavy;
  EXPECT_FALSE(SkompaktniDatabazu([&](const QString& text) { stavy << text; }, &dovod));
  EXPECT_EQ(stavy, QStringList{"Skompaktnenie DB"});
  db::NastavVolneMiestoPreTest({});
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(gGlobalnaDatabaza.get(), pred);
  EXPECT_EQ(gGlobalnaDatabaza->Locale(), jet::kLocaleGeneral);
  EXPECT_TRUE(dovod.startsWith("Zhustenie databázy vynechané: na disku je voľných ")) << dovod.toStdString();
  EXPECT_EQ(filesInFolder(), QStringList{"kalvort.mdb"});
  expectData(*gGlobalnaDatabaza);

  // With room enough it compacts.
  db::NastavVolneMiestoPreTest([&](const QString&) { return potrebne; });
  dovod.clear();
  EXPECT_TRUE(SkompaktniDatabazu(nullptr, &dovod));
  db::NastavVolneMiestoPreTest({});
  EXPECT_TRUE(dovod.isEmpty());
  EXPECT_EQ(gGlobalnaDatabaza->Locale(), jet::kLocaleCzech);
}

// The disk fills up while the copy is written: the copy goes, the file is
// opened again as it was, and the caller gets the journal's line.
TEST_F(Compaction, ADiskThatFillsUpUnderTheCopySkipsIt) {
  testing_support::FailingDisk disk;
  struct Zatvor {  // the connection goes before the failing disk does
    ~Zatvor() {
      if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
      gGlobalnaDatabaza.reset();
    }
  } zatvor;
  closeGlobal();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
  disk.setError(SQLITE_FULL);
  disk.failDatabaseFiles(true);  // the copy, and the file itself at its close
  QString dovod;
  EXPECT_FALSE(SkompaktniDatabazu(nullptr, &dovod));
  disk.failDatabaseFiles(false);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(dovod, "Zhustenie databázy vynechané: Not enough space on disk: database or disk is full");
  ASSERT_TRUE(gGlobalnaDatabaza);
  expectData(*gGlobalnaDatabaza);
  EXPECT_EQ(filesInFolder(), QStringList{"kalvort.mdb"});
}

// One damaged page: one box in SQLite's words, no question to retry, and
// the program ends with a code that says it failed; the file is left alone.
TEST_F(Compaction, ADamagedDatabaseGetsOneBoxAndEndsTheProgram) {
  auto& d = *gGlobalnaDatabaza;
  ASSERT_TRUE(d.BeginTrans());
  for (int i = 0; i < 3000; ++i)
    ASSERT_TRUE(d.Execute("INSERT INTO zurnal (datumcas, udalost, sietova_adresa) VALUES (?, ?, 1)",
                          {QDateTime(QDate(2026, 3, 2), QTime(8, 0)).addSecs(i), QString(90, QLatin1Char('z'))}));
  ASSERT_TRUE(d.CommitTrans());
  closeGlobal();
  {
    QFile f(dbPath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() * 3 / 5);
    f.write(QByteArray(3 * 4096, '\x5a'));
  }
  ASSERT_TRUE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
  const QByteArray pred = folder.read("kalvort.mdb");
  boxes.answer(MsgResult::OK);
  int kod = 0;
  try {
    SkompaktniDatabazu(nullptr);
  } catch (const testing_support::ProgramEnded& e) {
    kod = e.code;
  }
  EXPECT_EQ(kod, 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  const auto& box = boxes.shown()[0];
  EXPECT_EQ(box.text, "Databáza je poškodená alebo nie je prístupná" + kCrLf + dbPath() + kCrLf +
                          "Cannot open or write the database file: database disk image is malformed" + kCrLf +
                          "Aplikácia sa ukončí.");
  EXPECT_EQ(box.icon, MsgIcon::Critical);
  EXPECT_EQ(box.buttons, MsgButtons::OK);
  EXPECT_EQ(filesInFolder(), QStringList{"kalvort.mdb"});
  EXPECT_EQ(folder.read("kalvort.mdb"), pred);
}

// The move of the finished copy fails: the database file is still whole at
// that moment, Yes tries the move again, and the data arrive intact.
TEST_F(Compaction, FailedMoveIsRetriedAndLosesNothing) {
  int attempts = 0;
  db::NastavPresunKopiePreTest([&](const QString& copy, const QString& path, QString* error) {
    if (++attempts > 1) return ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0;
    // Between the copy and the move: both files are complete databases.
    EXPECT_FALSE(gGlobalnaDatabaza);
    for (const QString& p : {path, copy}) {
      auto d = jet::Database::OpenDatabase(p, true, nullptr);
      EXPECT_TRUE(d) << p.toStdString();
      if (d) expectData(*d);
    }
    *error = "disk busy";
    return false;
  });
  boxes.answer(MsgResult::Yes);
  SkompaktniDatabazu(nullptr);
  ASSERT_EQ(boxes.shown().size(), 1u);
  const auto& box = boxes.shown()[0];
  EXPECT_EQ(box.text, "Nebolo možné premenovať databázu" + kCrLf + copyPath() + kCrLf + "na" + kCrLf + dbPath() +
                          kCrLf + "disk busy" + kCrLf + "Skúsiť znova?");
  EXPECT_EQ(box.icon, MsgIcon::Critical);
  EXPECT_EQ(box.buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(box.defaultButton, 0);
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(filesInFolder(), QStringList{"kalvort.mdb"});
  ASSERT_TRUE(gGlobalnaDatabaza);
  expectData(*gGlobalnaDatabaza);
}

TEST_F(Compaction, DeclinedRetryOfTheMoveEndsWithTheDatabaseInPlace) {
  db::NastavPresunKopiePreTest([](const QString&, const QString&, QString* error) {
    *error = "disk busy";
    return false;
  });
  boxes.answer(MsgResult::No);
  EXPECT_THROW(SkompaktniDatabazu(nullptr), testing_support::ProgramEnded);
  EXPECT_EQ(end.calls(), 1);
  EXPECT_FALSE(gGlobalnaDatabaza);
  EXPECT_EQ(filesInFolder(), (QStringList{"kalvort.mdb", "kalvort.mdb" + kStamp + ".tmp"}));
  auto d = raw();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetProperty("TABLES_VERSION").value_or("?"), "KALVORT 2.38");
  expectData(*d);
}

// The engine fails while writing the copy: box E; Yes starts over and
// succeeds, No ends the program with the database untouched.
TEST_F(Compaction, FailedCompactionIsOfferedAgain) {
  jet::Database::FailNthCall(1);
  boxes.answer(MsgResult::Yes);
  SkompaktniDatabazu(nullptr);
  ASSERT_EQ(boxes.shown().size(), 1u);
  const auto& box = boxes.shown()[0];
  EXPECT_TRUE(box.text.startsWith("Nebolo možné zhustiť databázu" + kCrLf + dbPath() + kCrLf))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith(kCrLf + "Skúsiť znova?"));
  EXPECT_EQ(box.icon, MsgIcon::Critical);
  EXPECT_EQ(filesInFolder(), QStringList{"kalvort.mdb"});
  expectData(*gGlobalnaDatabaza);
}

TEST_F(Compaction, DeclinedRetryOfTheCompactionEndsWithTheDatabaseUntouched) {
  jet::Database::FailNthCall(1);
  boxes.answer(MsgResult::Cancel);
  EXPECT_THROW(SkompaktniDatabazu(nullptr), testing_support::ProgramEnded);
  jet::Database::FailNthCall(0);
  EXPECT_FALSE(gGlobalnaDatabaza);
  auto d = raw();
  ASSERT_TRUE(d);
  expectData(*d);
  EXPECT_EQ(d->Locale(), jet::kLocaleGeneral);
}

// Whichever single engine call fails, from the copy to the default records
// of the reopen, answering Yes to every box ends with the database open, in
// one file, with its data.
TEST_F(Compaction, AnySingleFailedCallIsOvercomeByRetrying) {
  bool fired = true;
  for (int i = 1; fired && i < 500; ++i) {
    boxes.clear();
    for (int k = 0; k < 4; ++k) boxes.answer(MsgResult::Yes);
    jet::Database::FailNthCall(i);
    SkompaktniDatabazu(nullptr);
    fired = jet::Database::CallsSinceFailArmed() >= i;
    jet::Database::FailNthCall(0);
    ASSERT_TRUE(gGlobalnaDatabaza) << "call " << i;
    expectData(*gGlobalnaDatabaza);
    ASSERT_EQ(filesInFolder(), QStringList{"kalvort.mdb"}) << "call " << i;
    if (fired) {
      EXPECT_LE(boxes.shown().size(), 3u) << "call " << i;
    }
  }
  boxes.clear();
  EXPECT_FALSE(fired) << "the loop ended before every call was tried";
}

// The reopen fails over the table version: box H, and every Yes shows the
// version question again (the failed open does not hold the file locked).
TEST_F(Compaction, ReopenFailingOverTheVersionAsksAgainUntilDeclined) {
  db::NastavPresunKopiePreTest([](const QString& copy, const QString& path, QString* error) {
    {
      auto d = jet::Database::OpenDatabase(copy, true, nullptr);
      if (!d || !d->SetProperty("TABLES_VERSION", "KALVORT 2.39")) {
        *error = "test setup";
        return false;
      }
    }
    return ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0;
  });
  boxes
      .answer(MsgResult::No)   // question C
      .answer(MsgResult::Yes)  // box H: again
      .answer(MsgResult::No)   // question C
      .answer(MsgResult::No);  // box H: end
  EXPECT_THROW(SkompaktniDatabazu(nullptr), testing_support::ProgramEnded);
  const QStringList texts = boxes.texts();
  ASSERT_EQ(texts.size(), 4);
  EXPECT_TRUE(texts[0].startsWith("V databáze nie je korektná verzia tabuliek. Skonvertovať?"));
  EXPECT_EQ(texts[1], "Nebolo možné otvoriť globálnu databázu" + kCrLf + kCrLf + "Skúsiť znova?");
  EXPECT_EQ(texts[2], texts[0]);
  EXPECT_EQ(texts[3], texts[1]);
  EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Critical);
  EXPECT_EQ(filesInFolder(), QStringList{"kalvort.mdb"});
  auto d = raw();
  ASSERT_TRUE(d);
  expectData(*d);
}

}  // namespace
}  // namespace dbtest
