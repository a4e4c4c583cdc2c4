/*
 * Runs SQL on a SQLite connection for the database layer, turning Qt values into stored ones and
 * back, and SQLite's failures into the engine's numbered errors. Prepare takes an idle statement
 * from the cache or compiles one and binds the values; Run and Column step it and hand it to
 * Release, which caches or finalizes it. A failing step leaves its error in the connection's err
 * and reports false or null. The transaction level, open readers and caches live in the
 * connection, and Close clears them before it empties the log and closes the file. A process-wide
 * counter at the end lets a chosen call fail on purpose.
 */
#include "platform/jet/JetConnection.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cstring>

#include "platform/jet/JetInternal.h"

namespace jet::internal {

// ---------------------------------------------------------------------------
// Connection

void Connection::DropStatementCache() {
  // The cache holds only idle statements, since Prepare takes one out for as long as it is in use,
  // so nothing being stepped is finalized here.
  for (sqlite3_stmt* s : std::as_const(stmtCache)) sqlite3_finalize(s);
  stmtCache.clear();
}

// False does not mean still open: the handle is gone either way, and err tells that the log could
// not be folded back. A second call finds no handle and returns true.
bool Connection::Close() {
  // Must come before the sweep over the handle's remaining statements below, which would otherwise
  // finalize the cached ones and leave dangling pointers in the cache.
  DropStatementCache();
  translateCache.clear();
  // A reader left open must not keep the file open (and locked) after Close.
  for (sqlite3_stmt** r : std::as_const(readers)) {
    // The set holds the addresses of the readers' own statement pointers, so clearing through them
    // shows each reader that its statement is gone. A pointer already null is harmless to
    // finalize.
    sqlite3_finalize(*r);
    *r = nullptr;
  }
  readers.clear();
  transLevel = 0;
  if (!db) return true;
  // Any statement still alive would turn the close into a "zombie" that
  // keeps the file open and locked: none may outlive the connection.
  while (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr)) sqlite3_finalize(s);
  // Autocommit off means a transaction is still open. Its work is given up, and the checkpoint
  // below could not run inside it.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  // sqlite3_close_v2 checkpoints as well but keeps quiet when it cannot:
  // checkpoint here, where a failure is seen.
  const int ck = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  QString failure;
  int number = kErrCannotOpen;
  // Busy is accepted when the file is shared: another connection may still be using the log and
  // can fold it back later. With exclusive use there is no such excuse, and busy counts as a
  // failure.
  if (ck != SQLITE_OK && !(ck == SQLITE_BUSY && !exclusive)) {
    // Read before the close, because the message belongs to the handle.
    failure = QString::fromUtf8(sqlite3_errmsg(db));
    if ((ck & 0xFF) == SQLITE_FULL) number = kErrDiskFull;
  }
  const int rc = sqlite3_close_v2(db);
  // The handle can no longer be asked, so the words come from the code alone. An earlier
  // checkpoint failure is kept, being nearer the cause.
  if (rc != SQLITE_OK && failure.isEmpty()) failure = QString::fromUtf8(sqlite3_errstr(rc));
  db = nullptr;
  // With the file to ourselves nobody else can still need the log: one left
  // behind was not folded back, whatever SQLite said.
  if (failure.isEmpty() && exclusive && QFileInfo::exists(path + QStringLiteral("-wal"))) {
    failure = QStringLiteral("the log was not emptied");
  }
  if (failure.isEmpty()) return true;
  err = Error{number,
              QStringLiteral("Could not write the log '%1-wal' back into the database file: %2").arg(path, failure)};
  return false;
}

// ---------------------------------------------------------------------------
// Errors

Error MakeError(int number, const QString& text) { return Error{number, text}; }

Error Closed() { return MakeError(kErrObjectClosed, QStringLiteral("Object invalid or no longer set.")); }
Error NotSupported() {
  return MakeError(kErrNotSupported, QStringLiteral("Operation is not supported for this type of object."));
}
Error NotFound(const QString& what) {
  return MakeError(kErrItemNotFound, QStringLiteral("Item not found in this collection. (%1)").arg(what));
}

// Goes from the most exact sign to the vaguest: a message carrying its own number, the extended
// code, the primary code, then the wording. The message is the handle's latest, so call this
// before anything else runs on the connection.
Error MapSqliteError(sqlite3* db, int rc) {
  const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  static const QRegularExpression jetMsg(QStringLiteral("^jet:(\\d+):(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
  // Tested first, because a trigger's refusal arrives as a constraint error with its own text as
  // the message. "jet:3265:No such item" becomes error 3265 with the text "No such item"; line
  // breaks in the text are kept.
  const QRegularExpressionMatch m = jetMsg.match(msg);
  if (m.hasMatch()) return MakeError(m.captured(1).toInt(), m.captured(2));
  // A duplicate key and a refused Null share one primary code; only the extended code tells them
  // apart.
  const int ext = db ? sqlite3_extended_errcode(db) : rc;
  switch (ext) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return MakeError(kErrDuplicateKey,
                       QStringLiteral("The changes you requested to the table were not successful because they would "
                                      "create duplicate values in the index, primary key, or relationship. Change the "
                                      "data in the field or fields that contain duplicate data, remove the index, or "
                                      "redefine the index to permit duplicate entries and try again."));
    case SQLITE_CONSTRAINT_NOTNULL:
      return MakeError(kErrRequiredNull, QStringLiteral("The field cannot contain a Null value. (%1)").arg(msg));
    default:
      break;
  }
  // The file's own troubles keep SQLite's words (and the system's, where it
  // names one), so that a box can tell a full disk from a damaged file.
  QString words = msg;
  if (const int sys = db ? sqlite3_system_errno(db) : 0; sys != 0 && ((rc & 0xFF) == SQLITE_CANTOPEN))
    words += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(sys)));
  // The low byte is the primary code, so every variant of a trouble lands in one case:
  // SQLITE_IOERR_WRITE is 778, and 778 & 0xFF is 10, SQLITE_IOERR.
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return MakeError(kErrFileInUse, QStringLiteral("Could not use the file; file already in use."));
    case SQLITE_NOTADB:
      return MakeError(kErrUnrecognizedFormat, QStringLiteral("Unrecognized database format (%1).").arg(msg));
    case SQLITE_FULL:
      return MakeError(kErrDiskFull, QStringLiteral("Not enough space on disk: %1").arg(words));
    case SQLITE_READONLY:
      return MakeError(kErrNotUpdatable,
                       QStringLiteral("Cannot update. Database or object is read-only: %1").arg(words));
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return MakeError(kErrNoPermission, QStringLiteral("Cannot open the database file: %1").arg(words));
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
      return MakeError(kErrCannotOpen, QStringLiteral("Cannot open or write the database file: %1").arg(words));
    default:
      break;
  }
  // From here on SQLite has only its general error code to offer, so the wording decides. 15 is
  // the length of the prefix, which leaves the bare table name.
  if (msg.startsWith(QLatin1String("no such table: "))) {
    return MakeError(kErrTableNotFound, QStringLiteral("The database engine cannot find the input table or query '%1'. "
                                                       "Make sure it exists and that its name is spelled correctly.")
                                            .arg(msg.mid(15)));
  }
  // A name that is no column is reported as a parameter without a value, in the engine's manner.
  if (msg.startsWith(QLatin1String("no such column: "))) {
    return MakeError(kErrTooFewParameters,
                     QStringLiteral("Too few parameters. Expected 1. (Unknown name '%1'.)").arg(msg.mid(16)));
  }
  if (msg.startsWith(QLatin1String("table ")) && msg.contains(QLatin1String(" has no column named "))) {
    return MakeError(
        kErrTooFewParameters,
        QStringLiteral("Unknown field name: '%1'.").arg(msg.mid(msg.indexOf(QLatin1String(" named ")) + 7)));
  }
  if (msg.startsWith(QLatin1String("no such function: ")) ||
      msg.startsWith(QLatin1String("wrong number of arguments"))) {
    return MakeError(kErrUndefinedFunction, QStringLiteral("Undefined function in expression. (%1)").arg(msg));
  }
  if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")) ||
      msg.contains(QLatin1String("unrecognized token"))) {
    return MakeError(kErrSyntax, QStringLiteral("Syntax error in query expression. (%1)").arg(msg));
  }
  return MakeError(kErrReserved, msg);
}

// ---------------------------------------------------------------------------
// Values

namespace {

// Tries the stored form first and the general parser only when that fails. The result may be
// invalid; the caller checks.
QDateTime ReadDate(const char* text, int len) {
  QDateTime dt;
  if (IsStoredDate(text, len, &dt)) return dt;
  return ParseDate(QString::fromUtf8(text, len));
}

// Parameters count from 1. Text and blobs are bound as SQLITE_TRANSIENT so that SQLite copies
// them: the local strings are gone when this returns.
int BindValue(sqlite3_stmt* st, int i, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, i);
  switch (v.typeId()) {
    case QMetaType::Bool:
      // True is stored as -1, the engine's value for it; ReadColumn takes anything but 0 as true.
      return sqlite3_bind_int(st, i, v.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
      return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      // Rebuilt from whole seconds, so fractions are cut and not rounded: 10:15:30.900 is stored
      // as 10:15:30.
      const QString s =
          StoredDate(QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second())));
      return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate: {
      const QString s = StoredDate(QDateTime(v.toDate(), QTime(0, 0)));
      return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
    case QMetaType::QTime: {
      const QTime t = v.toTime();
      // A time without a date goes on 30 December 1899, day zero of the engine's dates.
      const QString s = StoredDate(QDateTime(QDate(1899, 12, 30), QTime(t.hour(), t.minute(), t.second())));
      return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
      const QString s = v.toString();
      return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
  }
}

}  // namespace

// The declaration is null for a result column that is an expression, which leaves the kind open.
// Apart from VARCHAR, whose length follows it as in VARCHAR(50), names must match whole.
Kind KindOfDecl(const char* decl) {
  if (!decl) return Kind::Auto;
  const QByteArray d = QByteArray(decl).toUpper();
  if (d == "BOOLEAN") return Kind::Bool;
  if (d == "BYTE" || d == "SHORT" || d == "LONG") return Kind::Int;
  if (d == "CURRENCY" || d == "SINGLE" || d == "DOUBLE") return Kind::Double;
  if (d == "DATETIME TEXT") return Kind::Date;
  if (d.startsWith("VARCHAR") || d == "MEMO TEXT") return Kind::Text;
  return Kind::Auto;
}

// SQLite types each value and not the column, so the kind is only a preference: a value that does
// not fit, such as text in a LONG column, drops to the second switch and is returned as it is
// stored.
QVariant ReadColumn(sqlite3_stmt* st, int i, Kind kind) {
  // Asked before any value is fetched, because a fetch may convert the value and make its type
  // unreliable.
  const int t = sqlite3_column_type(st, i);
  if (t == SQLITE_NULL) return QVariant();
  switch (kind) {
    case Kind::Bool:
      return QVariant(sqlite3_column_int64(st, i) != 0);
    case Kind::Int:
      if (t == SQLITE_INTEGER) return QVariant(int(sqlite3_column_int64(st, i)));
      break;
    case Kind::Double:
      // Converts whatever is stored, so a whole amount kept as the integer 5 still comes out as
      // the double 5.0.
      return QVariant(sqlite3_column_double(st, i));
    case Kind::Date:
      if (t == SQLITE_TEXT) {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const int n = sqlite3_column_bytes(st, i);
        const QDateTime dt = ReadDate(p, n);
        // Text that cannot be read as a date is handed over as text, so the stored value is not
        // lost.
        return dt.isValid() ? QVariant(dt) : QVariant(QString::fromUtf8(p, n));
      }
      break;
    default:
      break;
  }
  switch (t) {
    case SQLITE_INTEGER: {
      const qint64 v = sqlite3_column_int64(st, i);
      // 2147483647 comes back as an int, 2147483648 as a 64-bit number.
      if (v >= INT32_MIN && v <= INT32_MAX) return QVariant(int(v));
      return QVariant(v);
    }
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default: {
      // An expression over a date column has no declared type, so its date is known only by its
      // form. The length test spares other texts the check; a column declared as text is never
      // turned into a date.
      if (kind == Kind::Auto && sqlite3_column_bytes(st, i) == 19) {
        QDateTime dt;
        if (IsStoredDate(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), 19, &dt)) return QVariant(dt);
      }
      // Fetch first, then ask for the size: the fetch converts to UTF-16, and bytes halved give
      // the QChars.
      const void* p = sqlite3_column_text16(st, i);
      return QVariant(QString(static_cast<const QChar*>(p), sqlite3_column_bytes16(st, i) / 2));
    }
  }
}

// ---------------------------------------------------------------------------
// Statements

// A log whose pages are mostly ones the file already has needs little room
// to be copied, and its copy gives all of the log's room back: after a write
// refused for room that may let the next one through although the disk is
// still full. Tried once nothing is left open (SQLite ended the
// transaction), and at most every few seconds: a copy that finds no room
// costs a pass over the log.
void CopyLogAfterFullDisk(Connection& c, int rc) {
  constexpr qint64 kPauseMs = 2000;
  // An open transaction or reader could keep the log from being emptied, so the attempt is skipped
  // then.
  if ((rc & 0xFF) != SQLITE_FULL || !c.db || !sqlite3_get_autocommit(c.db) || !c.readers.isEmpty()) return;
  if (c.lastCopyAfterFull.isValid() && c.lastCopyAfterFull.elapsed() < kPauseMs) return;
  // Started before the attempt, so that a failed copy also waits out the pause. The error already
  // in err is left alone whatever comes of it.
  c.lastCopyAfterFull.start();
  if (sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK)
    c.logPages = 0;
}

bool RawExec(Connection& c, const QString& sql) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(c.db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
  if (msg) sqlite3_free(msg);
  if (rc != SQLITE_OK) {
    // The error must be taken before the log is copied, since the copy replaces the handle's
    // message.
    c.err = MapSqliteError(c.db, rc);
    CopyLogAfterFullDisk(c, rc);
    return false;
  }
  return true;
}

bool Translate(Connection& c, const QString& jetSql, QString* out) {
  auto it = c.translateCache.constFind(jetSql);
  if (it != c.translateCache.constEnd()) {
    *out = it.value();
    return true;
  }
  Error e;
  if (!TranslateSql(jetSql, out, &e)) {
    c.err = e;
    return false;
  }
  // Queries with values written into them each take an entry, so the cache is emptied when it
  // outgrows the limit. Only successful translations are kept.
  if (c.translateCache.size() > 1000) c.translateCache.clear();
  c.translateCache.insert(jetSql, *out);
  return true;
}

// Returns a statement bound and ready to step, or null with err set. The caller owns it until it
// passes it to Release with the same SQL text, which is the cache key.
sqlite3_stmt* Prepare(Connection& c, const QString& sql, const QVariantList& params, bool cache) {
  sqlite3_stmt* st = nullptr;
  if (cache) {
    auto it = c.stmtCache.find(sql);
    if (it != c.stmtCache.end()) {
      st = it.value();
      c.stmtCache.erase(it);  // taken out while in use
      sqlite3_reset(st);
      // A reset keeps the old bindings, so they are cleared separately.
      sqlite3_clear_bindings(st);
    }
  }
  if (!st) {
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(c.db, utf8.constData(), int(utf8.size()), &st, &tail);
    if (rc != SQLITE_OK) {
      c.err = MapSqliteError(c.db, rc);
      return nullptr;
    }
    // Blank text or a lone comment compiles without error but yields no statement.
    if (!st) {
      c.err = MakeError(kErrSyntax, QStringLiteral("Syntax error: the statement is empty."));
      return nullptr;
    }
    // SQLite compiles only the first statement and would silently ignore the rest. Blanks or one
    // more semicolon may follow; a second statement is refused.
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
      sqlite3_finalize(st);
      c.err = MakeError(kErrSyntax, QStringLiteral("Characters found after end of SQL statement."));
      return nullptr;
    }
  }
  // SQLite rolled the caller's transaction back when a statement in it
  // failed on the disk. A write now would commit on its own, outside the
  // transaction its caller still holds open, and leave half of that done
  // (a device's numbers deleted, its row kept): refused until the caller
  // rolls back or begins anew.
  if (c.transLevel > 0 && !c.commitRefused && sqlite3_get_autocommit(c.db) && !sqlite3_stmt_readonly(st)) {
    // Finalized even if it came from the cache; the next use compiles it again. Reads are not
    // stopped by this test.
    sqlite3_finalize(st);
    c.err = MakeError(kErrNoTransaction,
                      QStringLiteral("The transaction was rolled back when a write in it failed."));
    return nullptr;
  }
  // SQLite would take an unbound parameter as Null without complaint. Two question marks with one
  // value give "Expected 2, got 1".
  const int expected = sqlite3_bind_parameter_count(st);
  if (expected != params.size()) {
    sqlite3_finalize(st);
    c.err = MakeError(kErrTooFewParameters,
                      QStringLiteral("Too few parameters. Expected %1, got %2.").arg(expected).arg(params.size()));
    return nullptr;
  }
  for (int i = 0; i < params.size(); ++i) {
    const int rc = BindValue(st, i + 1, params[i]);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(st);
      c.err = MapSqliteError(c.db, rc);
      return nullptr;
    }
  }
  return st;
}

void Release(Connection& c, const QString& sql, sqlite3_stmt* st, bool cache) {
  if (!st) return;
  // Ends the read or write the statement still holds; a cached one left unreset could keep a lock
  // on the file.
  sqlite3_reset(st);
  // When the same SQL ran nested, two statements exist for one key: the first to return is kept,
  // the other finalized.
  if (cache && c.db && !c.stmtCache.contains(sql)) {
    if (c.stmtCache.size() > 200) {
      for (sqlite3_stmt* s : std::as_const(c.stmtCache)) sqlite3_finalize(s);
      c.stmtCache.clear();
    }
    c.stmtCache.insert(sql, st);
  } else {
    sqlite3_finalize(st);
  }
}

// Steps to the end and throws away any rows, so it suits statements run for their effect.
bool Run(Connection& c, const QString& sql, const QVariantList& params, bool cache) {
  sqlite3_stmt* st = Prepare(c, sql, params, cache);
  if (!st) return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    c.err = MapSqliteError(c.db, rc);
    Release(c, sql, st, cache);
    // Comes after Release, because the statement must be reset before the log can be copied.
    CopyLogAfterFullDisk(c, rc);
    return false;
  }
  // Counts rows changed by the statement itself, not by its triggers. A statement that is no
  // insert, update or delete leaves SQLite's previous count standing.
  c.changes = sqlite3_changes(c.db);
  Release(c, sql, st, cache);
  return true;
}

// Appends the first column of each row to the list without clearing it; Null becomes an empty
// string. After a failure the rows read so far remain in the list.
bool Column(Connection& c, const QString& sql, const QVariantList& params, QStringList* out) {
  sqlite3_stmt* st = Prepare(c, sql, params);
  if (!st) return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const void* p = sqlite3_column_text16(st, 0);
    *out << QString(static_cast<const QChar*>(p), sqlite3_column_bytes16(st, 0) / 2);
  }
  const bool ok = rc == SQLITE_DONE;
  if (!ok) c.err = MapSqliteError(c.db, rc);
  Release(c, sql, st);
  return ok;
}

}  // namespace jet::internal

// ---------------------------------------------------------------------------
// The "fail the i-th call" seam

namespace jet {

namespace {

// Zero or less means not armed. Both counters are shared by the whole process, not kept per
// connection.
int gFailAt = 0;
int gCallsSinceArmed = 0;

}  // namespace

// Counts only while armed. After FailNthCall(3) two calls pass, the third fills err and returns
// true, and later calls pass again with the count staying at 3.
bool internal::SeamFails(Error* err) {
  if (gFailAt <= 0) return false;
  ++gCallsSinceArmed;
  if (gCallsSinceArmed != gFailAt) return false;
  // Disarmed at once so the failure happens a single time; the message therefore takes its number
  // from the count.
  gFailAt = 0;
  *err = Error{kErrInjected, QStringLiteral("Injected failure of call %1.").arg(gCallsSinceArmed)};
  return true;
}

void Database::FailNthCall(int n) {
  gFailAt = n;
  gCallsSinceArmed = 0;
}

// Arming with a number higher than the calls to come lets a run finish unharmed and leaves its
// number of calls here.
int Database::CallsSinceFailArmed() { return gCallsSinceArmed; }

}  // namespace jet
