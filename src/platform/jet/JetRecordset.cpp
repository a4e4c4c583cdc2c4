/*
 * Runs SQL in the engine's dialect against SQLite and hands the result back as a cursor, or row by
 * row to a callback. OpenRecordset translates and prepares the text, then reads the whole result
 * into memory or, for ForwardOnly, keeps the statement running and fetches a row per MoveNext.
 * When the fields of a Dynaset come straight from one table, a hidden rowid travels with each row;
 * Update and Delete use it to address the stored row. AddNew or Edit must come before setField,
 * whose values wait in a buffer until Update. Running statements are listed with the connection,
 * which may end them.
 */
#include <sqlite3.h>

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>

#include "platform/jet/Jet.h"
#include "platform/jet/JetCatalog.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetInternal.h"

namespace jet {

using internal::Closed;
using internal::Connection;
using internal::Kind;
using internal::KindOfDecl;
using internal::MakeError;
using internal::MapSqliteError;
using internal::NotFound;
using internal::NotSupported;
using internal::Prepare;
using internal::QuoteName;
using internal::ReadColumn;
using internal::RecordsetState;
using internal::Release;
using internal::Run;
using internal::SeamFails;
using internal::TouchesHidden;
using internal::Translate;

namespace {

Error ReadOnly() {
  return MakeError(kErrNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."));
}
Error NoEdit() {
  return MakeError(kErrUpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
}
Error NoCurrent() { return MakeError(kErrNoCurrentRecord, QStringLiteral("No current record.")); }

}  // namespace

// ---------------------------------------------------------------------------
// Recordsets

struct internal::RecordsetState {
  // Shared ownership keeps the Connection object in existence as long as the recordset. Whether
  // the database is still open is told by its db pointer, which Alive tests.
  std::shared_ptr<Connection> conn;
  RecordsetType type = RecordsetType::Dynaset;
  bool open = true;
  QStringList names;
  std::vector<Kind> kinds;
  QStringList origins;  // source column of each field (updatable recordsets)
  QString table;        // the one table an updatable recordset reads
  int firstCol = 0;     // 1 when column 0 is the hidden rowid
  // Runs parallel to rowids and deleted. A ForwardOnly recordset holds at most its current row
  // here and leaves the other two empty.
  std::vector<std::vector<QVariant>> rows;
  std::vector<qint64> rowids;
  // Deleted rows are only marked, so the positions of the other rows do not shift.
  std::vector<char> deleted;
  qsizetype deletedCount = 0;  // of the marks in `deleted` (Eof asks for the live rows on every row)
  // Index into rows: -1 stands before the first row, rows.size() past the last. After Delete it
  // rests on a marked row until the next move.
  qsizetype pos = 0;
  QString sql;  // the SQLite text of the statement, its key in the cache
  // ForwardOnly: the running statement and its current row; paused, the
  // statement is given back and its parameters kept to run it again
  sqlite3_stmt* stmt = nullptr;
  bool fwdEof = true;
  // Rows stepped so far, counting the one loaded on opening. Resume skips this many.
  int fwdCount = 0;
  bool paused = false;
  QVariantList params;
  enum class Mode { None, Adding, Editing } mode = Mode::None;
  // Values set but not yet written, keyed by field index, so setting a field twice keeps the later
  // value. The content counts only while mode is not None.
  std::map<int, QVariant> buffer;
  // Mutable because const readers such as Fields report their failures here too.
  mutable Error err;

  // The connection's list holds the address of stmt, so the entry has to go before this object
  // does.
  ~RecordsetState() { FinalizeReader(); }

  bool Alive() const {
    if (!open || !conn || !conn->db) {
      err = Closed();
      return false;
    }
    return true;
  }

  // Gives the running statement back to the connection's cache.
  void FinalizeReader() {
    if (!stmt) return;
    if (conn) {
      conn->readers.remove(&stmt);
      Release(*conn, sql, stmt);
    } else {
      sqlite3_finalize(stmt);
    }
    stmt = nullptr;
  }

  // Runs the paused query again and steps past the rows read before.
  bool Resume() {
    // Cleared first, so a failed attempt is not repeated by the next StepForward.
    paused = false;
    stmt = Prepare(*conn, sql, params);
    if (!stmt) {
      err = conn->err;
      fwdEof = true;
      rows.clear();
      return false;
    }
    conn->readers.insert(&stmt);
    // Paused on the third row, fwdCount is 3: three steps stand on that row again, and the next
    // step in StepForward fetches the fourth. The skipped rows are not read, since the current one
    // stayed in rows during the pause.
    for (int i = 0; i < fwdCount; ++i) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) continue;
      // Fewer rows than before: the listing ends where it now ends.
      fwdEof = true;
      rows.clear();
      if (rc != SQLITE_DONE) err = MapSqliteError(conn->db, rc);
      FinalizeReader();
      // A list that has become shorter is an end, not an error: StepForward then finds no
      // statement and reports the end with true.
      return rc == SQLITE_DONE;
    }
    return true;
  }

  // Returns false only on an error. Running out of rows returns true and sets fwdEof, so callers
  // must test both.
  bool StepForward() {
    if (paused && !Resume()) return false;
    if (!stmt) {
      fwdEof = true;
      rows.clear();
      return true;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      std::vector<QVariant> row;
      row.reserve(names.size());
      for (int i = 0; i < names.size(); ++i) row.push_back(ReadColumn(stmt, i + firstCol, kinds[i]));
      rows.assign(1, std::move(row));
      ++fwdCount;
      fwdEof = false;
      return true;
    }
    fwdEof = true;
    rows.clear();
    if (rc != SQLITE_DONE) err = MapSqliteError(conn->db, rc);
    // A finished statement goes back at once instead of waiting for Close; later calls take the
    // branch without a statement above.
    FinalizeReader();
    return rc == SQLITE_DONE;
  }

  // The first row from `from` on, going by `step` (+1 or -1), that is not
  // deleted: its index, or where the walk left the rows (-1 or the size).
  qsizetype LiveRow(qsizetype from, int step) const {
    // With marks {0, 1, 1, 0}, a walk from 1 by +1 gives 3 and a walk from 2 by -1 gives 0. A
    // start outside the rows comes back unchanged, because the bounds are tested before the mark
    // is read.
    qsizetype i = from;
    while (i >= 0 && i < qsizetype(rows.size()) && deleted[i]) i += step;
    return i;
  }

  qsizetype Count() const { return qsizetype(deleted.size()) - deletedCount; }

  bool HasCurrent() const {
    if (type == RecordsetType::ForwardOnly) return !fwdEof;
    return pos >= 0 && pos < qsizetype(rows.size()) && !deleted[pos];
  }

  // Fetches a row again after a write, so the cached copy shows what the database stored,
  // including defaults and converted values, and not merely what was set.
  bool ReadRow(qint64 rowid, std::vector<QVariant>* out) {
    QStringList cols;
    for (const QString& o : origins) cols << QuoteName(o);
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(cols.join(QStringLiteral(", ")), QuoteName(table));
    sqlite3_stmt* st = Prepare(*conn, sql, {rowid});
    if (!st) {
      err = conn->err;
      return false;
    }
    out->clear();
    if (sqlite3_step(st) == SQLITE_ROW) {
      // No firstCol here: this SELECT lists the source columns alone, without the hidden rowid.
      for (int i = 0; i < names.size(); ++i) out->push_back(ReadColumn(st, i, kinds[i]));
    } else {
      // When the row is not found the fields become nulls, one for each name, so indexing by field
      // stays in range.
      out->assign(names.size(), QVariant());
    }
    // The local sql hides the member of that name. The statement must go back under the text it
    // was prepared with.
    Release(*conn, sql, st);
    return true;
  }
};

Recordset::Recordset(std::unique_ptr<RecordsetState> state) : d(std::move(state)) {}
Recordset::~Recordset() = default;

namespace {

// The translated text with its literals and quoted names emptied: what is
// left are the statement's own words.
QString WordsOnly(const QString& sqliteSql) {
  QString out;
  out.reserve(sqliteSql.size());
  // Null outside quotes, otherwise the character that ends the quoted run. So 'a UNION b' shrinks
  // to '' and its UNION cannot be taken for a compound query.
  QChar quote;
  for (QChar ch : sqliteSql) {
    if (quote.isNull()) {
      out += ch;
      if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) quote = ch;
    } else if (ch == quote) {
      out += ch;  // a doubled quote closes and opens again
      quote = QChar();
    }
  }
  return out;
}

// A statement that starts with SELECT (the common case) is no bare name; the
// expression below is left for the rest.
bool StartsWithSelect(const QString& sql) {
  qsizetype i = 0;
  while (i < sql.size() && sql[i].isSpace()) ++i;
  // The character after the word is checked as well, so a table called Selection is not mistaken
  // for a statement.
  return QStringView(sql).mid(i, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 &&
         (i + 6 >= sql.size() || !sql[i + 6].isLetterOrNumber());
}

bool IsBareName(const QString& sql, QString* name) {
  if (StartsWithSelect(sql)) return false;
  // Accepts a plain word or a bracketed name with an optional semicolon, such as Orders or [Order
  // Details];. Group 1 is the bracketed form, group 2 the plain one.
  static const QRegularExpression re(QStringLiteral("^\\s*(?:\\[([^\\]]+)\\]|([A-Za-z_][\\w]*))\\s*;?\\s*$"));
  const QRegularExpressionMatch m = re.match(sql);
  if (!m.hasMatch()) return false;
  const QString n = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
  if (n.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0) return false;
  *name = n;
  return true;
}

}  // namespace

// Returns null on failure with the reason in the connection's error. First tries the query with a
// rowid in front, which makes it updatable, and falls back to the plain query when that does not
// work out.
std::unique_ptr<Recordset> Database::OpenRecordset(const QString& sql, const QVariantList& params, RecordsetType type) {
  JET_BEGIN_CALL(nullptr);
  if (TouchesHidden(sql)) {
    c.err = NotSupported();
    return nullptr;
  }
  QString jetSql = sql, bare;
  // The brackets make the tokenizer read the text as one name, whatever blanks or keywords it
  // contains.
  if (IsBareName(sql, &bare)) jetSql = QStringLiteral("SELECT * FROM [%1]").arg(bare);
  QString translated;
  if (!Translate(c, jetSql, &translated)) return nullptr;

  auto impl = std::make_unique<RecordsetState>();
  impl->conn = conn_;
  impl->type = type;
  sqlite3_stmt* st = nullptr;
  // An updatable recordset carries each row's identity in a hidden column.
  static const QRegularExpression notUpdatable(
      QStringLiteral("\\bGROUP\\s+BY\\b|\\bUNION\\b|\\bDISTINCT\\b|\\bINTERSECT\\b|\\bEXCEPT\\b"),
      QRegularExpression::CaseInsensitiveOption);
  // The test includes the blank after SELECT, which makes the seven characters that mid(7) cuts
  // off. The excluded forms merge rows, so a result row no longer stands for one stored row.
  if (type == RecordsetType::Dynaset && translated.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive) &&
      !notUpdatable.match(WordsOnly(translated)).hasMatch()) {
    const QString withId = QStringLiteral("SELECT rowid AS \"__jet_rowid\", ") + translated.mid(7);
    // The attempt may fail where the plain query works, for example on a WITHOUT ROWID table. Its
    // error is dropped by putting the earlier one back.
    Error keep = c.err;
    st = Prepare(c, withId, params);
    c.err = keep;
    if (st) {
      const int n = sqlite3_column_count(st);
      QString table;
      // Column 0 is the added rowid, so the real fields start at 1 and there must be at least one.
      bool ok = n > 1;
      for (int i = 1; i < n && ok; ++i) {
        const char* t = sqlite3_column_table_name(st, i);
        const char* o = sqlite3_column_origin_name(st, i);
        // An expression such as COUNT(*) has no source column. One of these is enough to make the
        // whole recordset read-only.
        if (!t || !o) {
          ok = false;
          break;
        }
        const QString tn = QString::fromUtf8(t);
        if (table.isEmpty()) table = tn;
        // With fields from two tables a single rowid could not tell which row to change.
        if (tn != table) ok = false;
        impl->origins << QString::fromUtf8(o);
      }
      if (ok) {
        impl->table = table;
        impl->firstCol = 1;
        impl->sql = withId;
      } else {
        Release(c, withId, st);
        st = nullptr;
        // With origins and table left empty, Updatable answers false for the plain query that
        // follows.
        impl->origins.clear();
      }
    }
  }
  if (!st) {
    st = Prepare(c, translated, params);
    if (!st) return nullptr;
    impl->sql = translated;
    // Preparing runs nothing, so an UPDATE or INSERT passed in by mistake is turned away before it
    // changes any data.
    if (!sqlite3_stmt_readonly(st)) {
      Release(c, translated, st, false);
      c.err = MakeError(kErrNotAQuery, QStringLiteral("Invalid operation: only a query can be opened as a recordset."));
      return nullptr;
    }
  }
  const int n = sqlite3_column_count(st);
  // Starting at firstCol keeps the hidden rowid out of the field list; field i is statement column
  // i + firstCol from here on.
  for (int i = impl->firstCol; i < n; ++i) {
    impl->names << QString::fromUtf8(sqlite3_column_name(st, i));
    impl->kinds.push_back(KindOfDecl(sqlite3_column_decltype(st, i)));
  }
  if (type == RecordsetType::ForwardOnly) {
    impl->stmt = st;
    impl->params = params;
    // The address stays good when impl is moved below: the move hands over the pointer, while the
    // state itself stays where it is.
    c.readers.insert(&impl->stmt);
    // The first row is loaded now, so Eof and Fields answer right after opening without a
    // MoveNext.
    if (!impl->StepForward()) {
      c.err = impl->err;
      return nullptr;
    }
    return std::unique_ptr<Recordset>(new Recordset(std::move(impl)));
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<QVariant> row;
    row.reserve(impl->names.size());
    for (int i = 0; i < impl->names.size(); ++i) row.push_back(ReadColumn(st, i + impl->firstCol, impl->kinds[i]));
    impl->rows.push_back(std::move(row));
    // Without the hidden column there is no identity to keep. The 0 only holds the place, so that
    // the index matches rows.
    impl->rowids.push_back(impl->firstCol ? sqlite3_column_int64(st, 0) : 0);
  }
  if (rc != SQLITE_DONE) c.err = MapSqliteError(c.db, rc);
  Release(c, impl->sql, st);
  if (rc != SQLITE_DONE) return nullptr;
  impl->deleted.assign(impl->rows.size(), 0);
  impl->deletedCount = 0;
  return std::unique_ptr<Recordset>(new Recordset(std::move(impl)));
}

// Hands each row to the callback straight from the running statement, without storing it. A
// callback that returns false ends the reading early, and that still counts as success. Unlike
// OpenRecordset it takes no bare table name.
bool Database::ReadRows(const QString& sql, const QVariantList& params,
                        const std::function<bool(const RowView&)>& row) {
  JET_BEGIN_CALL(false);
  if (TouchesHidden(sql)) {
    c.err = NotSupported();
    return false;
  }
  QString translated;
  if (!Translate(c, sql, &translated)) return false;
  sqlite3_stmt* st = Prepare(c, translated, params);
  if (!st) return false;
  if (!sqlite3_stmt_readonly(st)) {
    Release(c, translated, st, false);
    c.err = MakeError(kErrNotAQuery, QStringLiteral("Invalid operation: only a query can be opened as a recordset."));
    return false;
  }
  // Listed as a running reader: a Close from inside `row` finalizes it.
  c.readers.insert(&st);
  // One view serves the whole loop, since it reads whichever row the statement stands on. What it
  // returns by reference holds only until the next step.
  const RowView view(st);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    if (!row(view) || !st) {
      // Stands for a normal end, so that stopping early is not mapped to an error below.
      rc = SQLITE_DONE;
      break;
    }
  // The list holds the address of a local variable, so it must be removed on every way out after
  // the loop.
  c.readers.remove(&st);
  // Checked before anything uses the statement or the database again, as both may be gone after a
  // Close in the callback.
  if (!st) {
    c.err = Closed();
    return false;
  }
  if (rc != SQLITE_DONE) c.err = MapSqliteError(c.db, rc);
  Release(c, translated, st);
  return rc == SQLITE_DONE;
}

bool RowView::IsNull(int index) const { return sqlite3_column_type(st_, index) == SQLITE_NULL; }

qint64 RowView::Int(int index) const { return sqlite3_column_int64(st_, index); }

// Points into SQLite's own memory, so copy the text if it must outlive the row. NULL and an empty
// string both give an empty view; IsNull tells them apart.
std::string_view RowView::Utf8(int index) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, index));  // text first, then its size
  return p ? std::string_view(p, size_t(sqlite3_column_bytes(st_, index))) : std::string_view();
}

QDateTime RowView::DateTime(int index) const { return ReadColumn(st_, index, Kind::Date).toDateTime(); }

// Starts the calls that report through lastError. It clears the previous error first, so the error
// found afterwards belongs to the latest call, and it returns failValue for a closed recordset or
// connection.
#define RS_BEGIN_CALL(failValue) \
  if (!d) return failValue;      \
  d->err = Error{};              \
  if (!d->Alive()) return failValue

bool Recordset::IsOpen() const { return d && d->open && d->conn && d->conn->db; }

// The rows go but the names stay, so FieldCount and FieldName still answer after closing.
void Recordset::Close() {
  if (!d) return;
  d->FinalizeReader();
  d->paused = false;
  d->open = false;
  d->rows.clear();
}

// Gives the statement back in the middle of a listing. The current row stays readable, and the
// next MoveNext runs the query again through Resume. Once the rows have run out there is no
// statement and nothing to pause.
void Recordset::Pause() {
  if (!d || d->type != RecordsetType::ForwardOnly || !d->stmt) return;
  d->FinalizeReader();
  d->paused = true;
}

bool Recordset::Eof() const {
  if (!IsOpen()) return true;
  if (d->type == RecordsetType::ForwardOnly) return d->fwdEof;
  // With no live row left both Eof and Bof are true, wherever pos stands.
  if (d->Count() == 0) return true;
  return d->pos >= qsizetype(d->rows.size());
}

bool Recordset::Bof() const {
  if (!IsOpen()) return true;
  // Opening already reads the first row, so this is true only for an empty result.
  if (d->type == RecordsetType::ForwardOnly) return d->fwdCount == 0;
  if (d->Count() == 0) return true;
  return d->pos < 0;
}

bool Recordset::MoveFirst() {
  RS_BEGIN_CALL(false);
  // Moving abandons a pending AddNew or Edit without an error, here and in the other moves. The
  // buffer may keep old values, but they are ignored until AddNew or Edit clears it.
  d->mode = RecordsetState::Mode::None;
  if (d->type == RecordsetType::ForwardOnly) {
    // The rows behind are gone, so going to the first one works only while still on it, or when
    // there were none.
    if (d->fwdCount <= 1) return true;
    d->err = NotSupported();
    return false;
  }
  const qsizetype i = d->LiveRow(0, +1);
  if (i >= qsizetype(d->rows.size())) {
    d->err = NoCurrent();
    return false;
  }
  d->pos = i;
  return true;
}

bool Recordset::MoveLast() {
  RS_BEGIN_CALL(false);
  d->mode = RecordsetState::Mode::None;
  if (d->type == RecordsetType::ForwardOnly) {
    d->err = NotSupported();
    return false;
  }
  const qsizetype i = d->LiveRow(qsizetype(d->rows.size()) - 1, -1);
  if (i < 0) {
    d->err = NoCurrent();
    return false;
  }
  d->pos = i;
  return true;
}

bool Recordset::MoveNext() {
  RS_BEGIN_CALL(false);
  d->mode = RecordsetState::Mode::None;
  if (d->type == RecordsetType::ForwardOnly) {
    if (d->fwdEof) {
      d->err = NoCurrent();
      return false;
    }
    // Stepping off the last row succeeds and leaves Eof true; only the next MoveNext fails.
    return d->StepForward();
  }
  if (Eof()) {
    d->err = NoCurrent();
    return false;
  }
  // From the last of three rows the walk starts at 3, outside the rows, and stays there, which is
  // what Eof tests for. From -1 it starts at row 0.
  d->pos = d->LiveRow(d->pos + 1, +1);
  return true;
}

bool Recordset::MovePrevious() {
  RS_BEGIN_CALL(false);
  d->mode = RecordsetState::Mode::None;
  if (d->type == RecordsetType::ForwardOnly) {
    d->err = NotSupported();
    return false;
  }
  if (Bof()) {
    d->err = NoCurrent();
    return false;
  }
  // Past the end of three rows pos is 3, so the walk starts at 2, the last row. When no live row
  // lies before, pos becomes -1 and Bof is true.
  d->pos = d->LiveRow(std::min(d->pos, qsizetype(d->rows.size())) - 1, -1);
  return true;
}

int Recordset::RecordCount() {
  RS_BEGIN_CALL(0);
  // A running statement does not know its total, so this is the number of rows read so far: 1
  // after opening a result that has rows, 2 after one MoveNext.
  if (d->type == RecordsetType::ForwardOnly) return d->fwdCount;
  return int(d->Count());
}

int Recordset::FieldCount() const { return d ? int(d->names.size()) : 0; }

QString Recordset::FieldName(int index) const {
  if (!d || index < 0 || index >= d->names.size()) return {};
  return d->names[index];
}

int Recordset::FieldIndex(const QString& name) const {
  if (!d) return -1;
  // The full name is tried first, so a field whose own name contains a dot is found before the
  // part after the dot is looked up. Among equal names the first field wins.
  for (int i = 0; i < d->names.size(); ++i) {
    if (d->names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  // "table.field" names the field too
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot > 0) return FieldIndex(name.mid(dot + 1));
  return -1;
}

QVariant Recordset::Fields(int index) const {
  if (!d) return {};
  d->err = Error{};
  if (!d->Alive()) return {};
  if (index < 0 || index >= d->names.size()) {
    d->err = NotFound(QStringLiteral("field %1").arg(index));
    return {};
  }
  // A pending value hides the stored one. During AddNew a field not set yet reads as null, as
  // there is no row behind it; during Edit it falls through to the current row.
  if (d->mode != RecordsetState::Mode::None) {
    auto it = d->buffer.find(index);
    if (it != d->buffer.end()) return it->second;
    if (d->mode == RecordsetState::Mode::Adding) return {};
  }
  if (!d->HasCurrent()) {
    // A position inside the rows without a current row means a deleted one, which gets its own
    // error, unlike standing before or after the rows.
    if (d->type != RecordsetType::ForwardOnly && d->pos >= 0 && d->pos < qsizetype(d->rows.size())) {
      d->err = MakeError(kErrRecordDeleted, QStringLiteral("Record is deleted."));
    } else {
      d->err = NoCurrent();
    }
    return {};
  }
  if (d->type == RecordsetType::ForwardOnly) return d->rows.front()[index];
  return d->rows[d->pos][index];
}

QVariant Recordset::Fields(const QString& name) const {
  if (!d) return {};
  const int i = FieldIndex(name);
  if (i < 0) {
    // On a closed recordset Alive has already stored the matching error, which is then kept.
    d->err = d->Alive() ? NotFound(QStringLiteral("field '%1'").arg(name)) : d->err;
    return {};
  }
  return Fields(i);
}

bool Recordset::Updatable() const { return IsOpen() && !d->table.isEmpty() && d->type == RecordsetType::Dynaset; }

namespace {

// What every change needs: a recordset that can be updated and, to change or
// delete a row, a current one.
bool CanChange(const Recordset& rs, RecordsetState& d, bool needCurrent) {
  if (!rs.Updatable()) {
    d.err = ReadOnly();
    return false;
  }
  if (needCurrent && !d.HasCurrent()) {
    d.err = NoCurrent();
    return false;
  }
  return true;
}

}  // namespace

// Needs no current row, so it also works on an empty recordset.
bool Recordset::AddNew() {
  RS_BEGIN_CALL(false);
  if (!CanChange(*this, *d, false)) return false;
  d->mode = RecordsetState::Mode::Adding;
  d->buffer.clear();
  return true;
}

bool Recordset::Edit() {
  RS_BEGIN_CALL(false);
  if (!CanChange(*this, *d, true)) return false;
  d->mode = RecordsetState::Mode::Editing;
  d->buffer.clear();
  return true;
}

// Only stores the value. Whether the database accepts it shows when Update writes it.
bool Recordset::setField(int index, const QVariant& value) {
  RS_BEGIN_CALL(false);
  if (index < 0 || index >= d->names.size()) {
    d->err = NotFound(QStringLiteral("field %1").arg(index));
    return false;
  }
  if (d->mode == RecordsetState::Mode::None) {
    d->err = NoEdit();
    return false;
  }
  d->buffer[index] = value;
  return true;
}

bool Recordset::setField(const QString& name, const QVariant& value) {
  if (!d) return false;
  const int i = FieldIndex(name);
  if (i < 0) {
    d->err = Error{};
    if (!d->Alive()) return false;
    d->err = NotFound(QStringLiteral("field '%1'").arg(name));
    return false;
  }
  return setField(i, value);
}

bool Recordset::CancelUpdate() {
  RS_BEGIN_CALL(false);
  if (d->mode == RecordsetState::Mode::None) {
    d->err = NoEdit();
    return false;
  }
  d->mode = RecordsetState::Mode::None;
  d->buffer.clear();
  return true;
}

// Writes the buffer as one INSERT or UPDATE, then reads the row back into the cache. The edit ends
// only after both have worked, so a refused write can be corrected with setField and tried again.
bool Recordset::Update() {
  RS_BEGIN_CALL(false);
  Connection& c = *d->conn;
  if (d->mode == RecordsetState::Mode::None) {
    d->err = NoEdit();
    return false;
  }
  if (SeamFails(&d->err)) {
    c.err = d->err;
    return false;
  }
  // one value per source column: the last one set wins
  QStringList cols;
  QVariantList values;
  QSet<QString> seen;
  // Walking from the highest index down and prepending leaves columns and values in field order,
  // so each value meets its own mark.
  for (auto it = d->buffer.rbegin(); it != d->buffer.rend(); ++it) {
    const QString col = d->origins[it->first];
    // SQLite compares column names without regard to case, so Name and NAME are one column and may
    // appear only once.
    if (seen.contains(col.toLower())) continue;
    seen.insert(col.toLower());
    cols.prepend(QuoteName(col));
    values.prepend(it->second);
  }
  bool ok;
  qint64 rowid = 0;
  if (d->mode == RecordsetState::Mode::Adding) {
    QString sql;
    // Update right after AddNew is allowed: the row then consists of the table's defaults.
    if (cols.isEmpty()) {
      sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteName(d->table));
    } else {
      QStringList marks;
      for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
      sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QuoteName(d->table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    ok = Run(c, sql, values);
    // Must be read before anything else inserts through this connection, since SQLite keeps only
    // the latest rowid.
    if (ok) rowid = sqlite3_last_insert_rowid(c.db);
  } else {
    rowid = d->rowids[d->pos];
    // An Edit with nothing set writes nothing, yet the row is still read again below.
    if (cols.isEmpty()) {
      ok = true;
    } else {
      QStringList sets;
      for (const QString& col : cols) sets << col + QStringLiteral(" = ?");
      // Bound last because the WHERE mark follows those of SET: two changed columns make three
      // values.
      values << rowid;
      ok = Run(
          c,
          QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(QuoteName(d->table), sets.join(QStringLiteral(", "))),
          values);
    }
  }
  if (!ok) {
    d->err = c.err;  // the buffer stays, as the engine keeps the edit open
    return false;
  }
  std::vector<QVariant> row;
  if (!d->ReadRow(rowid, &row)) return false;
  if (d->mode == RecordsetState::Mode::Adding) {
    d->rows.push_back(std::move(row));
    d->rowids.push_back(rowid);
    d->deleted.push_back(0);
    // The new row goes to the end and the current row stays current. Only when no live row existed
    // before does the new one become current.
    if (d->Count() == 1) d->pos = qsizetype(d->rows.size()) - 1;
  } else {
    d->rows[d->pos] = std::move(row);
  }
  d->mode = RecordsetState::Mode::None;
  d->buffer.clear();
  return true;
}

// Removes the stored row by its rowid and marks the cached one. The position does not move, so
// Fields reports a deleted record until the caller moves on.
bool Recordset::Delete() {
  RS_BEGIN_CALL(false);
  if (!CanChange(*this, *d, true)) return false;
  Connection& c = *d->conn;
  if (SeamFails(&d->err)) {
    c.err = d->err;
    return false;
  }
  if (!Run(c, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(QuoteName(d->table)), {d->rowids[d->pos]})) {
    d->err = c.err;
    return false;
  }
  if (!d->deleted[d->pos]) {
    d->deleted[d->pos] = 1;
    ++d->deletedCount;
  }
  d->mode = RecordsetState::Mode::None;
  return true;
}

const Error& Recordset::lastError() const {
  // Stands in for a recordset without state, so that the returned reference has something to refer
  // to.
  static const Error none;
  return d ? d->err : none;
}

}  // namespace jet
