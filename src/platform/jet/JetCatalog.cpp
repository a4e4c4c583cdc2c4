/*
 * Keeps the table layout twice: as real SQLite tables and indexes, and as rows in hidden __jet
 * tables that hold what SQLite does not record, such as field types, Required and the order of
 * fields. LoadTableDef joins the two into a TableDef, and the schema changes start from it, check
 * the request, then work inside a Unit that is committed last. The field rules live in triggers
 * generated from the hidden rows, so those rows must be written before the triggers are rebuilt.
 * Query indexes stay out of the hidden rows and are known by their name prefix alone. Text
 * properties share the same hidden storage.
 */
#include "platform/jet/JetCatalog.h"

#include <sqlite3.h>

#include <QSet>

#include "platform/jet/Jet.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetInternal.h"

namespace jet {

using internal::Column;
using internal::Connection;
using internal::DropTable;
using internal::LoadTableDef;
using internal::MakeError;
using internal::MapSqliteError;
using internal::NotFound;
using internal::Prepare;
using internal::QuoteName;
using internal::RawExec;
using internal::Release;
using internal::Run;
using internal::Translate;
using internal::Unit;

// ---------------------------------------------------------------------------
// Hidden tables

namespace {

// NOCASE on tbl and name makes both the lookups and the primary keys ignore the case of ASCII
// letters, so "Orders" and "ORDERS" cannot both have rows. The fields column of __jet_indexes
// holds the field names in index order, joined by line feeds.
const char* kHiddenTables =
    "CREATE TABLE __jet_meta(key TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE __jet_properties(name TEXT PRIMARY KEY COLLATE NOCASE, value TEXT);"
    "CREATE TABLE __jet_fields(tbl TEXT COLLATE NOCASE, pos INTEGER, name TEXT COLLATE NOCASE, type INTEGER,"
    " size INTEGER, required INTEGER, azl INTEGER, PRIMARY KEY(tbl, name));"
    "CREATE TABLE __jet_indexes(tbl TEXT COLLATE NOCASE, pos INTEGER, name TEXT COLLATE NOCASE, fields TEXT,"
    " is_primary INTEGER, is_unique INTEGER, ignore_nulls INTEGER, PRIMARY KEY(tbl, name));";

}  // namespace

bool internal::CreateHiddenTables(Connection& c) { return RawExec(c, QString::fromLatin1(kHiddenTables)); }

// Underscores have no case: a text without two of them in a row cannot name
// a hidden table, and is passed without the slower search that ignores case
// (every statement of the program goes through here).
bool internal::TouchesHidden(const QString& sql) {
  return sql.contains(QLatin1String("__")) && sql.contains(QLatin1String("__jet_"), Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------
// Schema catalog

namespace {

// SQLite takes a column's affinity from words inside the declared type. BYTE, SHORT, LONG,
// CURRENCY and SINGLE match none of them and become NUMERIC, DOUBLE becomes REAL, and VARCHAR or
// TEXT gives TEXT. A declared type limits nothing by itself: ranges and lengths are checked by the
// triggers.
QString DeclaredType(const FieldDef& f) {
  switch (f.type) {
    case FieldType::Boolean:
      // With ON CONFLICT REPLACE a Null written to the column turns into the default 0 instead of
      // failing, so a Boolean is never stored as Null. The Null checks in CreateTriggers leave
      // Boolean fields out for this reason.
      return QStringLiteral("BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0");
    case FieldType::Byte:
      return QStringLiteral("BYTE");
    case FieldType::Integer:
      return QStringLiteral("SHORT");
    case FieldType::Long:
      return QStringLiteral("LONG");
    case FieldType::Currency:
      return QStringLiteral("CURRENCY");
    case FieldType::Single:
      return QStringLiteral("SINGLE");
    case FieldType::Double:
      return QStringLiteral("DOUBLE");
    case FieldType::Date:
      // The word TEXT is needed for text affinity. DATETIME alone would be NUMERIC, and SQLite
      // would then turn a text that looks like a number into one.
      return QStringLiteral("DATETIME TEXT");
    case FieldType::Text:
      // A Text field given without a size gets 255. InsertFieldMeta applies the same default, so
      // the declared type and the hidden row agree; change both together.
      return QStringLiteral("VARCHAR(%1) COLLATE JETTEXT").arg(f.size > 0 ? f.size : 255);
    case FieldType::Memo:
      return QStringLiteral("MEMO TEXT COLLATE JETTEXT");
    case FieldType::LongBinary:
      return QStringLiteral("BLOB");
  }
  // Reached only when f.type holds a number outside the enum, which a cast from a stored integer
  // can produce.
  return QStringLiteral("BLOB");
}

QString ColumnDef(const FieldDef& f) { return QuoteName(f.name) + QLatin1Char(' ') + DeclaredType(f); }

// A name of 64 UTF-16 units passes and one of 65 does not. The __jet prefix is kept for the hidden
// tables, triggers and indexes made here.
bool ValidName(const QString& n) {
  return !n.trimmed().isEmpty() && n.size() <= 64 && !n.startsWith(QLatin1String("__jet"));
}

// Index names are local to a table in the catalog but shared by the whole file in SQLite, so the
// table name goes in: index "ByDate" of "Orders" becomes "__jetidx:Orders:ByDate".
QString SqlIndexName(const QString& table, const QString& index) {
  return QStringLiteral("__jetidx:%1:%2").arg(table, index);
}

// Packs the engine's error number into the text SQLite reports: 3314 with text "x" gives
// RAISE(ABORT, 'jet:3314:x'). ABORT undoes the whole statement that fired the trigger, including
// rows it had already written. Quote keeps apostrophes in table and field names from ending the
// literal.
QString RaiseText(int number, const QString& text) {
  QString t = QStringLiteral("jet:%1:%2").arg(number).arg(text);
  return QStringLiteral("RAISE(ABORT, %1)").arg(Quote(t));
}

}  // namespace

// Finds the table without regard to ASCII case and returns it under its stored spelling. Callers
// should use the name from the result, not the one they were given, in the statements that follow.
// On nullopt for a missing table c.err is set, which callers who expect that answer must clear.
std::optional<TableDef> internal::LoadTableDef(Connection& c, const QString& table) {
  sqlite3_stmt* st = Prepare(
      c, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {table});
  if (!st) return std::nullopt;
  QString realName;
  if (sqlite3_step(st) == SQLITE_ROW) {
    realName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  }
  Release(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), st);
  // Hidden tables and SQLite's own are reported as not found, so the schema operations that begin
  // with this lookup cannot change them.
  if (realName.isEmpty() || realName.startsWith(QLatin1String("__jet")) ||
      realName.startsWith(QLatin1String("sqlite_"))) {
    c.err = MakeError(kErrItemNotFound, QStringLiteral("Item not found in this collection. (table '%1')").arg(table));
    return std::nullopt;
  }
  TableDef def;
  def.name = realName;
  const QString fq =
      QStringLiteral("SELECT name, type, size, required, azl FROM __jet_fields WHERE tbl=? ORDER BY pos");
  st = Prepare(c, fq, {realName});
  if (!st) return std::nullopt;
  while (sqlite3_step(st) == SQLITE_ROW) {
    FieldDef f;
    f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    f.type = FieldType(sqlite3_column_int(st, 1));
    f.size = sqlite3_column_int(st, 2);
    f.required = sqlite3_column_int(st, 3) != 0;
    f.allowZeroLength = sqlite3_column_int(st, 4) != 0;
    def.fields.push_back(f);
  }
  Release(c, fq, st);
  const QString iq = QStringLiteral(
      "SELECT name, fields, is_primary, is_unique, ignore_nulls FROM __jet_indexes WHERE tbl=? ORDER BY pos");
  st = Prepare(c, iq, {realName});
  if (!st) return std::nullopt;
  while (sqlite3_step(st) == SQLITE_ROW) {
    IndexDef x;
    x.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // Reverses the join in InsertIndexMeta: the stored text "Day", line feed, "Kind" becomes the
    // two fields Day and Kind, in index order.
    x.fields = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).split(QLatin1Char('\n'));
    x.primary = sqlite3_column_int(st, 2) != 0;
    x.unique = sqlite3_column_int(st, 3) != 0;
    x.ignoreNulls = sqlite3_column_int(st, 4) != 0;
    def.indexes.push_back(x);
  }
  Release(c, iq, st);
  return def;
}

namespace {

// The pointer leads into t.fields, so it is valid only while that TableDef lives and its field
// list is unchanged. Null when no field has the name in any letter case.
const FieldDef* FindField(const TableDef& t, const QString& name) {
  for (const FieldDef& f : t.fields) {
    if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
  }
  return nullptr;
}

// IF EXISTS is needed because CreateTriggers makes the "ins"/"upd" pair only when there are checks
// and the "fixins"/"fixupd" pair only when there are values to normalize. The four words must
// match the names used there, or an old trigger would survive and block the next CREATE TRIGGER.
bool DropTriggers(Connection& c, const QString& table) {
  for (const char* kind : {"ins", "upd", "fixins", "fixupd"}) {
    if (!RawExec(c, QStringLiteral("DROP TRIGGER IF EXISTS %1")
                        .arg(QuoteName(QStringLiteral("__jettrg_%1:%2").arg(QLatin1String(kind), table))))) {
      return false;
    }
  }
  return true;
}

// The field rules as triggers: they hold for every statement and every
// recordset update alike.
bool CreateTriggers(Connection& c, const TableDef& t) {
  // Each entry of checks is one WHEN branch of a single CASE that runs before the write. The first
  // branch that holds raises its error, so the order in which they are added decides which error a
  // value with several faults reports. fixWhen and fixSet collect the conditions and assignments
  // that bring accepted values into their stored form after the write.
  QStringList checks;
  QStringList fixWhen, fixSet;
  QSet<QString> primaryFields;
  for (const IndexDef& x : t.indexes) {
    if (x.primary) {
      for (const QString& f : x.fields) primaryFields.insert(f.toLower());
    }
  }
  for (const FieldDef& f : t.fields) {
    const QString col = QStringLiteral("NEW.") + QuoteName(f.name);
    const QString label = t.name + QLatin1Char('.') + f.name;
    const QString conv = RaiseText(kErrConversion, QStringLiteral("Data type conversion error. (%1)").arg(label));
    const QString overflow = RaiseText(kErrNumericOverflow, QStringLiteral("Numeric field overflow. (%1)").arg(label));
    // SQLite lets a unique index hold Nulls, so the primary key's rule against them has to be a
    // check of its own. It comes before the Required check: Null in a required key field reports
    // 3058, not 3314.
    if (primaryFields.contains(f.name.toLower()) && f.type != FieldType::Boolean) {
      checks << QStringLiteral("WHEN %1 IS NULL THEN %2")
                    .arg(col, RaiseText(kErrPrimaryKeyNull,
                                        QStringLiteral("Index or primary key cannot contain a Null value.")));
    }
    if (f.required && f.type != FieldType::Boolean) {
      checks << QStringLiteral("WHEN %1 IS NULL THEN %2")
                    .arg(col, RaiseText(
                                  kErrRequiredNull,
                                  QStringLiteral("The field '%1' cannot contain a Null value because the Required "
                                                 "property for this field is set to True. Enter a value in this field.")
                                      .arg(label)));
    }
    // The type branch must precede the range branch, since SQLite sorts any text above any number
    // and 'abc' would otherwise count as an overflow. For a Byte, 12.5 gives the conversion error
    // and 256 the overflow. Null passes both: the first excludes it, and a comparison with Null is
    // not true.
    auto range = [&](qint64 lo, qint64 hi) {
      checks << QStringLiteral("WHEN %1 IS NOT NULL AND typeof(%1) <> 'integer' THEN %2").arg(col, conv);
      checks << QStringLiteral("WHEN %1 < %2 OR %1 > %3 THEN %4").arg(col).arg(lo).arg(hi).arg(overflow);
    };
    switch (f.type) {
      case FieldType::Boolean:
        // Any number is accepted here and brought to 0 or -1 by the fix trigger. Null is let
        // through as well, because this check runs before the column definition replaces it with
        // 0.
        checks << QStringLiteral("WHEN typeof(%1) NOT IN ('integer','real','null') THEN %2").arg(col, conv);
        fixWhen << QStringLiteral("NEW.%1 NOT IN (0,-1)").arg(QuoteName(f.name));
        // Zero stays 0 and any other number becomes -1, so a 1 or a 5 written by a statement is
        // stored as True.
        fixSet << QStringLiteral("%1 = CASE WHEN %1 = 0 THEN 0 ELSE -1 END").arg(QuoteName(f.name));
        break;
      case FieldType::Byte:
        range(0, 255);
        break;
      case FieldType::Integer:
        range(-32768, 32767);
        break;
      case FieldType::Long:
        range(-2147483648LL, 2147483647LL);
        break;
      case FieldType::Currency:
      case FieldType::Single:
      case FieldType::Double:
        checks << QStringLiteral("WHEN typeof(%1) NOT IN ('integer','real','null') THEN %2").arg(col, conv);
        break;
      case FieldType::Date:
        // A Null result of jetstoreddate for a value that is not Null means it could not be read
        // as a date, and the write is refused.
        checks << QStringLiteral("WHEN %1 IS NOT NULL AND jetstoreddate(%1) IS NULL THEN %2").arg(col, conv);
        // IS NOT treats two Nulls as equal, so an empty date does not fire the fix; with <> the
        // result would be Null rather than a plain false. A date is rewritten only when its text
        // differs from what jetstoreddate gives for it.
        fixWhen << QStringLiteral("NEW.%1 IS NOT jetstoreddate(NEW.%1)").arg(QuoteName(f.name));
        fixSet << QStringLiteral("%1 = jetstoreddate(%1)").arg(QuoteName(f.name));
        break;
      case FieldType::Text:
      case FieldType::Memo:
        // Null = '' is not true, so this refuses only the empty text; whether Null may be stored
        // is decided by the Required check above.
        if (!f.allowZeroLength) {
          checks << QStringLiteral("WHEN %1 = '' THEN %2")
                        .arg(col, RaiseText(kErrZeroLength,
                                            QStringLiteral("Field '%1' cannot be a zero-length string.").arg(label)));
        }
        // length() counts characters of a text, not bytes. RebuildTriggers builds from the stored
        // definition, where a Text field created with size 0 has 255, so 255 characters pass and
        // 256 are refused.
        if (f.type == FieldType::Text && f.size > 0) {
          checks << QStringLiteral("WHEN length(%1) > %2 THEN %3")
                        .arg(col)
                        .arg(f.size)
                        .arg(RaiseText(
                            kErrFieldTooSmall,
                            QStringLiteral("The field is too small to accept the amount of data you attempted "
                                           "to add. Try inserting or pasting less data. (%1)")
                                .arg(label)));
        }
        break;
      case FieldType::LongBinary:
        break;
    }
  }
  const QString qt = QuoteName(t.name);
  if (!checks.isEmpty()) {
    // The CASE has no ELSE: when no branch holds it yields Null and the SELECT does nothing, so
    // the write goes on.
    const QString body = QStringLiteral("BEGIN SELECT CASE %1 END; END").arg(checks.join(QLatin1Char(' ')));
    if (!RawExec(c, QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 %3")
                        .arg(QuoteName(QStringLiteral("__jettrg_ins:") + t.name), qt, body)) ||
        !RawExec(c, QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 %3")
                        .arg(QuoteName(QStringLiteral("__jettrg_upd:") + t.name), qt, body))) {
      return false;
    }
  }
  if (!fixWhen.isEmpty()) {
    // SQLite triggers cannot assign to NEW, so the row is corrected by a second UPDATE after it is
    // stored. That UPDATE fires the update triggers in turn, but its values are now in their
    // stored form, the WHEN is false and the chain ends. All the fixed columns are set together,
    // even if one alone needed it; setting a good value again leaves it as it was.
    const QString body = QStringLiteral("WHEN %1 BEGIN UPDATE %2 SET %3 WHERE rowid = NEW.rowid; END")
                             .arg(fixWhen.join(QStringLiteral(" OR ")), qt, fixSet.join(QStringLiteral(", ")));
    if (!RawExec(c, QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 %3")
                        .arg(QuoteName(QStringLiteral("__jettrg_fixins:") + t.name), qt, body)) ||
        !RawExec(c, QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 %3")
                        .arg(QuoteName(QStringLiteral("__jettrg_fixupd:") + t.name), qt, body))) {
      return false;
    }
  }
  return true;
}

// Reads the definition back from the hidden rows, so it must run after they are changed; called
// earlier, it would build the old rules. The drop comes first because a trigger name that exists
// cannot be created again.
bool RebuildTriggers(Connection& c, const QString& table) {
  std::optional<TableDef> t = LoadTableDef(c, table);
  if (!t) return false;
  return DropTriggers(c, t->name) && CreateTriggers(c, *t);
}

// A primary key is made as a UNIQUE index and not as part of CREATE TABLE, which SQLite could not
// change afterwards. This lets AddIndex and RemoveIndex add or drop one on a table that already
// has rows.
bool CreateSqlIndex(Connection& c, const QString& table, const IndexDef& x) {
  QStringList cols;
  for (const QString& f : x.fields) cols << QuoteName(f);
  return RawExec(
      c, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
             .arg(x.unique || x.primary ? QStringLiteral("UNIQUE ") : QString(), QuoteName(SqlIndexName(table, x.name)),
                  QuoteName(table), cols.join(QStringLiteral(", "))));
}

// A primary index is recorded as unique too, so it loads with unique set even if the caller left
// it false.
bool InsertIndexMeta(Connection& c, const QString& table, int pos, const IndexDef& x) {
  return Run(c,
             QStringLiteral("INSERT INTO __jet_indexes(tbl, pos, name, fields, is_primary, is_unique, ignore_nulls) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {table, pos, x.name, x.fields.join(QLatin1Char('\n')), x.primary ? 1 : 0, x.unique || x.primary ? 1 : 0,
              x.ignoreNulls ? 1 : 0});
}

// Sizes are kept for Text only; a size passed with another type is stored as 0.
bool InsertFieldMeta(Connection& c, const QString& table, int pos, const FieldDef& f) {
  return Run(c,
             QStringLiteral(
                 "INSERT INTO __jet_fields(tbl, pos, name, type, size, required, azl) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {table, pos, f.name, int(f.type), f.type == FieldType::Text ? (f.size > 0 ? f.size : 255) : 0,
              f.required ? 1 : 0, f.allowZeroLength ? 1 : 0});
}

}  // namespace

QStringList Database::TableNames() {
  JET_BEGIN_CALL({});
  QStringList names;
  // The prefixes are compared with substr because the underscore is a wildcard in LIKE and would
  // match any character there.
  Column(c,
         QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND substr(name, 1, 5) <> '__jet' "
                        "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid"),
         {}, &names);
  return names;
}

bool Database::TableExists(const QString& table) {
  JET_BEGIN_CALL(false);
  std::optional<TableDef> t = LoadTableDef(c, table);
  // A missing table is an answer here and not a failure, so the error LoadTableDef leaves behind
  // is cleared.
  c.err = Error{};
  return t.has_value();
}

std::optional<TableDef> Database::GetTableDef(const QString& table) {
  JET_BEGIN_CALL(std::nullopt);
  return LoadTableDef(c, table);
}

// The names, the fields of the indexes and the number of primary keys are checked before the Unit
// opens, so a bad definition is refused without writing. Inside it the order matters: the table,
// its field rows, each index with its row, and the triggers last, since they are built from those
// rows. A failure in between returns without Commit().
bool internal::CreateTable(Connection& c, const TableDef& def) {
  if (!ValidName(def.name) || def.fields.empty()) {
    c.err = MakeError(kErrInvalidArgument, QStringLiteral("Invalid table definition '%1'.").arg(def.name));
    return false;
  }
  if (LoadTableDef(c, def.name)) {
    c.err = MakeError(kErrTableExists, QStringLiteral("Table '%1' already exists.").arg(def.name));
    return false;
  }
  // The lookup above found no table, as it should, and left its "not found" error in c.err.
  // Without this it would still stand there after a successful creation.
  c.err = Error{};
  QStringList cols;
  QSet<QString> seen;
  for (const FieldDef& f : def.fields) {
    if (!ValidName(f.name)) {
      c.err = MakeError(kErrInvalidArgument, QStringLiteral("Invalid field name '%1'.").arg(f.name));
      return false;
    }
    // Names are compared in lower case, so "Day" and "DAY" count as one field. The same set then
    // tells whether the fields of each index exist.
    if (seen.contains(f.name.toLower())) {
      c.err = MakeError(kErrDuplicateField, QStringLiteral("Can't define field more than once. (%1)").arg(f.name));
      return false;
    }
    seen.insert(f.name.toLower());
    cols << ColumnDef(f);
  }
  int primaries = 0;
  for (const IndexDef& x : def.indexes) {
    if (x.primary) ++primaries;
    for (const QString& f : x.fields) {
      if (!seen.contains(f.toLower())) {
        c.err = NotFound(QStringLiteral("field '%1' of index '%2'").arg(f, x.name));
        return false;
      }
    }
  }
  if (primaries > 1) {
    c.err = MakeError(kErrPrimaryExists, QStringLiteral("Primary key already exists."));
    return false;
  }
  Unit unit(c);
  if (!unit.ok()) return false;
  if (!RawExec(c, QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteName(def.name), cols.join(QStringLiteral(", ")))))
    return false;
  int pos = 0;
  for (const FieldDef& f : def.fields) {
    // Positions run from 0 without gaps. AddField relies on this when it takes the number of
    // fields as the next position.
    if (!InsertFieldMeta(c, def.name, pos++, f)) return false;
  }
  pos = 0;
  QSet<QString> idxSeen;
  for (const IndexDef& x : def.indexes) {
    if (idxSeen.contains(x.name.toLower())) {
      c.err = MakeError(kErrIndexExists, QStringLiteral("Index already exists. (%1)").arg(x.name));
      return false;
    }
    idxSeen.insert(x.name.toLower());
    if (!CreateSqlIndex(c, def.name, x) || !InsertIndexMeta(c, def.name, pos++, x)) return false;
  }
  if (!RebuildTriggers(c, def.name)) return false;
  return unit.Commit();
}

// SQLite removes the table's indexes along with it, query indexes included, but knows nothing of
// the hidden rows. Left behind, they would collide with the rows of a later table of the same
// name.
bool internal::DropTable(Connection& c, const TableDef& t) {
  Unit unit(c);
  if (!unit.ok()) return false;
  if (!DropTriggers(c, t.name) || !RawExec(c, QStringLiteral("DROP TABLE %1").arg(QuoteName(t.name))) ||
      !Run(c, QStringLiteral("DELETE FROM __jet_fields WHERE tbl=?"), {t.name}) ||
      !Run(c, QStringLiteral("DELETE FROM __jet_indexes WHERE tbl=?"), {t.name})) {
    return false;
  }
  return unit.Commit();
}

bool Database::DeleteTableDef(const QString& table) {
  JET_BEGIN_CALL(false);
  std::optional<TableDef> t = LoadTableDef(c, table);
  return t && DropTable(c, *t);
}

bool internal::AddField(Connection& c, const QString& table, const FieldDef& field) {
  std::optional<TableDef> t = LoadTableDef(c, table);
  if (!t) return false;
  if (!ValidName(field.name)) {
    c.err = MakeError(kErrInvalidArgument, QStringLiteral("Invalid field name '%1'.").arg(field.name));
    return false;
  }
  if (FindField(*t, field.name)) {
    c.err = MakeError(kErrDuplicateField, QStringLiteral("Can't define field more than once. (%1)").arg(field.name));
    return false;
  }
  Unit unit(c);
  if (!unit.ok()) return false;
  // The old triggers are dropped and made again with the new field's rules. SQLite adds a NOT NULL
  // column only with a default that is not Null, which a Boolean's DEFAULT 0 supplies; rows
  // already stored then read 0 in it, and Null in a new field of another type. The position is the
  // old field count: with fields at 0, 1 and 2 the new one gets 3.
  if (!DropTriggers(c, t->name) ||
      !RawExec(c, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QuoteName(t->name), ColumnDef(field))) ||
      !InsertFieldMeta(c, t->name, int(t->fields.size()), field) || !RebuildTriggers(c, t->name)) {
    return false;
  }
  return unit.Commit();
}

bool internal::RemoveField(Connection& c, const QString& table, const QString& field) {
  std::optional<TableDef> t = LoadTableDef(c, table);
  if (!t) return false;
  const FieldDef* f = FindField(*t, field);
  if (!f) {
    c.err = NotFound(QStringLiteral("field '%1'").arg(field));
    return false;
  }
  // Covers the indexes the catalog lists. A field used by a query index is not found here; SQLite
  // itself then refuses the DROP COLUMN.
  for (const IndexDef& x : t->indexes) {
    for (const QString& xf : x.fields) {
      if (xf.compare(field, Qt::CaseInsensitive) == 0) {
        c.err = MakeError(kErrFieldInIndex, QStringLiteral("Can't delete a field that is part of an index or is needed "
                                                           "by the system. (%1)")
                                                .arg(field));
        return false;
      }
    }
  }
  // SQLite cannot drop the last column of a table, so this case gets its own error before anything
  // is changed.
  if (t->fields.size() == 1) {
    c.err = MakeError(kErrNotSupported, QStringLiteral("A table must keep at least one field."));
    return false;
  }
  const QString name = f->name;
  Unit unit(c);
  if (!unit.ok()) return false;
  // The triggers must go first: SQLite refuses to drop a column that a trigger still names.
  if (!DropTriggers(c, t->name) ||
      !RawExec(c, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QuoteName(t->name), QuoteName(name))) ||
      !Run(c, QStringLiteral("DELETE FROM __jet_fields WHERE tbl=? AND name=?"), {t->name, name})) {
    return false;
  }
  // keep positions dense
  int pos = 0;
  // t still holds the list from before the removal, so the dropped field is skipped by name.
  // Removing the second of three fields at 0, 1 and 2 leaves the others at 0 and 1; with a gap,
  // the next AddField would reuse a position already taken.
  for (const FieldDef& g : t->fields) {
    if (g.name == name) continue;
    if (!Run(c, QStringLiteral("UPDATE __jet_fields SET pos=? WHERE tbl=? AND name=?"), {pos++, t->name, g.name}))
      return false;
  }
  if (!RebuildTriggers(c, t->name)) return false;
  return unit.Commit();
}

bool Database::RenameField(const QString& table, const QString& field, const QString& newName) {
  JET_BEGIN_CALL(false);
  std::optional<TableDef> t = LoadTableDef(c, table);
  if (!t) return false;
  const FieldDef* f = FindField(*t, field);
  if (!f) {
    c.err = NotFound(QStringLiteral("field '%1'").arg(field));
    return false;
  }
  if (!ValidName(newName)) {
    c.err = MakeError(kErrInvalidArgument, QStringLiteral("Invalid field name '%1'.").arg(newName));
    return false;
  }
  // A match is allowed when it is the field itself, so that "day" can be renamed to "Day".
  if (FindField(*t, newName) && newName.compare(field, Qt::CaseInsensitive) != 0) {
    c.err = MakeError(kErrDuplicateField, QStringLiteral("Can't define field more than once. (%1)").arg(newName));
    return false;
  }
  const QString old = f->name;
  Unit unit(c);
  if (!unit.ok()) return false;
  // The triggers are rebuilt even though the rules stay the same, because their error texts
  // contain the field's name as plain text, which a rename would not touch.
  if (!DropTriggers(c, t->name) ||
      !RawExec(c, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                      .arg(QuoteName(t->name), QuoteName(old), QuoteName(newName))) ||
      !Run(c, QStringLiteral("UPDATE __jet_fields SET name=? WHERE tbl=? AND name=?"), {newName, t->name, old})) {
    return false;
  }
  // RENAME COLUMN carries SQLite's own indexes along, but the field lists in __jet_indexes are
  // plain text and have to be rewritten here. Only indexes that use the field are updated.
  for (const IndexDef& x : t->indexes) {
    QStringList fs;
    bool changed = false;
    for (const QString& xf : x.fields) {
      if (xf.compare(old, Qt::CaseInsensitive) == 0) {
        fs << newName;
        changed = true;
      } else {
        fs << xf;
      }
    }
    if (changed && !Run(c, QStringLiteral("UPDATE __jet_indexes SET fields=? WHERE tbl=? AND name=?"),
                        {fs.join(QLatin1Char('\n')), t->name, x.name})) {
      return false;
    }
  }
  if (!RebuildTriggers(c, t->name)) return false;
  return unit.Commit();
}

namespace {

// Shared by the setters for Required and AllowZeroLength. The column name cannot be a bound
// parameter and is placed into the SQL text, so callers must pass a fixed column name of
// __jet_fields and never outside text.
bool SetFieldFlag(Connection& c, const QString& table, const QString& field, const char* column, bool value) {
  std::optional<TableDef> t = LoadTableDef(c, table);
  if (!t) return false;
  const FieldDef* f = FindField(*t, field);
  if (!f) {
    c.err = NotFound(QStringLiteral("field '%1'").arg(field));
    return false;
  }
  // Only the rules change: rows already stored are not checked again (a new
  // Required field is filled by the statement that follows).
  Unit unit(c);
  if (!unit.ok()) return false;
  if (!Run(c, QStringLiteral("UPDATE __jet_fields SET %1=? WHERE tbl=? AND name=?").arg(QLatin1String(column)),
           {value ? 1 : 0, t->name, f->name}, false) ||
      !RebuildTriggers(c, t->name)) {
    return false;
  }
  return unit.Commit();
}

}  // namespace

bool Database::SetFieldRequired(const QString& table, const QString& field, bool required) {
  JET_BEGIN_CALL(false);
  return SetFieldFlag(c, table, field, "required", required);
}

bool Database::SetFieldAllowZeroLength(const QString& table, const QString& field, bool allow) {
  JET_BEGIN_CALL(false);
  return SetFieldFlag(c, table, field, "azl", allow);
}

bool internal::AddIndex(Connection& c, const QString& table, const IndexDef& index) {
  std::optional<TableDef> t = LoadTableDef(c, table);
  if (!t) return false;
  if (!ValidName(index.name) || index.fields.isEmpty()) {
    c.err = MakeError(kErrInvalidArgument, QStringLiteral("Invalid index definition '%1'.").arg(index.name));
    return false;
  }
  for (const IndexDef& x : t->indexes) {
    // This test precedes the name test: a second primary key reports that a primary key exists,
    // even when its name is taken as well.
    if (x.primary && index.primary) {
      c.err = MakeError(kErrPrimaryExists, QStringLiteral("Primary key already exists."));
      return false;
    }
    if (x.name.compare(index.name, Qt::CaseInsensitive) == 0) {
      c.err = MakeError(kErrIndexExists, QStringLiteral("Index already exists. (%1)").arg(index.name));
      return false;
    }
  }
  for (const QString& f : index.fields) {
    if (!FindField(*t, f)) {
      c.err = NotFound(QStringLiteral("field '%1' of index '%2'").arg(f, index.name));
      return false;
    }
  }
  Unit unit(c);
  if (!unit.ok()) return false;
  if (index.primary) {
    // a primary key holds no Null: refuse when rows already do
    QStringList conds;
    // Creating the unique index would not notice Nulls, since SQLite treats them as different from
    // each other. One row with a Null in any of the key's fields is enough to refuse, so the
    // search stops at the first.
    for (const QString& f : index.fields) conds << QuoteName(f) + QStringLiteral(" IS NULL");
    QStringList hits;
    if (!Column(c,
                QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                    .arg(QuoteName(t->name), conds.join(QStringLiteral(" OR "))),
                {}, &hits))
      return false;
    if (!hits.isEmpty()) {
      c.err = MakeError(kErrPrimaryKeyNull, QStringLiteral("Index or primary key cannot contain a Null value."));
      return false;
    }
  }
  // Creating a unique index fails when stored rows already repeat a key, and the catalog row is
  // then not written. The triggers are rebuilt because the fields of a primary key gain a Null
  // check.
  if (!CreateSqlIndex(c, t->name, index) || !InsertIndexMeta(c, t->name, int(t->indexes.size()), index) ||
      !RebuildTriggers(c, t->name)) {
    return false;
  }
  return unit.Commit();
}

bool internal::RemoveIndex(Connection& c, const QString& table, const QString& index) {
  std::optional<TableDef> t = LoadTableDef(c, table);
  if (!t) return false;
  const IndexDef* found = nullptr;
  for (const IndexDef& x : t->indexes) {
    if (x.name.compare(index, Qt::CaseInsensitive) == 0) found = &x;
  }
  if (!found) {
    c.err = NotFound(QStringLiteral("index '%1'").arg(index));
    return false;
  }
  Unit unit(c);
  if (!unit.ok()) return false;
  // IF EXISTS covers an index that KeepLayoutIndexesOnce has dropped in favour of a query index:
  // the catalog still lists it, but SQLite no longer has it. Rebuilding the triggers lifts the
  // Null check when the index was the primary key.
  if (!RawExec(c, QStringLiteral("DROP INDEX IF EXISTS %1").arg(QuoteName(SqlIndexName(t->name, found->name)))) ||
      !Run(c, QStringLiteral("DELETE FROM __jet_indexes WHERE tbl=? AND name=?"), {t->name, found->name}) ||
      !RebuildTriggers(c, t->name)) {
    return false;
  }
  return unit.Commit();
}

// The work is done in internal::CreateTable, which needs just a Connection and so can also run
// without a Database object. The four calls below are split the same way.
bool Database::CreateTableDef(const TableDef& def) {
  JET_BEGIN_CALL(false);
  return internal::CreateTable(c, def);
}

bool Database::AppendField(const QString& table, const FieldDef& field) {
  JET_BEGIN_CALL(false);
  return internal::AddField(c, table, field);
}

bool Database::DeleteField(const QString& table, const QString& field) {
  JET_BEGIN_CALL(false);
  return internal::RemoveField(c, table, field);
}

bool Database::CreateIndex(const QString& table, const IndexDef& index) {
  JET_BEGIN_CALL(false);
  return internal::AddIndex(c, table, index);
}

bool Database::DeleteIndex(const QString& table, const QString& index) {
  JET_BEGIN_CALL(false);
  return internal::RemoveIndex(c, table, index);
}

// ---------------------------------------------------------------------------
// Indexes of the program's queries, the query planner's view

namespace {
// The prefix has seven characters, and the queries that look for query indexes compare exactly
// that many. QueryIndexNames also counts them to cut the name out, so a change here must be made
// there too.
QString QueryIndexSqlName(const QString& table, const QString& index) {
  return QStringLiteral("__jetq:%1:%2").arg(table, index);
}
}  // namespace

namespace {
bool SqlIndexExists(Connection& c, const QString& sqlName) {
  QStringList found;
  return Column(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?"), {sqlName},
                &found) &&
         !found.isEmpty();
}

// A plain index of the catalog whose fields a query index begins with is not
// kept a second time in the file: the query index answers every search and
// order the shorter one would, and each index kept costs every insert a page
// of its own and the compaction a copy. The catalog still lists it. When no
// query index begins with its fields any more, it is made again.
bool KeepLayoutIndexesOnce(Connection& c, const TableDef& t) {
  QStringList queryIndexes;
  if (!Column(c,
              QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND "
                             "substr(name, 1, 7) = '__jetq:'"),
              {t.name}, &queryIndexes))
    return false;
  std::vector<QStringList> prefixes;
  for (const QString& q : queryIndexes) {
    QStringList columns;
    // The columns must come in index order, because the comparison below goes position by
    // position.
    if (!Column(c, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {q}, &columns)) return false;
    prefixes.push_back(columns);
  }
  for (const IndexDef& x : t.indexes) {
    // Primary and unique indexes are kept in any case: they enforce uniqueness, which a query
    // index does not.
    if (x.primary || x.unique) continue;
    bool served = false;
    for (const QStringList& columns : prefixes) {
      // A query index with fewer columns cannot begin with all the fields, and skipping it keeps
      // columns[i] within bounds. A catalog index on Day is served by a query index on (Day,
      // Kind), but not by one on (Kind, Day).
      if (columns.size() < x.fields.size()) continue;
      bool begins = true;
      for (int i = 0; i < x.fields.size(); ++i)
        if (columns[i].compare(x.fields[i], Qt::CaseInsensitive) != 0) begins = false;
      served = served || begins;
    }
    const QString sqlName = SqlIndexName(t.name, x.name);
    const bool kept = SqlIndexExists(c, sqlName);
    // Only two of the four cases need work: an index that is served but still present is dropped,
    // and one that is not served and absent is made again.
    if (served && kept && !RawExec(c, QStringLiteral("DROP INDEX %1").arg(QuoteName(sqlName)))) return false;
    if (!served && !kept && !CreateSqlIndex(c, t.name, x)) return false;
  }
  return true;
}
}  // namespace

bool Database::EnsureQueryIndex(const QString& table, const QString& name, const QStringList& fields) {
  JET_BEGIN_CALL(false);
  std::optional<TableDef> t = LoadTableDef(c, table);
  if (!t) return false;
  if (!ValidName(name) || fields.isEmpty()) {
    c.err = MakeError(kErrInvalidArgument, QStringLiteral("Invalid index definition '%1'.").arg(name));
    return false;
  }
  QStringList columns, quoted;
  for (const QString& f : fields) {
    const FieldDef* field = FindField(*t, f);
    if (!field) {
      c.err = NotFound(QStringLiteral("field '%1' of index '%2'").arg(f, name));
      return false;
    }
    // The stored spelling is taken instead of the caller's because the list is later compared,
    // case included, with the names SQLite reports. With "day" for a field "Day" the index would
    // be rebuilt at every call.
    columns << field->name;
    quoted << QuoteName(field->name);
  }
  const QString sqlName = QueryIndexSqlName(t->name, name);
  QStringList present;
  // An index that does not exist gives no rows and no error, so an empty list means there is
  // nothing to drop before the creation.
  if (!Column(c, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {sqlName}, &present))
    return false;
  Unit unit(c);
  if (!unit.ok()) return false;
  // Made now, or made once over other fields: built again as it is asked for.
  if (present != columns) {
    if (!present.isEmpty() && !RawExec(c, QStringLiteral("DROP INDEX %1").arg(QuoteName(sqlName)))) return false;
    if (!RawExec(c, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                        .arg(QuoteName(sqlName), QuoteName(t->name), quoted.join(QStringLiteral(", ")))))
      return false;
  }
  // Runs even when the query index was already right, since a catalog index it covers may have
  // been added in the meantime. After a rebuild over other fields it also restores catalog indexes
  // that are no longer covered.
  if (!KeepLayoutIndexesOnce(c, *t)) return false;
  return unit.Commit();
}

QStringList Database::QueryIndexNames(const QString& table) {
  JET_BEGIN_CALL({});
  QStringList names;
  // The name starts after the seven characters of the prefix, the table name and a colon, and
  // substr counts from 1, hence the 9. In "__jetq:Orders:ByDate" the table name has 6 characters,
  // so the cut starts at 15 and gives "ByDate".
  Column(c,
         QStringLiteral("SELECT substr(name, length(tbl_name) + 9) FROM sqlite_master WHERE type = 'index' AND "
                        "tbl_name = ? COLLATE NOCASE AND substr(name, 1, 7) = '__jetq:' ORDER BY name"),
         {table}, &names);
  return names;
}

QStringList Database::QueryPlan(const QString& sql, const QVariantList& params) {
  JET_OPEN_CALL({});
  QString translated;
  if (!Translate(c, sql, &translated)) return {};
  sqlite3_stmt* st = Prepare(c, QStringLiteral("EXPLAIN QUERY PLAN ") + translated, params, false);
  if (!st) return {};
  QStringList steps;
  int rc;
  // Column 3 of EXPLAIN QUERY PLAN holds the readable text of a step; the columns before it are
  // numbers. If stepping fails, the lines read so far are returned and c.err is set.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
  if (rc != SQLITE_DONE) c.err = MapSqliteError(c.db, rc);
  sqlite3_finalize(st);
  return steps;
}

bool Database::UpdateStatistics(const QString& table) {
  JET_BEGIN_CALL(false);
  // Left empty, it makes the statement a plain ANALYZE, which covers every table. The row limit
  // has to be set before ANALYZE runs, as it governs the analyses that follow it on the
  // connection.
  QString target;
  if (!table.isEmpty()) {
    std::optional<TableDef> t = LoadTableDef(c, table);
    if (!t) return false;
    target = QLatin1Char(' ') + QuoteName(t->name);
  }
  // A sample of each index is enough for the planner to tell a selective
  // index from one with few distinct values, and keeps the time short on a
  // log of millions of rows.
  return RawExec(c, QStringLiteral("PRAGMA analysis_limit=1000")) && RawExec(c, QStringLiteral("ANALYZE") + target);
}

// ---------------------------------------------------------------------------
// Properties

bool Database::PropertyExists(const QString& name) {
  JET_BEGIN_CALL(false);
  QStringList v;
  Column(c, QStringLiteral("SELECT value FROM __jet_properties WHERE name=?"), {name}, &v);
  return !v.isEmpty();
}

std::optional<QString> Database::GetProperty(const QString& name) {
  JET_BEGIN_CALL(std::nullopt);
  QStringList v;
  if (!Column(c, QStringLiteral("SELECT value FROM __jet_properties WHERE name=?"), {name}, &v)) return std::nullopt;
  // An empty list means there is no such row. A property whose value is the empty text still gives
  // one entry and is returned as found.
  if (v.isEmpty()) {
    c.err = MakeError(kErrPropertyNotFound, QStringLiteral("Property not found. (%1)").arg(name));
    return std::nullopt;
  }
  return v.first();
}

bool Database::SetProperty(const QString& name, const QString& value) {
  JET_BEGIN_CALL(false);
  if (!Run(c, QStringLiteral("UPDATE __jet_properties SET value=? WHERE name=?"), {value, name})) return false;
  // An UPDATE that matches no row succeeds in SQLite, so a missing property shows only in the
  // count of changed rows. Setting a value equal to the old one still counts as 1.
  if (c.changes == 0) {
    c.err = MakeError(kErrPropertyNotFound, QStringLiteral("Property not found. (%1)").arg(name));
    return false;
  }
  return true;
}

bool Database::CreateProperty(const QString& name, const QString& value) {
  JET_BEGIN_CALL(false);
  if (name.trimmed().isEmpty()) {
    c.err = MakeError(kErrInvalidArgument, QStringLiteral("Invalid property name."));
    return false;
  }
  if (!Run(c, QStringLiteral("INSERT INTO __jet_properties(name, value) VALUES (?, ?)"), {name, value})) {
    // The name is the table's primary key and ignores ASCII case, so a repeated name fails as a
    // duplicate key. That error is replaced by the one callers expect for properties, while others
    // are passed on as they are.
    if (c.err.number == kErrDuplicateKey) {
      c.err = MakeError(
          kErrNameExists,
          QStringLiteral("Cannot append. An object with that name already exists in the collection. (%1)").arg(name));
    }
    return false;
  }
  return true;
}

bool Database::DeleteProperty(const QString& name) {
  JET_BEGIN_CALL(false);
  if (!Run(c, QStringLiteral("DELETE FROM __jet_properties WHERE name=?"), {name})) return false;
  // As in SetProperty, the row count tells a missing name from a deletion; here it is reported as
  // an item not found.
  if (c.changes == 0) {
    c.err = NotFound(QStringLiteral("property '%1'").arg(name));
    return false;
  }
  return true;
}

QStringList Database::PropertyNames() {
  JET_BEGIN_CALL({});
  QStringList v;
  Column(c, QStringLiteral("SELECT name FROM __jet_properties ORDER BY rowid"), {}, &v);
  return v;
}

}  // namespace jet
