// The write-ahead log as the layer's file system writes it: a commit's
// frames are held back and written together, and still every commit is in
// the file when it returns, so a copy of the files taken at that moment
// (what a process killed then would leave) holds it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/jet/Jet.h"
#include "platform/jet/JetFixture.h"
#include "platform/jet/JetLogFile.h"

namespace {

// Copies the database file and its log as they are now, under a new name in
// `dir`; returns the copy's path.
QString CopyAsTheyAre(const QString& path, const QTemporaryDir& dir, int n) {
  const QString copy = dir.filePath(QStringLiteral("kopia%1.mdb").arg(n));
  EXPECT_TRUE(jettest::CopyWithLog(path, copy));
  return copy;
}

struct Sums {
  qint64 rows = -1;
  qint64 a = -1;
  qint64 chars = -1;
  bool operator==(const Sums&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Sums& s) {
  return os << s.rows << " rows, a " << s.a << ", " << s.chars << " chars";
}

Sums Read(jet::Database& db) {
  Sums s;
  auto rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*), SUM(a), SUM(Len(b)) FROM t"), {},
                             jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return s;
  s.rows = rs->Fields(0).toLongLong();
  s.a = rs->Fields(1).toLongLong();
  s.chars = rs->Fields(2).toLongLong();
  return s;
}

// What a copy holds, read by a database of its own (which finds the log
// beside the file and reads the commits in it).
Sums ReadCopy(const QString& copy) {
  jet::Error err;
  auto db = jet::Database::OpenDatabase(copy, true, &err);
  EXPECT_TRUE(db) << err.description.toStdString();
  return db ? Read(*db) : Sums{};
}

TEST(JetLogFile, ACopyTakenWhenACommitReturnsHoldsIt) {
  struct Case {
    const char* what;
    bool durable;
    int commits;
    int rowsPerCommit;
    int chars;
  } cases[] = {
      {"durable commits one after another", true, 30, 1, 100},
      {"the polling's commits: not flushed, the log's copy deferred", false, 30, 1, 100},
      {"transactions larger than the log holds back", false, 3, 500, 3000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    QTemporaryDir dir;
    QTemporaryDir copies;
    const QString path = dir.filePath(QStringLiteral("db.mdb"));
    auto db = jet::Database::CreateDatabase(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->CreateTableDef(
        jet::TableDef{QStringLiteral("t"),
                      {{QStringLiteral("a"), jet::FieldType::Long}, {QStringLiteral("b"), jet::FieldType::Memo}},
                      {}}));
    ASSERT_TRUE(db->SetDurableCommits(k.durable));
    db->DeferCheckpoints(!k.durable);
    Sums expected{0, 0, 0};
    int a = 0;
    for (int i = 0; i < k.commits; ++i) {
      ASSERT_TRUE(db->BeginTrans());
      for (int r = 0; r < k.rowsPerCommit; ++r) {
        ++a;
        ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"),
                                {a, QString(k.chars, QLatin1Char('a' + a % 26))}));
        ++expected.rows;
        expected.a += a;
        expected.chars += k.chars;
      }
      ASSERT_TRUE(db->CommitTrans()) << db->lastError().description.toStdString();
      const QString copy = CopyAsTheyAre(path, copies, i);
      ASSERT_EQ(ReadCopy(copy), expected) << "commit " << i;
    }
    EXPECT_TRUE(db->Close()) << db->lastError().description.toStdString();
  }
}

// A connection of SQLite's own on the layer's file system, with a cache of
// a few pages: a transaction larger than that puts its pages into the log
// before its commit and reads them back from there, and pages it changes
// again are rewritten in place in the log (and the checksums of the frames
// after them once more at the commit).
class SmallCache : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("raw.db"));
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              jet::internal::LogVfsName()),
              SQLITE_OK);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA wal_autocheckpoint=0");
    Exec("PRAGMA cache_size=10");
    Exec("CREATE TABLE t(a INTEGER PRIMARY KEY, b BLOB)");
  }
  void TearDown() override { sqlite3_close_v2(db_); }

  void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

  // COUNT(*), SUM(a) and the sum of every byte of b through `db`.
  static Sums Read(sqlite3* db) {
    Sums s;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*), SUM(a), SUM(unicode(b)*length(b)) FROM t", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      s.rows = sqlite3_column_int64(st, 0);
      s.a = sqlite3_column_int64(st, 1);
      s.chars = sqlite3_column_int64(st, 2);
    }
    sqlite3_finalize(st);
    return s;
  }

  // The copy read by SQLite's default file system, checked whole.
  static Sums ReadCopy(const QString& copy) {
    sqlite3* db = nullptr;
    Sums s;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
      const bool sound = sqlite3_step(st) == SQLITE_ROW &&
                         QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
      sqlite3_finalize(st);
      EXPECT_TRUE(sound) << copy.toStdString();
      s = Read(db);
    }
    sqlite3_close_v2(db);
    return s;
  }

  QTemporaryDir dir_;
  QTemporaryDir copies_;
  QString path_;
  sqlite3* db_ = nullptr;
};

TEST_F(SmallCache, PagesPutInTheLogBeforeTheCommitReadBackAndCommit) {
  // 3000 rows of 500 bytes: more than the log holds back, hundreds of times
  // the cache.
  Exec("BEGIN");
  Exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
      "INSERT INTO t(a, b) SELECT i, CAST(zeroblob(500) AS TEXT) FROM n");
  Exec("UPDATE t SET b = CAST(replace(hex(zeroblob(250)), '0', 'x') AS BLOB)");
  Sums expected{3000, 3000 * 3001 / 2, 3000 * qint64('x') * 500};
  EXPECT_EQ(Read(db_), expected);  // within the transaction, out of the log
  Exec("UPDATE t SET b = CAST(replace(hex(zeroblob(250)), '0', 'y') AS BLOB) WHERE a % 7 = 0");
  expected.chars += 428 * qint64('y' - 'x') * 500;
  Exec("COMMIT");
  EXPECT_EQ(ReadCopy(CopyAsTheyAre(path_, copies_, 1)), expected);
  EXPECT_EQ(Read(db_), expected);

  // A second commit after the first, and the log copied into the file.
  Exec("DELETE FROM t WHERE a > 2000");
  expected = Sums{2000, 2000 * 2001 / 2, expected.chars - (1000 * qint64('x') * 500 + 143 * qint64('y' - 'x') * 500)};
  EXPECT_EQ(ReadCopy(CopyAsTheyAre(path_, copies_, 2)), expected);
  ASSERT_EQ(sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(QFile(path_ + QStringLiteral("-wal")).size(), 0);
  EXPECT_EQ(Read(db_), expected);
  EXPECT_EQ(ReadCopy(CopyAsTheyAre(path_, copies_, 3)), expected);

  // The log starts over from its beginning.
  Exec("UPDATE t SET a = a + 10000 WHERE a <= 10");
  expected.a += 10 * 10000;
  EXPECT_EQ(ReadCopy(CopyAsTheyAre(path_, copies_, 4)), expected);
}

}  // namespace
