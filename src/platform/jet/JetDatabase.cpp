#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "platform/jet/Jet.h"
#include "platform/jet/JetCatalog.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetInternal.h"
#include "platform/jet/JetLogFile.h"
#include "platform/jet/JetText.h"

namespace jet {

using internal::Column;
using internal::Connection;
using internal::CreateHiddenTables;
using internal::MakeError;
using internal::MapSqliteError;
using internal::NotSupported;
using internal::RawExec;
using internal::Run;
using internal::SeamFails;
using internal::TouchesHidden;
using internal::Translate;

namespace {

Error NoTransaction() {
  return MakeError(
      kErrNoTransaction,
      QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
}

constexpr const char* kFormatMarker = "kalvort-jet 1";

// Bytes the write-ahead log's file is cut back to when the log starts over.
constexpr qint64 kLogSizeLimit = 4 * 1024 * 1024;

// A commit copies the write-ahead log into the file once it holds this many
// pages: every stored event touches a leaf of each of the log's indexes, and
// copying less often writes each hot page once for many events (the copy
// flushes the file, a stall of its own on a slow disk).
constexpr int kLogPagesPerCopy = 8000;

// Room kept free beside the log on a disk that is filling up: the next
// transactions' pages, the INI file's rewrite and the like.
constexpr qint64 kRoomReserve = 2 * 1024 * 1024;

// Bytes the write-ahead log takes for this many pages (each page written
// behind a header of its own).
qint64 LogBytes(const Connection& c, int pages) { return qint64(pages) * (c.pageSize + 24); }

// Bytes the file system under the database still gives; -1 when unknown.
// Asked of the system at most once a second, or once the log has grown by
// 64 pages since (it is asked after every commit, and the polling commits
// every record); in between it is the room found then less what the log
// has grown by. What other files take meanwhile is what the reserve is for.
qint64 FreeRoom(Connection& c, int pages) {
  constexpr qint64 kMsBetween = 1000;
  constexpr int kPagesBetween = 64;
  if (c.roomFound >= 0 && c.roomTimer.isValid() && c.roomTimer.elapsed() < kMsBetween && pages >= c.roomPages &&
      pages - c.roomPages < kPagesBetween)
    return c.roomFound - LogBytes(c, pages - c.roomPages);
  struct statvfs s {};
  c.roomTimer.start();
  c.roomPages = pages;
  c.roomFound =
      ::statvfs(QFile::encodeName(c.path).constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize) : -1;
  return c.roomFound;
}

// The log's copy into the file must grow the file by as many pages as the
// log holds new ones, and only then gives the log's room back. A log let
// grow into the last room of its disk could therefore never be copied:
// every later commit would fail for want of room, for good. So when the
// room left is less than the log holds (and a reserve), the log is copied
// now and its file cut to nothing, whatever the regular length or deferral.
bool RoomIsShort(Connection& c, int pages) {
  const qint64 room = FreeRoom(c, pages);
  return room >= 0 && room < LogBytes(c, pages) + kRoomReserve;
}

// The write-ahead log holds a transaction's pages until they are copied into
// the file, and the copy must first grow the file by as many new pages: a
// transaction that writes more than half the room the disk has left can be
// committed into the log but never copied, and every later commit would be
// refused for want of room, after a restart too. No rule after the commit
// can help then, and how much a transaction will write is known only once
// it is written. So an explicit transaction (a key import, a conversion:
// the large ones) is written with a rollback journal when the disk has less
// room left than the file and this much: the journal keeps only the pages
// as they were, new pages go into the file itself, and the transaction may
// take all the room left. With more room the log takes any transaction of
// up to half the file's size and half this much: more than the program's
// largest on a big file, an index over a year's key-event log built or
// widened (a quarter of the file). The journal costs each transaction
// several flushes more than the log (on a year's log a key's save three to
// seven times as much, an intercom event's six to nine times:
// bench/README.md), so the rule keeps to a disk that is really short of
// room. Statements outside a transaction (the polling's single rows) keep
// to the log.
constexpr qint64 kRoomBesideLogs = 64 * 1024 * 1024;

bool RoomIsShortForTheLog(Connection& c) {
  const qint64 room = FreeRoom(c, c.logPages);
  return room >= 0 && room < QFileInfo(c.path).size() + kRoomBesideLogs;
}

// Before an outermost transaction: its journal as above. The change copies
// the log into the file (the rule below keeps room for that); when the
// engine refuses it (no room even for that), the log stays.
void ChooseJournalForTransaction(Connection& c) {
  if (c.rollbackJournal || !RoomIsShortForTheLog(c)) return;
  if (RawExec(c, QStringLiteral("PRAGMA journal_mode=TRUNCATE"))) {
    c.rollbackJournal = true;
    c.logPages = 0;
    // With a rollback journal only a full flush at each step keeps the file
    // whole through a power cut (the log's own rule does not apply).
    RawExec(c, QStringLiteral("PRAGMA synchronous=FULL"));
  }
  c.err = Error{};
}

// After the outermost transaction ended: back to the log for the statements
// that follow. Refused (a full disk), the journal stays until the next time.
void ReturnToTheLog(Connection& c) {
  if (!c.rollbackJournal || !sqlite3_get_autocommit(c.db)) return;
  // The room found before is gone into the file: ask the system again.
  c.roomFound = -1;
  const Error kept = c.err;
  if (RawExec(c, QStringLiteral("PRAGMA journal_mode=WAL"))) {
    c.rollbackJournal = false;
    RawExec(c, QStringLiteral("PRAGMA synchronous=NORMAL"));
  }
  c.err = kept;
}

// Runs after every commit that wrote to the write-ahead log, with its length
// in pages. Whatever of the commit the log's file still holds back goes into
// the file first (a process killed once the commit returned must not lose
// it), and a write refused there is the commit's error. A durable commit
// flushes the log here, as synchronous=FULL would inside the commit; the
// engine itself stays at NORMAL, so that commits can be made durable or not
// from one to the next without a PRAGMA, which the engine compiles anew each
// time it runs. Then the log is copied into the file: at once when the disk
// runs short of room, otherwise as the engine's own hook would (a passive
// copy once it holds the threshold's pages) unless copies are deferred. A
// copy that fails leaves the commit as it is, done.
int AfterCommit(void* connection, sqlite3* db, const char* name, int pages) {
  Connection& c = *static_cast<Connection*>(connection);
  c.logPages = pages;
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(db, name, SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log && log->pMethods) {
    if (const int rc = internal::FinishLogCommit(log); rc != SQLITE_OK) return rc;
    if (c.durableCommits) {
      if (const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL); rc != SQLITE_OK) return rc;
    }
  }
  int mode = -1;
  if (RoomIsShort(c, pages))
    mode = SQLITE_CHECKPOINT_TRUNCATE;
  else if (!c.checkpointsDeferred && c.autoCheckpoint > 0 && pages >= c.autoCheckpoint)
    mode = SQLITE_CHECKPOINT_PASSIVE;
  if (mode >= 0 && sqlite3_wal_checkpoint_v2(db, name, mode, nullptr, nullptr) == SQLITE_OK) c.logPages = 0;
  return SQLITE_OK;
}

// A file that is not ours is left exactly as it was: the format is checked
// (under the lock) before anything is written.
bool FormatIsOurs(Connection& c) {
  QStringList meta;
  const bool read = Column(c, QStringLiteral("SELECT value FROM __jet_meta WHERE key='format'"), {}, &meta);
  // A file that cannot be read (in use, damaged, not permitted) says so in
  // its own words; only a readable file without the marker is not ours.
  if (!read && c.err.number != kErrTableNotFound) return false;
  if (!read || meta.isEmpty() || meta.first() != QLatin1String(kFormatMarker)) {
    c.err = MakeError(kErrUnrecognizedFormat, QStringLiteral("Unrecognized database format."));
    return false;
  }
  return true;
}

// Statement journals are kept in memory. SQLite moves a statement's journal
// into a temporary file once it passes 64 KiB, and a connection that holds
// its file exclusively keeps that file open for good: from then on every
// insert into a table with field rules (each stored event) writes the pages
// it changes twice, into that file and into the log, and the process holds
// one file more than before. The program's statements change few pages each
// (none rewrites the rows of the event log), so memory is the place for them.
//
// The layer's connections open their files through its own file system
// (see JetLogFile.h), which writes each commit's log frames at once.
void ConfigureEngine() {
  static const bool configured = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, -1) == SQLITE_OK;
  (void)configured;
  internal::LogVfsName();
}

// A file left with a rollback journal (a transaction written so, killed
// before its switch back to the log, or that switch refused) needs room to
// take the log again: the switch rewrites the file's first page under a
// journal of its own. On a full disk it is opened with the rollback journal
// as it stands, each step flushed fully, rather than not at all; the first
// write outside a transaction that finds room takes it back to the log.
bool KeepRollbackJournal(Connection& c) {
  if (c.err.number != kErrDiskFull || !RawExec(c, QStringLiteral("PRAGMA journal_mode=TRUNCATE")) ||
      !RawExec(c, QStringLiteral("PRAGMA synchronous=FULL")))
    return false;
  c.rollbackJournal = true;
  c.err = Error{};
  return true;
}

// `existing`: the file is an existing database, opened as it is (a new file
// or a compacted copy must take the log).
bool Configure(Connection& c, bool exclusive, bool checkFormat, bool existing = false) {
  sqlite3_extended_result_codes(c.db, 1);
  sqlite3_busy_timeout(c.db, 0);
  internal::RegisterFunctions(c.db, &c.sortOrder);
  if (exclusive && !RawExec(c, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))) return false;
  if (checkFormat && !FormatIsOurs(c)) return false;
  if (RawExec(c, QStringLiteral("PRAGMA journal_mode=WAL"))) {
    if (!RawExec(c, QStringLiteral("PRAGMA synchronous=NORMAL"))) return false;
  } else if (!existing || !KeepRollbackJournal(c)) {
    return false;
  }
  RawExec(c, QStringLiteral("PRAGMA foreign_keys=OFF"));
  // Every stored event touches a leaf of each of the log's indexes: pages
  // kept in memory spare reading them again.
  RawExec(c, QStringLiteral("PRAGMA cache_size=-16384"));
  // The log's copy is decided after each commit here (SQLite's own automatic
  // copy would not look at the room left on the disk).
  c.autoCheckpoint = kLogPagesPerCopy;
  QStringList pageSize;
  if (Column(c, QStringLiteral("PRAGMA page_size"), {}, &pageSize) && !pageSize.isEmpty())
    c.pageSize = pageSize.first().toInt();
  sqlite3_wal_hook(c.db, &AfterCommit, &c);
  // The log starts over after a checkpoint, but its file keeps the size it
  // once reached (a long transaction, a reader that held it back) unless it
  // is cut back when it starts over.
  RawExec(c, QStringLiteral("PRAGMA journal_size_limit=%1").arg(kLogSizeLimit));
  if (exclusive) {
    // Take the write lock now: a second opener fails here, not at its first write.
    if (!RawExec(c, QStringLiteral("BEGIN EXCLUSIVE"))) return false;
    if (!RawExec(c, QStringLiteral("COMMIT"))) return false;
  }
  return true;
}

// A new database file (the program's database, or a compacted copy) is for
// its owner alone: it is made here, empty and with mode 0600, before SQLite
// writes into it, since SQLite would make it readable by everyone the umask
// allows. Its log files take their mode from it. An existing file is never
// touched: 3204.
bool CreateOwnerOnlyFile(const QString& path, Error* err) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  const int why = errno;
  if (why == EEXIST) {
    *err = MakeError(kErrDatabaseExists, QStringLiteral("Database already exists. (%1)").arg(path));
  } else if (why == ENOSPC) {
    *err = MakeError(kErrDiskFull, QStringLiteral("Not enough space on disk: %1").arg(path));
  } else {
    *err = MakeError(
        kErrNoPermission,
        QStringLiteral("Cannot open the database file: %1 (%2)").arg(path, QString::fromLocal8Bit(std::strerror(why))));
  }
  return false;
}

Error OpenError(const Error& e, const QString& path) {
  Error r = e;
  if (r.number == kErrFileInUse) {
    r.description = QStringLiteral("Could not use '%1'; file already in use.").arg(path);
  } else if (r.number == kErrUnrecognizedFormat) {
    const qsizetype words = r.description.indexOf(QLatin1Char('('));
    r.description = QStringLiteral("Unrecognized database format '%1'%2.")
                        .arg(path, words < 0 ? QString() : QLatin1Char(' ') + r.description.mid(words).chopped(1));
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Database

Database::Database(std::shared_ptr<Connection> conn) : conn_(std::move(conn)) {}

Database::~Database() { Close(); }

std::unique_ptr<Database> Database::CreateDatabase(const QString& path, const QString& locale, Error* error) {
  Error local;
  Error& err = error ? *error : local;
  err = Error{};
  if (SeamFails(&err)) return nullptr;
  if (path.isEmpty()) {
    err = MakeError(kErrInvalidArgument, QStringLiteral("Invalid argument: empty path."));
    return nullptr;
  }
  if (!CreateOwnerOnlyFile(path, &err)) return nullptr;
  ConfigureEngine();
  auto c = std::make_shared<Connection>();
  c->path = path;
  c->locale = locale;
  c->sortOrder = int(SortOrderOfLocale(locale));
  const int rc =
      sqlite3_open_v2(QFile::encodeName(path).constData(), &c->db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, internal::LogVfsName());
  if (rc != SQLITE_OK) {
    err = MapSqliteError(c->db, rc);
    c->Close();
    QFile::remove(path);
    return nullptr;
  }
  if (!Configure(*c, true, false) || !RawExec(*c, QStringLiteral("BEGIN")) || !CreateHiddenTables(*c) ||
      !Run(*c,
           QStringLiteral("INSERT INTO __jet_meta(key, value) VALUES ('format', ?), ('locale', ?), ('built_order', ?)"),
           {QString::fromLatin1(kFormatMarker), locale, QString::number(c->sortOrder)}, false) ||
      !RawExec(*c, QStringLiteral("COMMIT"))) {
    err = c->err;
    c->Close();
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    return nullptr;
  }
  return std::unique_ptr<Database>(new Database(c));
}

std::unique_ptr<Database> Database::OpenDatabase(const QString& path, bool exclusive, Error* error) {
  Error local;
  Error& err = error ? *error : local;
  err = Error{};
  if (SeamFails(&err)) return nullptr;
  if (path.isEmpty()) {
    err = MakeError(kErrInvalidArgument, QStringLiteral("Invalid argument: empty path."));
    return nullptr;
  }
  const QFileInfo fi(path);
  if (!fi.exists() || fi.isDir()) {
    err = MakeError(kErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    return nullptr;
  }
  ConfigureEngine();
  auto c = std::make_shared<Connection>();
  c->path = path;
  c->exclusive = exclusive;
  int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &c->db, SQLITE_OPEN_READWRITE, internal::LogVfsName());
  if (rc != SQLITE_OK) {
    err = OpenError(MapSqliteError(c->db, rc), path);
    c->Close();
    return nullptr;
  }
  if (!Configure(*c, exclusive, true, true)) {
    err = OpenError(c->err, path);
    c->Close();
    return nullptr;
  }
  QStringList loc;
  Column(*c, QStringLiteral("SELECT value FROM __jet_meta WHERE key='locale'"), {}, &loc);
  c->locale = loc.isEmpty() ? QString::fromLatin1(kLocaleGeneral) : loc.first();
  c->sortOrder = int(SortOrderOfLocale(c->locale));
  // Indexes over text are ordered by the locale they were built under; when
  // that differs (a copy written under another locale), rebuild them.
  QStringList built;
  Column(*c, QStringLiteral("SELECT value FROM __jet_meta WHERE key='built_order'"), {}, &built);
  const QString order = QString::number(c->sortOrder);
  if (built.isEmpty() || built.first() != order) {
    if (!RawExec(*c, QStringLiteral("REINDEX JETTEXT")) ||
        !Run(*c, QStringLiteral("INSERT OR REPLACE INTO __jet_meta(key, value) VALUES ('built_order', ?)"), {order},
             false)) {
      err = c->err;
      c->Close();
      return nullptr;
    }
  }
  c->err = Error{};
  return std::unique_ptr<Database>(new Database(c));
}

bool Database::IsOpen() const { return conn_ && conn_->db; }
QString Database::Name() const { return conn_ ? conn_->path : QString(); }
QString Database::Locale() const { return conn_ ? conn_->locale : QString(); }

bool Database::Close() {
  if (!conn_) return true;
  conn_->err = Error{};
  return conn_->Close();
}

const Error& Database::lastError() const {
  static const Error none;
  return conn_ ? conn_->err : none;
}

void Database::ClearError() {
  if (conn_) conn_->err = Error{};
}

namespace {

// The first word of a statement, upper case (cheap: no regular expression).
QString FirstWord(const QString& sql) {
  qsizetype i = 0;
  while (i < sql.size() && sql[i].isSpace()) ++i;
  qsizetype j = i;
  while (j < sql.size() && sql[j].isLetter()) ++j;
  return sql.mid(i, j - i).toUpper();
}

// SQLite's own statements, which the engine does not have: the file, its
// locks and transactions belong to this layer.
bool IsSqliteOnlyWord(const QString& w) {
  static const QStringList words = {QStringLiteral("ATTACH"),    QStringLiteral("DETACH"),  QStringLiteral("PRAGMA"),
                                    QStringLiteral("VACUUM"),    QStringLiteral("REINDEX"), QStringLiteral("BEGIN"),
                                    QStringLiteral("COMMIT"),    QStringLiteral("END"),     QStringLiteral("ROLLBACK"),
                                    QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"), QStringLiteral("ANALYZE")};
  return words.contains(w);
}

}  // namespace

bool Database::Execute(const QString& sql, const QVariantList& params, bool failOnError) {
  (void)failOnError;
  JET_BEGIN_CALL(false);
  c.changes = 0;
  const QString first = FirstWord(sql);
  // Schema statements go to the catalog, so that it stays in step.
  if (internal::IsSchemaWord(first)) return internal::RunSchemaStatement(c, sql);
  if (IsSqliteOnlyWord(first) || TouchesHidden(sql)) {
    c.err = NotSupported();
    return false;
  }
  QString translated;
  if (!Translate(c, sql, &translated)) return false;
  if (!Run(c, translated, params)) return false;
  // Outside a transaction a write that found room takes a file left with a
  // rollback journal back to the log (see KeepRollbackJournal).
  ReturnToTheLog(c);
  return true;
}

int Database::RecordsAffected() const { return conn_ ? conn_->changes : 0; }

namespace {

// SQLite rolls a whole transaction back by itself when a commit or a
// statement in it fails on the disk (full, I/O error). The levels counted
// here then stand for nothing: forget them, so that the next BeginTrans
// starts a real transaction instead of a savepoint inside none.
bool TransactionEnded(const Connection& c) { return c.db && c.transLevel > 0 && sqlite3_get_autocommit(c.db); }

void ForgetEndedTransaction(Connection& c) {
  if (!TransactionEnded(c)) return;
  c.transLevel = 0;
  c.commitRefused = false;
  c.DropStatementCache();  // the rollback may have undone schema changes
  ReturnToTheLog(c);
}

}  // namespace

bool Database::BeginTrans() {
  JET_BEGIN_CALL(false);
  ForgetEndedTransaction(c);
  if (c.transLevel == 0) ChooseJournalForTransaction(c);
  // BEGIN and COMMIT stay prepared: every stored event runs both.
  const bool ok = c.transLevel == 0 ? Run(c, QStringLiteral("BEGIN"))
                                    : RawExec(c, QStringLiteral("SAVEPOINT jet_t%1").arg(c.transLevel + 1));
  if (ok) ++c.transLevel;
  ReturnToTheLog(c);
  return ok;
}

bool Database::CommitTrans() {
  JET_BEGIN_CALL(false);
  ForgetEndedTransaction(c);
  if (c.transLevel == 0) {
    c.err = NoTransaction();
    return false;
  }
  const bool ok = c.transLevel == 1 ? Run(c, QStringLiteral("COMMIT"))
                                    : RawExec(c, QStringLiteral("RELEASE jet_t%1").arg(c.transLevel));
  if (ok) --c.transLevel;
  c.commitRefused = !ok && TransactionEnded(c);
  ReturnToTheLog(c);  // once no transaction is open any more, however it ended
  return ok;
}

bool Database::SetDurableCommits(bool durable) {
  JET_OPEN_CALL(false);
  c.durableCommits = durable;
  return true;
}

bool Database::SyncLog() {
  JET_BEGIN_CALL(false);
  // The write-ahead log holds every commit not yet copied into the file;
  // a copy (checkpoint) flushes the file itself before the log restarts.
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(c.db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log || !log->pMethods)
    return true;  // no log open: nothing was written since the last copy
  const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
  if (rc == SQLITE_OK) return true;
  c.err = MapSqliteError(nullptr, rc);
  return false;
}

void Database::DeferCheckpoints(bool defer) {
  if (conn_ && conn_->db) conn_->checkpointsDeferred = defer;
}

namespace {
bool Sledovana(const internal::Connection& c, const char* table) {
  for (const auto& watched : c.watchedTables)
    if (table && qstricmp(watched.first.constData(), table) == 0) return true;
  return false;
}

void PocitajZapisy(void* connection, int, const char*, const char* table, sqlite3_int64) {
  for (auto& [name, count] : static_cast<internal::Connection*>(connection)->watchedTables)
    if (qstricmp(name.constData(), table) == 0) ++count;
}

// A DELETE of every row empties a table at once, unseen by the row hook;
// for a counted table it is made to go row by row (asked when prepared).
int RadPoRiadku(void* connection, int action, const char* table, const char*, const char*, const char*) {
  if (action == SQLITE_DELETE && Sledovana(*static_cast<internal::Connection*>(connection), table))
    return SQLITE_IGNORE;
  return SQLITE_OK;
}
}  // namespace

quint64 Database::TableWrites(const QString& table) {
  if (!conn_ || !conn_->db) return 0;
  internal::Connection& c = *conn_;
  const QByteArray name = table.toUtf8();
  for (const auto& [watched, count] : c.watchedTables)
    if (qstricmp(watched.constData(), name.constData()) == 0) return count;
  if (c.watchedTables.empty()) {
    sqlite3_update_hook(c.db, &PocitajZapisy, &c);
    sqlite3_set_authorizer(c.db, &RadPoRiadku, &c);
  }
  // Statements kept for reuse were prepared without the row by row rule.
  c.DropStatementCache();
  // Each table asked about starts its count far from every other's.
  static quint64 zaciatok = 0;
  zaciatok += quint64(1) << 40;
  c.watchedTables.emplace_back(name, zaciatok);
  return zaciatok;
}

int Database::LogPages() const { return conn_ && conn_->db ? conn_->logPages : 0; }

bool Database::CheckpointLog() {
  JET_BEGIN_CALL(false);
  const int mode = RoomIsShort(c, c.logPages) ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE;
  const int rc = sqlite3_wal_checkpoint_v2(c.db, nullptr, mode, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    c.err = MapSqliteError(c.db, rc);
    return false;
  }
  c.logPages = 0;
  return true;
}

bool Database::EraseWithoutTrace(const std::function<bool()>& erase) {
  JET_BEGIN_CALL(false);
  ForgetEndedTransaction(c);
  if (c.transLevel > 0) {
    c.err = MakeError(kErrNotSupported, QStringLiteral("Cannot erase without trace inside a transaction."));
    return false;
  }
  // Only while erasing: overwriting every deleted row costs writes that the
  // program's ordinary deletes (old events, replaced keys) need not pay.
  if (!RawExec(c, QStringLiteral("PRAGMA secure_delete=ON"))) return false;
  const bool erased = erase();
  const Error why = c.err;
  const bool restored = RawExec(c, QStringLiteral("PRAGMA secure_delete=OFF"));
  if (!erased) {
    c.err = why;
    return false;
  }
  if (!restored) return false;
  ForgetEndedTransaction(c);
  if (c.transLevel > 0) {
    c.err = MakeError(kErrNotSupported, QStringLiteral("The erase left its transaction open."));
    return false;
  }
  // The log's earlier frames hold the rows as they were until it starts
  // over: copy it and cut its file now, not when the database closes.
  const int rc = sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    c.err = MapSqliteError(c.db, rc);
    return false;
  }
  c.logPages = 0;
  c.err = Error{};
  return true;
}

bool Database::Rollback() {
  // Not subject to the failure seam: undoing must work after any failure.
  JET_OPEN_CALL(false);
  c.DropStatementCache();  // what is undone may include schema changes
  if (c.transLevel == 0) {
    c.err = NoTransaction();
    return false;
  }
  bool ok;
  if (c.transLevel == 1 || sqlite3_get_autocommit(c.db)) {
    // (SQLite may already have ended the transaction after an I/O failure)
    ok = RawExec(c, QStringLiteral("ROLLBACK")) || sqlite3_get_autocommit(c.db);
    if (ok) {
      c.transLevel = 0;
      c.commitRefused = false;
      c.err = Error{};
      ReturnToTheLog(c);
      return true;
    }
  } else {
    ok = RawExec(c, QStringLiteral("ROLLBACK TO jet_t%1").arg(c.transLevel)) &&
         RawExec(c, QStringLiteral("RELEASE jet_t%1").arg(c.transLevel));
  }
  if (ok) --c.transLevel;
  return ok;
}

int Database::TransactionLevel() const { return !conn_ || TransactionEnded(*conn_) ? 0 : conn_->transLevel; }

// ---------------------------------------------------------------------------
// Compaction

bool Database::CompactTo(const QString& newPath, const QString& locale) {
  JET_BEGIN_CALL(false);
  ForgetEndedTransaction(c);
  if (c.transLevel > 0) {
    c.err = MakeError(kErrNotSupported, QStringLiteral("Cannot compact the database inside a transaction."));
    return false;
  }
  if (!CreateOwnerOnlyFile(newPath, &c.err)) return false;
  {
    // The target's name in the same bytes the file system gets for every
    // other path of the program.
    const QByteArray target = QFile::encodeName(newPath);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c.db, "VACUUM INTO ?", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(st, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) c.err = MapSqliteError(c.db, rc);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
      // What a cut-off copy wrote is no database: it did not exist before.
      for (const char* suffix : {"", "-journal", "-wal"}) QFile::remove(newPath + QLatin1String(suffix));
      return false;
    }
  }
  // The copy gets its locale and, when the order changes, indexes rebuilt in
  // the new order; then it is closed and flushed.
  {
    auto copy = std::make_shared<Connection>();
    copy->path = newPath;
    copy->locale = locale;
    copy->sortOrder = int(SortOrderOfLocale(locale));
    int rc = sqlite3_open_v2(QFile::encodeName(newPath).constData(), &copy->db, SQLITE_OPEN_READWRITE,
                             internal::LogVfsName());
    const QString order = QString::number(copy->sortOrder);
    if (rc != SQLITE_OK || !Configure(*copy, true, true) ||
        !Run(*copy, QStringLiteral("INSERT OR REPLACE INTO __jet_meta(key, value) VALUES ('locale', ?)"), {locale},
             false) ||
        (order != QString::number(c.sortOrder) && !RawExec(*copy, QStringLiteral("REINDEX JETTEXT"))) ||
        !Run(*copy, QStringLiteral("INSERT OR REPLACE INTO __jet_meta(key, value) VALUES ('built_order', ?)"), {order},
             false) ||
        !RawExec(*copy, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) ||
        !RawExec(*copy, QStringLiteral("PRAGMA journal_mode=DELETE"))) {
      c.err = copy->db ? (copy->err.failed() ? copy->err : MapSqliteError(copy->db, rc)) : MapSqliteError(nullptr, rc);
      copy->Close();
      QFile::remove(newPath);
      QFile::remove(newPath + QStringLiteral("-wal"));
      return false;
    }
    if (!copy->Close()) {
      c.err = copy->err;
      QFile::remove(newPath);
      QFile::remove(newPath + QStringLiteral("-wal"));
      return false;
    }
  }
  const int fd = ::open(QFile::encodeName(newPath).constData(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  const int dfd = ::open(QFile::encodeName(QFileInfo(newPath).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace jet
