#pragma once

// Internal to the database layer: the connection a database and its
// recordsets share, and what every part of the layer runs its statements
// through (errors, the failure seam, prepared statements, values, the
// savepoint around one operation).

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <utility>
#include <vector>

#include "platform/jet/Jet.h"
#include "platform/jet/JetText.h"

namespace jet::internal {

// Connection state shared by a database and its recordsets.
class Connection {
 public:
  sqlite3* db = nullptr;
  QString path;
  bool exclusive = true;
  QString locale;
  int sortOrder = int(SortOrder::General);  // read by the collation
  int transLevel = 0;
  // Its commit was refused: the transaction SQLite ended has no statements
  // left to run, and a caller may go on without a Rollback.
  bool commitRefused = false;
  int changes = 0;
  Error err;
  QHash<QString, sqlite3_stmt*> stmtCache;  // SQLite text -> prepared statement
  QSet<sqlite3_stmt**> readers;             // statements of open ForwardOnly recordsets
  QHash<QString, QString> translateCache;   // engine text -> SQLite text
  int autoCheckpoint = 0;                   // a commit copies a log this long (pages) into the file
  bool checkpointsDeferred = false;         // commits leave the log's copy to CheckpointLog
  bool durableCommits = true;               // every commit flushes the log before it is reported done
  int logPages = 0;                         // the write-ahead log's length after the last commit
  int pageSize = 4096;                      // bytes of a page (a frame of the log adds its header)
  QElapsedTimer lastCopyAfterFull;          // the last copy of the log tried after a write refused for room
  qint64 roomFound = -1;                    // the disk's free bytes when last asked (-1: unknown)
  int roomPages = 0;                        // the log's length in pages then
  QElapsedTimer roomTimer;                  // since then
  bool rollbackJournal = false;             // writes go with a rollback journal (a transaction, a full disk)
  // Tables whose row writes are counted (TableWrites), each with its count.
  std::vector<std::pair<QByteArray, quint64>> watchedTables;

  ~Connection() { Close(); }

  // Statements kept for reuse report their columns as of their preparation
  // until they run again: after the schema changes (or a rollback undoes a
  // change) they must not be handed out any more.
  void DropStatementCache();

  // Ends the connection and folds the write-ahead log back into the file.
  // Returns false with err set when that failed: the log then stays beside
  // the file, and the file alone lacks the latest committed changes.
  bool Close();
};

// The "fail the i-th call" seam: true, with *err set, for the call that is
// to fail.
bool SeamFails(Error* err);

// ---------------------------------------------------------------------------
// Errors

Error MakeError(int number, const QString& text);
Error Closed();
Error NotSupported();
Error NotFound(const QString& what);
// Maps a SQLite failure to the engine's numbers.
Error MapSqliteError(sqlite3* db, int rc);

// ---------------------------------------------------------------------------
// Values

// How a column reads back, from its declared type.
enum class Kind { Auto, Bool, Int, Double, Date, Text };
Kind KindOfDecl(const char* decl);
QVariant ReadColumn(sqlite3_stmt* st, int i, Kind kind);

// ---------------------------------------------------------------------------
// Statements

// After a write refused for want of room: tries to copy the log into the
// file and cut the log's file (see the definition).
void CopyLogAfterFullDisk(Connection& c, int rc);

// Runs raw SQLite text without parameters (internal bookkeeping).
bool RawExec(Connection& c, const QString& sql);
// The engine's text translated to SQLite's, through the connection's cache.
bool Translate(Connection& c, const QString& jetSql, QString* out);
// A prepared statement from the cache (or a new one), reset and bound.
sqlite3_stmt* Prepare(Connection& c, const QString& sql, const QVariantList& params, bool cache = true);
// Gives a statement from Prepare back (to the cache or finalized).
void Release(Connection& c, const QString& sql, sqlite3_stmt* st, bool cache = true);
// Runs a SQLite statement to its end.
bool Run(Connection& c, const QString& sql, const QVariantList& params = {}, bool cache = true);
// First column of every row, as text.
bool Column(Connection& c, const QString& sql, const QVariantList& params, QStringList* out);

// Savepoint around one schema or property operation, so that it changes all
// or nothing, also inside a transaction of the caller.
class Unit {
 public:
  explicit Unit(Connection& c) : c_(c) {
    c_.DropStatementCache();
    ok_ = RawExec(c_, QStringLiteral("SAVEPOINT jet_unit"));
  }
  ~Unit() {
    if (ok_ && !done_) {
      const Error keep = c_.err;
      RawExec(c_, QStringLiteral("ROLLBACK TO jet_unit"));
      RawExec(c_, QStringLiteral("RELEASE jet_unit"));
      c_.err = keep;
    }
  }
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  bool ok() const { return ok_; }
  bool Commit() {
    done_ = true;
    return RawExec(c_, QStringLiteral("RELEASE jet_unit"));
  }

 private:
  Connection& c_;
  bool ok_ = false;
  bool done_ = false;
};

}  // namespace jet::internal

// The start of every call of Database on the file: c is the open connection.
// Only Rollback goes without the failure seam.
#define JET_OPEN_CALL(failValue)           \
  if (!conn_) return failValue;            \
  ::jet::internal::Connection& c = *conn_; \
  c.err = ::jet::Error{};                  \
  if (!c.db) {                             \
    c.err = ::jet::internal::Closed();     \
    return failValue;                      \
  }
#define JET_BEGIN_CALL(failValue) \
  JET_OPEN_CALL(failValue)        \
  if (::jet::internal::SeamFails(&c.err)) return failValue
