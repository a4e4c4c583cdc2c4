// The database layer when the disk fails under it: SQLite's file system goes
// through a shim that can refuse writes to the database file itself (not to
// its log), or to every file, as a full or failing disk would.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/jet/Jet.h"
#include "platform/jet/JetFixture.h"
#include "support/FailingDisk.h"
#include "support/MalyDisk.h"

namespace {

using testing_support::FailingDisk;

TEST(JetFileFault, CloseReportsALogNotWrittenBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("novy.mdb"));
  const QString log = path + QStringLiteral("-wal");
  {
    FailingDisk disk;
    auto db = jet::Database::CreateDatabase(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(
        db->CreateTableDef(jet::TableDef{QStringLiteral("t"), {{QStringLiteral("a"), jet::FieldType::Long}}, {}}));
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (7)")));
    ASSERT_TRUE(QFileInfo::exists(log));  // the committed table is in the log so far
    disk.failDatabaseFiles(true);
    EXPECT_FALSE(db->Close());
    EXPECT_EQ(db->lastError().number, jet::kErrCannotOpen);
    EXPECT_TRUE(db->lastError().description.contains(log)) << db->lastError().description.toStdString();
    EXPECT_FALSE(db->IsOpen());
    EXPECT_TRUE(db->Close());  // closed already: nothing more to report
  }
  // The log that stayed is read in by the next open, and a sound close then
  // folds it back and removes it.
  ASSERT_TRUE(QFileInfo::exists(log));
  jet::Error err;
  auto db = jet::Database::OpenDatabase(path, true, &err);
  ASSERT_TRUE(db) << err.description.toStdString();
  auto rs = db->OpenRecordset(QStringLiteral("SELECT a FROM t"));
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->Fields(0).toInt(), 7);
  rs.reset();
  EXPECT_TRUE(db->Close()) << db->lastError().description.toStdString();
  EXPECT_EQ(db->lastError().number, 0);
  EXPECT_FALSE(QFileInfo::exists(log));
}

TEST(JetFileFault, CompactionFailsWhenTheCopyCannotBeWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("db.mdb"));
  const QString copy = dir.filePath(QStringLiteral("kopia.tmp"));
  FailingDisk disk;
  auto db = jet::Database::CreateDatabase(path);
  ASSERT_TRUE(db);
  ASSERT_TRUE(
      db->CreateTableDef(jet::TableDef{QStringLiteral("t"), {{QStringLiteral("a"), jet::FieldType::Long}}, {}}));
  disk.failDatabaseFiles(true);
  EXPECT_FALSE(db->CompactTo(copy));
  EXPECT_NE(db->lastError().number, 0);
  EXPECT_FALSE(QFileInfo::exists(copy));
  disk.failDatabaseFiles(false);
  EXPECT_TRUE(db->CompactTo(copy)) << db->lastError().description.toStdString();
  EXPECT_TRUE(db->Close());
}

TEST(JetFileFault, AFailedCommitLeavesNoTransactionBehind) {
  QTemporaryDir dir;
  FailingDisk disk;
  auto db = jet::Database::CreateDatabase(dir.filePath(QStringLiteral("db.mdb")));
  ASSERT_TRUE(db);
  ASSERT_TRUE(
      db->CreateTableDef(jet::TableDef{QStringLiteral("t"), {{QStringLiteral("a"), jet::FieldType::Long}}, {}}));
  auto count = [&] {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM t"));
    return rs ? rs->Fields(0).toInt() : -1;
  };
  // Callers that go on after a failed commit without a Rollback, and those
  // that roll back as they should, both find no transaction open afterwards.
  for (const bool rollBack : {false, true}) {
    ASSERT_TRUE(db->BeginTrans());
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (1)")));
    disk.failAllFiles(true);
    EXPECT_FALSE(db->CommitTrans()) << rollBack;
    EXPECT_NE(db->lastError().number, 0);
    disk.failAllFiles(false);
    EXPECT_EQ(db->TransactionLevel(), 0) << rollBack;
    if (rollBack) {
      EXPECT_TRUE(db->Rollback());
    }
    EXPECT_EQ(count(), 0) << rollBack;
    // the next transaction is a real one and commits
    ASSERT_TRUE(db->BeginTrans());
    EXPECT_EQ(db->TransactionLevel(), 1);
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (2)")));
    ASSERT_TRUE(db->CommitTrans()) << db->lastError().description.toStdString();
    EXPECT_EQ(db->TransactionLevel(), 0);
    EXPECT_FALSE(db->CommitTrans());
    EXPECT_EQ(db->lastError().number, jet::kErrNoTransaction);
    ASSERT_TRUE(db->Execute(QStringLiteral("DELETE FROM t")));
  }
  EXPECT_TRUE(db->CompactTo(dir.filePath(QStringLiteral("kopia.tmp")))) << db->lastError().description.toStdString();
}

// A new database with one table, t (a Long, b Memo); null when it could not
// be made.
std::unique_ptr<jet::Database> DatabaseWithATable(const QString& path) {
  auto db = jet::Database::CreateDatabase(path);
  if (db && !db->CreateTableDef(jet::TableDef{
                QStringLiteral("t"),
                {{QStringLiteral("a"), jet::FieldType::Long}, {QStringLiteral("b"), jet::FieldType::Memo}},
                {}}))
    db.reset();
  return db;
}

// A statement that fails on the disk inside a transaction makes SQLite roll
// the whole transaction back. A caller that goes on with the transaction's
// other statements, and rolls back at the end as a failed step tells it,
// must find none of them done: not committed one by one on their own.
TEST(JetFileFault, WritesAfterAFailedOneInATransactionAreNotCommittedOnTheirOwn) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("db.mdb"));
  {
    auto db = DatabaseWithATable(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(
        db->CreateTableDef(jet::TableDef{QStringLiteral("u"), {{QStringLiteral("a"), jet::FieldType::Long}}, {}}));
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), {i, QString(500, QLatin1Char('x'))}));
      ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO u (a) VALUES (?)"), {i}));
    }
    ASSERT_TRUE(db->Close());
  }
  FailingDisk disk;
  jet::Error err;
  auto db = jet::Database::OpenDatabase(path, false, &err);  // nothing of it read yet
  ASSERT_TRUE(db) << err.description.toStdString();
  ASSERT_TRUE(db->BeginTrans());
  disk.refuseNth(FailingDisk::Op::Read, 1);
  EXPECT_FALSE(db->Execute(QStringLiteral("DELETE FROM t")));
  disk.refuseNth(FailingDisk::Op::Read, 0);
  EXPECT_FALSE(db->Execute(QStringLiteral("DELETE FROM u")));
  EXPECT_NE(db->lastError().number, 0);
  EXPECT_FALSE(db->CommitTrans());
  db->Rollback();
  auto count = [&](const char* table) {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
    return rs ? rs->Fields(0).toInt() : -1;
  };
  EXPECT_EQ(count("t"), 200);
  EXPECT_EQ(count("u"), 200);
  // The next transaction is a real one again.
  ASSERT_TRUE(db->BeginTrans());
  ASSERT_TRUE(db->Execute(QStringLiteral("DELETE FROM u WHERE a < 100")));
  ASSERT_TRUE(db->Rollback());
  EXPECT_EQ(count("u"), 200);
  EXPECT_TRUE(db->Execute(QStringLiteral("DELETE FROM u WHERE a < 100")));  // and a statement of its own commits
  EXPECT_EQ(count("u"), 100);
}

// A real small file system with less room than the write-ahead log may grow
// to before its regular copy into the file: the log must never take the last
// room, or it could not be copied (the copy first grows the file) and every
// commit would fail for good. Commits go on until the room is really full of
// data; each one that said so is stored, the one refused is not; once room
// comes back they go on, and the log is folded back when the file closes.
TEST(JetFileFault, ASmallDiskFillsWithDataNotWithTheLog) {
  constexpr qint64 kMiB = 1024 * 1024;
  struct Case {
    const char* what;
    bool deferred;     // as the polling commits: not flushed one by one, the log's copy left for later
    bool transaction;  // each row in a transaction of its own (else a statement of its own, as the polling's)
  } cases[] = {{"ordinary commits", false, true},
               {"deferred commits", true, true},
               {"the polling's single statements", true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    QTemporaryDir dir;
    testing_support::MalyDisk disk;
    if (!disk.Pripoj(dir.filePath(QStringLiteral("maly")), 16 * 1024))
      GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const QString ballast = disk.cesta() + QStringLiteral("/ballast");
    {
      QFile f(ballast);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(QByteArray(4 * kMiB, 'b')), 4 * kMiB);
    }
    const QString path = disk.cesta() + QStringLiteral("/db.mdb");
    auto db = DatabaseWithATable(path);
    ASSERT_TRUE(db);
    if (k.deferred) {
      db->SetDurableCommits(false);
      db->DeferCheckpoints(true);
    }
    auto count = [&] {
      auto rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM t"));
      return rs ? rs->Fields(0).toInt() : -1;
    };
    const QString row(3000, QLatin1Char('x'));
    int stored = 0;
    jet::Error refused;
    auto store = [&](int i) {
      const auto insert = [&] { return db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), {i, row}); };
      if (k.transaction ? db->BeginTrans() && insert() && db->CommitTrans() : insert()) {
        ++stored;
        return true;
      }
      refused = db->lastError();
      if (db->TransactionLevel() > 0) db->Rollback();
      return false;
    };
    int i = 0;
    while (i < 20000 && store(i)) ++i;
    ASSERT_LT(i, 20000);
    EXPECT_EQ(refused.number, jet::kErrDiskFull) << refused.description.toStdString();
    // The data, not the log, took the room the ballast left.
    EXPECT_GE(QFileInfo(path).size(), 9 * kMiB) << "log: " << QFileInfo(path + QStringLiteral("-wal")).size();
    EXPECT_EQ(count(), stored);

    ASSERT_TRUE(QFile::remove(ballast));
    for (int j = 0; j < 100; ++j) ASSERT_TRUE(store(++i)) << j << ": " << refused.description.toStdString();
    EXPECT_EQ(count(), stored);
    if (k.deferred) {
      db->DeferCheckpoints(false);
      db->SetDurableCommits(true);
    }
    EXPECT_TRUE(db->Close()) << db->lastError().description.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    db = jet::Database::OpenDatabase(path, true);
    ASSERT_TRUE(db);
    EXPECT_EQ(count(), stored);
  }
}

// One transaction larger than half the room a small disk has left (a key
// import writes one): in the write-ahead log it could be committed but never
// copied into the file, which must first grow by as many pages, and every
// later commit would be refused for good. It is stored, and single rows are
// stored after it, as ordinary commits and as the polling makes them, also
// once the file was closed and opened again.
TEST(JetFileFault, ATransactionLargerThanHalfTheRoomLeftDoesNotWedgeASmallDisk) {
  constexpr qint64 kMiB = 1024 * 1024;
  QTemporaryDir dir;
  testing_support::MalyDisk disk;
  if (!disk.Pripoj(dir.filePath(QStringLiteral("maly")), 24 * 1024))
    GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  const QString path = disk.cesta() + QStringLiteral("/db.mdb");
  auto db = DatabaseWithATable(path);
  ASSERT_TRUE(db);
  auto count = [&] {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM t"));
    return rs ? rs->Fields(0).toInt() : -1;
  };
  const QString row(3000, QLatin1Char('x'));
  ASSERT_TRUE(db->BeginTrans());
  // Written with a rollback journal, which keeps the file whole through a
  // power cut only with a full flush at each step.
  {
    auto rs = db->OpenRecordset(QStringLiteral("PRAGMA synchronous"));
    ASSERT_TRUE(rs && !rs->Eof()) << db->lastError().description.toStdString();
    EXPECT_EQ(rs->Fields(0).toInt(), 2);
  }
  int a = 0;
  for (; a < 5000; ++a)
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), {a, row}))
        << a << ": " << db->lastError().description.toStdString();
  ASSERT_TRUE(db->CommitTrans()) << db->lastError().description.toStdString();
  ASSERT_GE(QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size(), 15 * kMiB);
  int stored = a;
  const QString small(100, QLatin1Char('s'));
  auto single = [&](bool polling) {
    for (int j = 0; j < 50; ++j, ++a) {
      const bool ok = polling ? db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), {a, small})
                              : db->BeginTrans() &&
                                    db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), {a, small}) &&
                                    db->CommitTrans();
      if (!ok) return ::testing::AssertionFailure() << a << ": " << db->lastError().description.toStdString();
      ++stored;
    }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(single(false));
  db->SetDurableCommits(false);
  db->DeferCheckpoints(true);
  EXPECT_TRUE(single(true));
  EXPECT_TRUE(db->CheckpointLog()) << db->lastError().description.toStdString();
  db->DeferCheckpoints(false);
  db->SetDurableCommits(true);
  EXPECT_EQ(count(), stored);
  EXPECT_TRUE(db->Close()) << db->lastError().description.toStdString();

  jet::Error err;
  db = jet::Database::OpenDatabase(path, true, &err);
  ASSERT_TRUE(db) << err.description.toStdString();
  EXPECT_EQ(count(), stored);
  EXPECT_TRUE(single(false));
  EXPECT_TRUE(single(true));
  EXPECT_EQ(count(), stored);
  EXPECT_TRUE(db->Close()) << db->lastError().description.toStdString();
  // Nothing beside the file: neither the log nor a journal.
  EXPECT_EQ(QDir(disk.cesta()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("db.mdb")});
}

// Where the small-disk rule begins: an outermost transaction takes the
// rollback journal while the disk has less room than the file and 64 MiB,
// and the log with more (there the journal's switches would cost every
// transaction many flushes). A file of 16 MiB makes the file's part of the
// threshold tell.
TEST(JetFileFault, TheRollbackJournalIsChosenBelowTheFilesSizeAnd64MiBOfRoom) {
  constexpr qint64 kMiB = 1024 * 1024;
  QTemporaryDir dir;
  const QString original = dir.filePath(QStringLiteral("db.mdb"));
  {
    auto db = DatabaseWithATable(original);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->BeginTrans());
    for (int a = 0; a < 5500; ++a)
      ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), {a, QString(3000, 'x')}));
    ASSERT_TRUE(db->CommitTrans());
    ASSERT_TRUE(db->Close());
  }
  const qint64 file = QFileInfo(original).size();
  ASSERT_GE(file, 16 * kMiB);
  struct Case {
    const char* what;
    qint64 room;
    int format;
  } cases[] = {{"less room than the file and 64 MiB", file + 56 * kMiB, 1},
               {"more room than that, less than twice the file and 64 MiB", file + 72 * kMiB, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    testing_support::MalyDisk disk;
    if (!disk.Pripoj(dir.filePath(QStringLiteral("maly")), 128 * 1024))
      GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const QString path = disk.cesta() + QStringLiteral("/db.mdb");
    ASSERT_TRUE(QFile::copy(original, path));
    disk.Zapln(k.room);
    jet::Error err;
    auto db = jet::Database::OpenDatabase(path, true, &err);
    ASSERT_TRUE(db) << err.description.toStdString();
    ASSERT_TRUE(db->BeginTrans());
    // Byte 18 of the file: 1 with a rollback journal, 2 with the log.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(int(f.read(20).at(18)), k.format);
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), {-1, QString(3000, 'y')}));
    ASSERT_TRUE(db->CommitTrans()) << db->lastError().description.toStdString();
    EXPECT_TRUE(db->Close()) << db->lastError().description.toStdString();
  }
}

// The disk filled up by something else while the log holds pages the file
// already has: the refused commit copies the log, which needs no room and
// gives the log's room back, so the next commit is stored although the disk
// is still full.
TEST(JetFileFault, AFullDiskGetsTheRoomOfALogOfRewrittenPagesBack) {
  QTemporaryDir dir;
  testing_support::MalyDisk disk;
  if (!disk.Pripoj(dir.filePath(QStringLiteral("maly")), 16 * 1024))
    GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  auto db = DatabaseWithATable(disk.cesta() + QStringLiteral("/db.mdb"));
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->BeginTrans());
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(
        db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), {i, QString(3000, QLatin1Char('a'))}));
  ASSERT_TRUE(db->CommitTrans());
  ASSERT_TRUE(db->CheckpointLog());
  // Every row rewritten one by one: the log grows, the file keeps its size.
  db->DeferCheckpoints(true);
  auto rewrite = [&](int i, char c) {
    return db->Execute(QStringLiteral("UPDATE t SET b = ? WHERE a = ?"), {QString(3000, QLatin1Char(c)), i % 100});
  };
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(rewrite(i, char('e' + i / 100))) << db->lastError().description.toStdString();
  ASSERT_GE(db->LogPages(), 300);

  disk.Zapln();
  EXPECT_FALSE(rewrite(0, 'c'));
  EXPECT_EQ(db->lastError().number, jet::kErrDiskFull);
  EXPECT_TRUE(rewrite(1, 'd')) << db->lastError().description.toStdString();
  auto rs = db->OpenRecordset(QStringLiteral("SELECT a, b FROM t WHERE a < 2 ORDER BY a"));
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->Fields(1).toString(), QString(3000, QLatin1Char('g')));
  rs->MoveNext();
  EXPECT_EQ(rs->Fields(1).toString(), QString(3000, QLatin1Char('d')));
  rs.reset();
  db->DeferCheckpoints(false);
  EXPECT_TRUE(db->Close()) << db->lastError().description.toStdString();
}

// A commit's log frames are written together once its last page is in:
// when the disk refuses them, the commit fails as a refused frame did, and
// the log holds nothing of it. A copy of the files taken then (what a
// process killed then would leave) holds every commit reported done and
// no other; once room comes back, commits go on after them.
TEST(JetFileFault, ACommitTheFullDiskRefusesLeavesNothingInTheLog) {
  struct Case {
    const char* what;
    bool durable;
  } cases[] = {{"durable commits", true}, {"the polling's commits", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    QTemporaryDir dir;
    testing_support::MalyDisk disk;
    if (!disk.Pripoj(dir.filePath(QStringLiteral("maly")), 4 * 1024))
      GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const QString path = disk.cesta() + QStringLiteral("/db.mdb");
    auto db = DatabaseWithATable(path);
    ASSERT_TRUE(db);
    db->SetDurableCommits(k.durable);
    db->DeferCheckpoints(!k.durable);
    QList<int> stored;
    auto store = [&](int a) {
      if (db->BeginTrans() &&
          db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), {a, QString(1500, QLatin1Char('x'))}) &&
          db->CommitTrans()) {
        stored << a;
        return true;
      }
      if (db->TransactionLevel() > 0) db->Rollback();
      return false;
    };
    auto storedIn = [](jet::Database& d) {
      QList<int> out;
      auto rs = d.OpenRecordset(QStringLiteral("SELECT a FROM t ORDER BY a"), {}, jet::RecordsetType::ForwardOnly);
      for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toInt();
      return out;
    };
    for (int a = 1; a <= 20; ++a) ASSERT_TRUE(store(a)) << db->lastError().description.toStdString();
    disk.Zapln();
    EXPECT_FALSE(store(21));
    EXPECT_EQ(db->lastError().number, jet::kErrDiskFull) << db->lastError().description.toStdString();
    {
      QTemporaryDir copies;
      const QString copy = copies.filePath(QStringLiteral("kopia.mdb"));
      ASSERT_TRUE(jettest::CopyWithLog(path, copy));
      jet::Error err;
      auto copied = jet::Database::OpenDatabase(copy, true, &err);
      ASSERT_TRUE(copied) << err.description.toStdString();
      EXPECT_EQ(storedIn(*copied), stored);
    }
    disk.Uvolni();
    for (int a = 22; a <= 60; ++a) ASSERT_TRUE(store(a)) << a << ": " << db->lastError().description.toStdString();
    EXPECT_EQ(storedIn(*db), stored);
    EXPECT_TRUE(db->Close()) << db->lastError().description.toStdString();
    db = jet::Database::OpenDatabase(path, true);
    ASSERT_TRUE(db);
    EXPECT_EQ(storedIn(*db), stored);
    EXPECT_EQ(stored.size(), 59);
  }
}

// A full disk and a damaged file are told apart, each in SQLite's words.
TEST(JetFileFault, AFullDiskAndADamagedFileSayWhatTheyAre) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("db.mdb"));
  {
    FailingDisk disk;
    auto db = jet::Database::CreateDatabase(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->CreateTableDef(
        jet::TableDef{QStringLiteral("t"),
                      {{QStringLiteral("a"), jet::FieldType::Long}, {QStringLiteral("b"), jet::FieldType::Memo}},
                      {}}));
    disk.setError(SQLITE_FULL);
    disk.failAllFiles(true);
    EXPECT_FALSE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (1)")));
    EXPECT_EQ(db->lastError().number, jet::kErrDiskFull);
    EXPECT_TRUE(db->lastError().description.contains(QLatin1String("database or disk is full")))
        << db->lastError().description.toStdString();
    disk.failAllFiles(false);
    ASSERT_TRUE(db->BeginTrans());
    for (int i = 0; i < 200; ++i)
      ASSERT_TRUE(
          db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), {i, QString(500, QLatin1Char('x'))}));
    ASSERT_TRUE(db->CommitTrans());
    ASSERT_TRUE(db->Close());
  }
  // Pages in the middle of the table overwritten: the file opens, but
  // reading the table names the damage instead of an unknown format.
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    ASSERT_GT(size, 20 * 4096);
    f.seek(size / 2);
    f.write(QByteArray(3 * 4096, '\x5a'));
  }
  jet::Error err;
  auto db = jet::Database::OpenDatabase(path, true, &err);
  ASSERT_TRUE(db) << err.description.toStdString();
  auto rs = db->OpenRecordset(QStringLiteral("SELECT SUM(Len(b)) FROM t"), {}, jet::RecordsetType::Snapshot);
  EXPECT_FALSE(rs);
  EXPECT_EQ(db->lastError().number, jet::kErrCannotOpen);
  EXPECT_TRUE(db->lastError().description.contains(QLatin1String("malformed")))
      << db->lastError().description.toStdString();
  EXPECT_FALSE(db->CompactTo(dir.filePath(QStringLiteral("kopia.tmp"))));
  EXPECT_EQ(db->lastError().number, jet::kErrCannotOpen);
  db->Close();

  // The first pages (the layer's own tables) overwritten: the open itself
  // names the damage.
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(4096);
    f.write(QByteArray(4 * 4096, '\x5a'));
  }
  EXPECT_FALSE(jet::Database::OpenDatabase(path, true, &err));
  EXPECT_EQ(err.number, jet::kErrCannotOpen) << err.description.toStdString();
  EXPECT_TRUE(err.description.contains(QLatin1String("malformed"))) << err.description.toStdString();
}

}  // namespace

namespace {

int Riadkov(jet::Database& db) {
  auto rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM t"), {}, jet::RecordsetType::ForwardOnly);
  return rs && !rs->Eof() ? rs->Fields(0).toInt() : -1;
}

}  // namespace

// A durable commit (the default) has flushed the log when it returns, one
// made while they are off has not, whichever way it is made (a statement of
// its own or a transaction); a flush the disk refuses fails the commit's
// statement.
TEST(JetFileFault, ADurableCommitFlushesTheLogBeforeItReturns) {
  QTemporaryDir dir;
  FailingDisk disk;
  auto db = jet::Database::CreateDatabase(dir.filePath(QStringLiteral("d.mdb")));
  ASSERT_TRUE(db);
  ASSERT_TRUE(
      db->CreateTableDef(jet::TableDef{QStringLiteral("t"), {{QStringLiteral("a"), jet::FieldType::Long}}, {}}));

  int pred = FailingDisk::syncs();
  ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (1)")));
  EXPECT_EQ(FailingDisk::syncs() - pred, 1);
  pred = FailingDisk::syncs();
  ASSERT_TRUE(db->BeginTrans());
  ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (2)")));
  EXPECT_EQ(FailingDisk::syncs(), pred);  // nothing is flushed before the commit
  ASSERT_TRUE(db->CommitTrans());
  EXPECT_EQ(FailingDisk::syncs() - pred, 1);

  ASSERT_TRUE(db->SetDurableCommits(false));
  pred = FailingDisk::syncs();
  ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (3)")));
  ASSERT_TRUE(db->BeginTrans());
  ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (4)")));
  ASSERT_TRUE(db->CommitTrans());
  EXPECT_EQ(FailingDisk::syncs(), pred);
  ASSERT_TRUE(db->SyncLog());
  EXPECT_EQ(FailingDisk::syncs() - pred, 1);

  ASSERT_TRUE(db->SetDurableCommits(true));
  disk.failSyncs(true);
  EXPECT_FALSE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (5)")));
  disk.failSyncs(false);
  ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (6)")));
  // The refused flush came after the row was in the log: a caller that
  // retries finds it there (as the polling's duplicate test does).
  EXPECT_EQ(Riadkov(*db), 6);
  // So in a transaction: its commit is reported failed, the caller's undo
  // finds nothing left open, and the next transaction goes as usual.
  ASSERT_TRUE(db->BeginTrans());
  ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (7)")));
  disk.failSyncs(true);
  EXPECT_FALSE(db->CommitTrans());
  disk.failSyncs(false);
  db->Rollback();
  ASSERT_TRUE(db->BeginTrans());
  ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (8)")));
  ASSERT_TRUE(db->CommitTrans());
  EXPECT_EQ(Riadkov(*db), 8);
  EXPECT_TRUE(db->Close());
}
