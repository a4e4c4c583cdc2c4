#pragma once

// The database layer: one database file opened exclusively, the engine's SQL
// dialect, recordsets, nested transactions, the schema catalog and database
// properties, over SQLite.
//
// Values are QVariant: Null is a null/invalid QVariant; Boolean reads as bool,
// Byte/Integer/Long as int, Currency/Single/Double as double, Date as
// QDateTime, Text/Memo as QString. Bound QDateTime/QDate values are stored as
// the text "YYYY-MM-DD HH:MM:SS" (zero padded, so text order is time order);
// bound bool is stored as -1 (True) or 0 (False), the same value the SQL
// literals True and False become, and a Boolean field holds only -1 or 0.
//
// Errors: every call that can fail returns false / nullptr / an empty value and
// sets lastError() (number and description, see JetErrors.h). lastError()
// describes the most recent call on the object: a call that succeeds leaves
// it at number 0. A call on a closed connection fails with 3420, never crashes.
//
// SQL: the engine's dialect is translated by a tokenizer (literals and
// [names] are never looked into): '..' and ".." literals, [names], & (Null
// counts as empty text; Null & Null is Null), TOP n (LIMIT; ties are not added), LIKE with * ? #
// [a-z] [!a], #y-m-d h:n:s#, #m/d/yyyy#, #m/d/yyyy h:nn:ss# and #h:nn:ss#
// literals, True (-1) and False (0), IIf, Mod, DELETE * FROM, DISTINCTROW,
// and the functions Format, Year, Month, Day, Hour, Minute, Second, Weekday,
// DateValue, TimeValue, DateSerial, TimeSerial, DateAdd, DateDiff, DatePart,
// Now, Date, Time, CDate, Left, Right, Mid, Len, Trim, LTrim, RTrim, UCase,
// LCase, InStr, Val, CStr, CLng, CInt, CByte, CDbl, Nz, Abs, Int, Fix, Round,
// IsNull, Chr, Asc, Space, Str. Now/Date/Time read platform::Now(). Unlike
// the engine, comparisons and Not in a SELECT list give 1 (not -1) for true;
// as conditions they behave the same.
//
// Text comparison (=, <, ORDER BY, unique indexes, LIKE) ignores letter case,
// Slovak letters with diacritics included ("Čaba" = "čaba"), and keeps accents
// apart ("Čaba" <> "Caba"). Sorting follows the database's locale: General
// (accented letters sort with their base letter) or Czech/Slovak (č after c,
// ch after h, ř after r, š after s, ž after z).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/jet/Catalog.h"
#include "platform/jet/JetErrors.h"

struct sqlite3_stmt;

namespace jet {

// Locales as connect-string texts. New databases take the General one; the
// compacted copy takes the Czech one.
inline constexpr const char* kLocaleGeneral = ";LANGID=0x0409;CP=1252;COUNTRY=0";
inline constexpr const char* kLocaleCzech = ";LANGID=0x0405;CP=1250;COUNTRY=0";

struct Error {
  int number = 0;
  QString description;
  bool failed() const { return number != 0; }
  explicit operator bool() const { return number != 0; }
};

// A literal for SQL text: 'it''s' for it's. Use bound parameters where you can;
// use this where code must build SQL text.
QString Quote(const QString& text);

// Translation of the engine's SQL dialect to SQLite's, exposed for tests and
// for the SQL console's diagnostics. Returns false with *error set when the
// text cannot be translated (an unterminated literal or bracket, a bad date).
bool TranslateSql(const QString& jetSql, QString* sqliteSql, Error* error = nullptr);

// Dynaset and Snapshot read all rows when they open (a keyset the caller may
// edit and move around in freely); ForwardOnly steps the query as the caller
// moves and keeps one row: use it for reports over many rows.
enum class RecordsetType {
  Dynaset,      // updatable when it reads one table: AddNew/Edit/Update/Delete
  Snapshot,     // a read-only copy of the rows
  ForwardOnly,  // read-only, MoveNext only, rows are not kept (large reports)
};

namespace internal {
class Connection;       // the open file, shared by a database and its recordsets
struct RecordsetState;  // the rows, position and edit buffer of one recordset
}  // namespace internal

class Recordset;

// One row of Database::ReadRows: its values read straight from the engine,
// without a QVariant or QString per value. Valid only inside the call that
// hands it over.
class RowView {
 public:
  bool IsNull(int index) const;
  // The value as an integer: a Boolean reads -1 or 0, Null reads 0.
  qint64 Int(int index) const;
  // Text as stored (UTF-8); empty for Null.
  std::string_view Utf8(int index) const;
  // The value as a recordset's date-time field gives it (invalid when the
  // value is no date): for the rare value a caller's own reading of the
  // stored form does not take.
  QDateTime DateTime(int index) const;

 private:
  friend class Database;
  explicit RowView(sqlite3_stmt* st) : st_(st) {}
  sqlite3_stmt* st_;
};

class Database {
 public:
  // Creates a new database file (fails with 3204 when the path exists) with
  // the given locale, opens it exclusively and returns it.
  static std::unique_ptr<Database> CreateDatabase(const QString& path, const QString& locale = kLocaleGeneral,
                                                  Error* error = nullptr);
  // Opens an existing database file. Exclusive: the file stays locked until
  // Close(); a second open, from this or another process, fails at once with
  // 3045. A missing file gives 3024 (the file is not created), a file that is
  // not a database of this layer 3343.
  static std::unique_ptr<Database> OpenDatabase(const QString& path, bool exclusive = true, Error* error = nullptr);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool IsOpen() const;
  QString Name() const;    // the path as opened
  QString Locale() const;  // connect-string text of the database's locale
  // Closes the connection (rolls back an open transaction) and writes the
  // log of committed changes back into the file. Recordsets opened on it
  // become closed as well. Returns false with lastError() set (3049) when the
  // log could not be written back: it stays beside the file as "<path>-wal",
  // the file alone then lacks the latest changes and must not be copied or
  // renamed (opening it again reads the log in). The connection is closed
  // either way; closing a closed one is harmless and returns true.
  bool Close();

  // Runs one statement (INSERT, UPDATE, DELETE, and the schema statements
  // CREATE TABLE, CREATE [UNIQUE] INDEX, ALTER TABLE ADD/DROP, DROP TABLE,
  // DROP INDEX, which the catalog runs, so TableNames/GetTableDef see them at
  // once). A statement is always atomic: when it fails, none of its rows
  // changed and the error is reported. failOnError is accepted for the
  // engine's option of that name; without it the engine skipped failing rows
  // silently, which this layer never does. SQLite's own statements (PRAGMA,
  // ATTACH, BEGIN ...) give 3251.
  bool Execute(const QString& sql, const QVariantList& params = {}, bool failOnError = true);
  int RecordsAffected() const;

  // Opens a query (SELECT ...) or, when the text is a bare table name, all of
  // that table. nullptr on failure. Positional parameters are '?'.
  std::unique_ptr<Recordset> OpenRecordset(const QString& sql, const QVariantList& params = {},
                                           RecordsetType type = RecordsetType::Dynaset);
  // Runs a query and hands its rows to `row` one by one, in the order of
  // the query, until they end or `row` returns false: for reads of millions
  // of rows into the caller's own arrays. False (lastError() set) when the
  // query cannot run or fails on the way; rows handed over before then were
  // read. Counted by FailNthCall like OpenRecordset.
  bool ReadRows(const QString& sql, const QVariantList& params, const std::function<bool(const RowView&)>& row);

  // Transactions nest: an inner BeginTrans is a savepoint that its own
  // Rollback undoes without ending the outer transaction. When a commit or a
  // statement fails on the disk (full, I/O error), SQLite rolls the whole
  // transaction back: the failing call reports it, TransactionLevel() is 0
  // from then on, Rollback() still succeeds once, and the next BeginTrans
  // starts a new outermost transaction. On a disk with little room left an
  // outermost transaction is written with a rollback journal instead of the
  // write-ahead log (whose copy into the file needs as much room again), so
  // that it may take all the room left.
  bool BeginTrans();
  bool CommitTrans();
  bool Rollback();
  int TransactionLevel() const;

  // Commits are durable when they return (the log flushed to the disk), the
  // default. Off, a commit is still atomic and survives the program's end,
  // but a power failure may undo it until the next durable commit or
  // SyncLog(): for a writer that batches its flushes and keeps its own
  // pointers behind them.
  bool SetDurableCommits(bool durable);
  // Flushes every commit made so far to the disk; false (with lastError())
  // when the disk refuses.
  bool SyncLog();
  // While deferred, a commit never copies the write-ahead log into the file
  // (a copy of thousands of pages takes a tenth of a second and more): a
  // writer that must stay quick leaves it to CheckpointLog when it has time.
  // Only when the disk under the database has less room left than the log
  // holds (and a reserve) does a commit copy the log at once, deferred or
  // not, and cut its file to nothing (so does a write refused for room): a
  // log that took the last room could never be copied (the copy first grows
  // the file), and nothing would be stored again. LogPages(): after the last commit.
  void DeferCheckpoints(bool defer);
  int LogPages() const;
  // Copies the log into the file as far as it can without waiting (on a disk
  // short of room, as above, and cuts its file); false (with lastError())
  // when the disk refuses.
  bool CheckpointLog();
  // Runs `erase` (the caller's statements, outside any transaction of the
  // caller's) so that nothing of what it deletes stays in the database's
  // files: deleted rows and the pages they free are overwritten as they go,
  // and once `erase` returned true the log, which still holds the pages as
  // they were, is copied into the file and its file cut to nothing. False
  // (with lastError()) when `erase` failed, when a transaction was open, or
  // when the log could not be emptied.
  bool EraseWithoutTrace(const std::function<bool()>& erase);
  // A number that grows with every row of the table inserted, changed or
  // deleted through this connection (rolled-back writes count too), and
  // never repeats one given by another connection: a reader that keeps an
  // answer about the table can tell, by an equal number, that nothing was
  // written there since, without asking the file. Names compare without
  // regard to case.
  quint64 TableWrites(const QString& table);

  // Schema catalog. Hidden bookkeeping tables never appear in TableNames().
  QStringList TableNames();
  bool TableExists(const QString& table);
  std::optional<TableDef> GetTableDef(const QString& table);      // 3265 when missing
  bool CreateTableDef(const TableDef& def);                       // 3010, 3191
  bool DeleteTableDef(const QString& table);                      // 3265
  bool AppendField(const QString& table, const FieldDef& field);  // 3191
  bool DeleteField(const QString& table, const QString& field);   // 3265, 3280
  bool RenameField(const QString& table, const QString& field, const QString& newName);
  // Field rules (Required 3314, AllowZeroLength 3315, Text size 3163, Byte/
  // Integer/Long range 3349, type 3421, primary key Null 3058) hold for every
  // statement and recordset update. Changing Required or AllowZeroLength
  // does not re-check rows already stored (a new Required field is filled by
  // the statement that follows); the rule applies to each later write.
  bool SetFieldRequired(const QString& table, const QString& field, bool required);
  bool SetFieldAllowZeroLength(const QString& table, const QString& field, bool allow);
  bool CreateIndex(const QString& table, const IndexDef& index);  // 3284, 3283, 3022
  bool DeleteIndex(const QString& table, const QString& index);   // 3265

  // Indexes the program adds for its own queries beside the catalog's: made
  // when missing (or made again when they cover other fields), never listed
  // by GetTableDef, so the layout stays what the catalog says; kept by
  // CompactTo and rebuilt with a new locale like every index. A field in
  // such an index cannot be deleted while the index exists.
  bool EnsureQueryIndex(const QString& table, const QString& name, const QStringList& fields);
  QStringList QueryIndexNames(const QString& table);

  // SQLite's plan of a query of the engine's dialect (EXPLAIN QUERY PLAN),
  // one line per step ("SEARCH t USING INDEX ..."); for the tests that keep
  // the program's queries on their indexes.
  QStringList QueryPlan(const QString& sql, const QVariantList& params = {});

  // Gathers the query planner's statistics from a sample of every index of
  // the table (of every table when none is named), so that among several
  // usable indexes it takes the one that fits the data. They stay as they
  // are until gathered again: on a table that grows a hundredfold meanwhile
  // they mislead the planner as much as they helped it.
  bool UpdateStatistics(const QString& table = QString());

  // Database properties (text), kept in the file. Names ignore letter case.
  bool PropertyExists(const QString& name);
  std::optional<QString> GetProperty(const QString& name);         // 3270 when missing
  bool SetProperty(const QString& name, const QString& value);     // 3270 when missing
  bool CreateProperty(const QString& name, const QString& value);  // 3367 when present
  bool DeleteProperty(const QString& name);                        // 3265 when missing
  QStringList PropertyNames();

  // Writes a compacted copy of this database to newPath (which must not
  // exist) with the given locale; the copy is flushed to disk and closed, so
  // it can be renamed over the original once this connection is closed.
  bool CompactTo(const QString& newPath, const QString& locale = kLocaleCzech);

  const Error& lastError() const;
  void ClearError();

  // Test seam: the n-th call from now on (1 = the next one) fails with error
  // 3999 before it touches the file; 0 switches it off. Counted are the calls
  // of Database that reach the file (Open/CreateDatabase, Execute,
  // OpenRecordset, ReadRows, BeginTrans, CommitTrans, catalog, properties, CompactTo)
  // and Recordset Update and Delete; Rollback is never failed, so that a
  // test can always undo. The failure happens once.
  static void FailNthCall(int n);
  static int CallsSinceFailArmed();

 private:
  // Made by CreateDatabase and OpenDatabase only.
  explicit Database(std::shared_ptr<internal::Connection> conn);

  std::shared_ptr<internal::Connection> conn_;
};

class Recordset {
 public:
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  bool IsOpen() const;
  void Close();
  // ForwardOnly: ends the read of the database between two stretches of
  // reading (the current row stays readable), so that the write-ahead log
  // can start over while the caller waits; the next MoveNext runs the query
  // again and steps past the rows read so far. Rows written or deleted
  // meanwhile shift what follows. Other types: nothing to do.
  void Pause();

  bool Eof() const;  // EOF (a macro name in C); also true when closed
  bool Bof() const;
  bool MoveFirst();
  bool MoveNext();
  bool MoveLast();
  bool MovePrevious();
  // Number of rows of the result (all of them, not only those visited);
  // rows from Delete are no longer counted. ForwardOnly: rows read so far.
  int RecordCount();

  int FieldCount() const;
  QString FieldName(int index) const;
  int FieldIndex(const QString& name) const;  // -1 when missing
  // Value of the current row; Null for a missing field or row (error set).
  QVariant Fields(int index) const;
  QVariant Fields(const QString& name) const;
  QVariant operator[](const QString& name) const { return Fields(name); }

  // Editing (Dynaset over one table). AddNew/Edit start a buffer, setField
  // fills it, Update writes it (the constraints apply) and CancelUpdate drops
  // it. A new row is appended to the end of the recordset; the current row
  // does not move.
  bool AddNew();
  bool Edit();
  bool setField(const QString& name, const QVariant& value);
  bool setField(int index, const QVariant& value);
  bool Update();
  bool CancelUpdate();
  bool Delete();  // deletes the current row; the position stays on it (no current record until a move)
  bool Updatable() const;

  const Error& lastError() const;

 private:
  friend class Database;  // Database::OpenRecordset makes recordsets
  explicit Recordset(std::unique_ptr<internal::RecordsetState> state);

  std::unique_ptr<internal::RecordsetState> d;
};

}  // namespace jet
