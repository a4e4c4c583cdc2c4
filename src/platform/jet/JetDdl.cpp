// The engine's schema statements (CREATE TABLE, CREATE INDEX, ALTER TABLE,
// DROP TABLE, DROP INDEX), read into the catalog's definitions and run by the
// catalog, so that what the program reads of the schema afterwards is what
// the statement made. A statement changes all or nothing.

#include <optional>
#include <vector>

#include "platform/jet/Jet.h"
#include "platform/jet/JetCatalog.h"
#include "platform/jet/JetConnection.h"
#include "platform/jet/JetInternal.h"

namespace jet::internal {

namespace {

// The engine's type names (and their synonyms) of the field types the
// catalog keeps.
std::optional<FieldType> TypeOfName(const QString& word) {
  // Each word stands for one type and is compared as a whole, without regard to case: "integer"
  // gives Long, while "INTEGER2" gives Integer. COUNTER and AUTOINCREMENT are left out on purpose
  // of this table, because ParseField answers them with a message of their own.
  static const struct {
    const char* name;
    FieldType type;
  } kTypes[] = {
      {"TEXT", FieldType::Text},
      {"CHAR", FieldType::Text},
      {"CHARACTER", FieldType::Text},
      {"VARCHAR", FieldType::Text},
      {"STRING", FieldType::Text},
      {"ALPHANUMERIC", FieldType::Text},
      {"NCHAR", FieldType::Text},
      {"NVARCHAR", FieldType::Text},
      {"MEMO", FieldType::Memo},
      {"LONGTEXT", FieldType::Memo},
      {"LONGCHAR", FieldType::Memo},
      {"NOTE", FieldType::Memo},
      {"NTEXT", FieldType::Memo},
      {"BYTE", FieldType::Byte},
      {"TINYINT", FieldType::Byte},
      {"INTEGER1", FieldType::Byte},
      {"SHORT", FieldType::Integer},
      {"SMALLINT", FieldType::Integer},
      {"INTEGER2", FieldType::Integer},
      {"LONG", FieldType::Long},
      {"INT", FieldType::Long},
      {"INTEGER", FieldType::Long},
      {"INTEGER4", FieldType::Long},
      {"SINGLE", FieldType::Single},
      {"REAL", FieldType::Single},
      {"FLOAT4", FieldType::Single},
      {"IEEESINGLE", FieldType::Single},
      {"DOUBLE", FieldType::Double},
      {"FLOAT", FieldType::Double},
      {"FLOAT8", FieldType::Double},
      {"IEEEDOUBLE", FieldType::Double},
      {"NUMBER", FieldType::Double},
      {"NUMERIC", FieldType::Double},
      {"CURRENCY", FieldType::Currency},
      {"MONEY", FieldType::Currency},
      {"DATETIME", FieldType::Date},
      {"DATE", FieldType::Date},
      {"TIME", FieldType::Date},
      {"TIMESTAMP", FieldType::Date},
      {"BIT", FieldType::Boolean},
      {"YESNO", FieldType::Boolean},
      {"LOGICAL", FieldType::Boolean},
      {"LOGICAL1", FieldType::Boolean},
      {"BOOLEAN", FieldType::Boolean},
      {"LONGBINARY", FieldType::LongBinary},
      {"GENERAL", FieldType::LongBinary},
      {"OLEOBJECT", FieldType::LongBinary},
      {"IMAGE", FieldType::LongBinary},
  };
  for (const auto& t : kTypes) {
    if (word.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return t.type;
  }
  // No type is not yet an error here; ParseField chooses between "not supported" and "invalid
  // type".
  return std::nullopt;
}

// Both the largest size a Text field may declare and the size it gets when none is given.
constexpr int kMaxTextSize = 255;

// The default case serves kErrInvalidFieldType, the one number passed to Fail that has no case of
// its own. A new syntax number needs a case here, or it would be reported as a wrong data type.
QString SyntaxText(int number) {
  switch (number) {
    case kErrConstraintSyntax:
      return QStringLiteral("Syntax error in CONSTRAINT clause.");
    case kErrCreateTableSyntax:
      return QStringLiteral("Syntax error in CREATE TABLE statement.");
    case kErrCreateIndexSyntax:
      return QStringLiteral("Syntax error in CREATE INDEX statement.");
    case kErrFieldSyntax:
      return QStringLiteral("Syntax error in field definition.");
    case kErrAlterTableSyntax:
      return QStringLiteral("Syntax error in ALTER TABLE statement.");
    case kErrDropSyntax:
      return QStringLiteral("Syntax error in DROP TABLE or DROP INDEX.");
    default:
      return QStringLiteral("Invalid field data type.");
  }
}

// One schema statement, as the catalog takes it.
struct Statement {
  // The kind has no initial value; each path of ParseStatement that returns true has set it. It
  // also decides which of the members below carry anything.
  enum class Kind { CreateTable, CreateIndex, AddField, AddIndex, DropField, DropIndex, DropTable } kind;
  // For CreateTable this is a copy of def.name; for the other kinds it is the table that must
  // already exist.
  QString table;
  TableDef def;                   // CreateTable
  FieldDef field;                 // AddField
  std::vector<IndexDef> indexes;  // CreateIndex, AddIndex; AddField: the field's constraints
  QString name;                   // DropField, DropIndex: the field or index
};

// A reader of the tokens of one statement (blanks left out). Every Parse...
// returns false with the error set at the first thing it cannot read.
class Reader {
 public:
  // The error is borrowed, not owned, and has to outlive the reader.
  Reader(std::vector<Token> tokens, Error* err) : t_(std::move(tokens)), err_(err) {}

  // Word steps forward only when it matches, so the alternatives can be tried one after another.
  // When none fits, Next still shows the word that was not understood: CREATE VIEW is reported as
  // "CREATE VIEW".
  bool ParseStatement(Statement* s) {
    if (Word("CREATE")) {
      if (Word("TABLE")) return ParseCreateTable(s);
      const bool unique = Word("UNIQUE");
      if (Word("INDEX")) return ParseCreateIndex(unique, s);
      return Unsupported(QStringLiteral("CREATE ") + Next());
    }
    if (Word("ALTER")) {
      if (!Word("TABLE")) return Unsupported(QStringLiteral("ALTER ") + Next());
      return ParseAlterTable(s);
    }
    if (Word("DROP")) {
      if (Word("TABLE")) {
        s->kind = Statement::Kind::DropTable;
        // The chain stops at the first part that fails, and that part has already set the error,
        // so nothing more is to be done here.
        return Name(&s->table, kErrDropSyntax) && End(kErrDropSyntax);
      }
      if (Word("INDEX")) {
        s->kind = Statement::Kind::DropIndex;
        // The index name comes first and the table after ON, the reverse of the order in which
        // RunSchemaStatement needs them.
        return Name(&s->name, kErrDropSyntax) && Expect("ON", kErrDropSyntax) && Name(&s->table, kErrDropSyntax) &&
               End(kErrDropSyntax);
      }
      return Unsupported(QStringLiteral("DROP ") + Next());
    }
    return Unsupported(Next());
  }

 private:
  bool ParseCreateTable(Statement* s) {
    s->kind = Statement::Kind::CreateTable;
    if (!Name(&s->def.name, kErrCreateTableSyntax) || !Punct(Tok::LParen, kErrCreateTableSyntax)) return false;
    s->table = s->def.name;
    // Each item between commas is a constraint or a field. Indexes from both go into def.indexes
    // in the order written, including those a field declares behind its type. An empty list fails,
    // since the first pass already asks for a field name.
    do {
      if (AtConstraint()) {
        IndexDef x;
        if (!ParseConstraint(&x)) return false;
        s->def.indexes.push_back(x);
      } else {
        FieldDef f;
        if (!ParseField(&f, &s->def.indexes)) return false;
        s->def.fields.push_back(f);
      }
    } while (Comma());
    return Punct(Tok::RParen, kErrCreateTableSyntax) && End(kErrCreateTableSyntax);
  }

  bool ParseCreateIndex(bool unique, Statement* s) {
    s->kind = Statement::Kind::CreateIndex;
    IndexDef x;
    x.unique = unique;
    if (!Name(&x.name, kErrCreateIndexSyntax) || !Expect("ON", kErrCreateIndexSyntax) ||
        !Name(&s->table, kErrCreateIndexSyntax) || !FieldList(&x.fields, kErrCreateIndexSyntax)) {
      return false;
    }
    // The options follow each other without commas, as in WITH PRIMARY IGNORE NULL. The loop tests
    // for the end only after a pass, so a WITH with nothing behind it is a syntax error.
    if (Word("WITH")) {
      do {
        if (Word("PRIMARY")) {
          // A primary index is marked unique too, whether or not UNIQUE was written;
          // ConstraintKind keeps the same rule.
          x.primary = x.unique = true;
        } else if (Word("IGNORE")) {
          if (!Expect("NULL", kErrCreateIndexSyntax)) return false;
          x.ignoreNulls = true;
        } else if (Word("DISALLOW")) {
          if (!Expect("NULL", kErrCreateIndexSyntax)) return false;
          // Refused with a hint instead of being skipped, so that nobody believes the index guards
          // against Null.
          return Unsupported(QStringLiteral("WITH DISALLOW NULL (declare the fields NOT NULL)"));
        } else {
          return Fail(kErrCreateIndexSyntax);
        }
      } while (!AtEnd());
    }
    s->indexes.push_back(x);
    // After WITH the loop has already reached the end; this check matters for a statement without
    // WITH, where it catches stray words.
    return End(kErrCreateIndexSyntax);
  }

  bool ParseAlterTable(Statement* s) {
    if (!Name(&s->table, kErrAlterTableSyntax)) return false;
    if (Word("ADD")) {
      if (AtConstraint()) {
        s->kind = Statement::Kind::AddIndex;
        IndexDef x;
        if (!ParseConstraint(&x)) return false;
        s->indexes.push_back(x);
        return End(kErrAlterTableSyntax);
      }
      // The field's own constraints are collected in s->indexes, and RunSchemaStatement adds them
      // once the field exists.
      s->kind = Statement::Kind::AddField;
      // COLUMN is optional, so the result of Word is not looked at.
      Word("COLUMN");
      return ParseField(&s->field, &s->indexes) && End(kErrAlterTableSyntax);
    }
    if (Word("DROP")) {
      // Constraints are kept as indexes, so dropping one by name is the same as dropping the index
      // of that name.
      if (Word("CONSTRAINT")) {
        s->kind = Statement::Kind::DropIndex;
        return Name(&s->name, kErrAlterTableSyntax) && End(kErrAlterTableSyntax);
      }
      s->kind = Statement::Kind::DropField;
      Word("COLUMN");
      return Name(&s->name, kErrAlterTableSyntax) && End(kErrAlterTableSyntax);
    }
    if (Word("ALTER")) return Unsupported(QStringLiteral("ALTER COLUMN (add a new field and copy the values)"));
    return Fail(kErrAlterTableSyntax);
  }

  // name type [(size)] followed by NOT NULL, NULL, WITH COMP[RESSION],
  // [CONSTRAINT name] PRIMARY KEY / UNIQUE / NOT NULL, in any order.
  bool ParseField(FieldDef* f, std::vector<IndexDef>* indexes) {
    if (!Name(&f->name, kErrFieldSyntax)) return false;
    if (!Is(Tok::Word)) return Fail(kErrFieldSyntax);
    const QString typeName = t_[i_++].text;
    const std::optional<FieldType> type = TypeOfName(typeName);
    if (!type) {
      // These are known words with no matching field type, so the user is told what to use instead
      // of getting the plain "invalid type" error.
      if (typeName.compare(QLatin1String("COUNTER"), Qt::CaseInsensitive) == 0 ||
          typeName.compare(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) == 0)
        return Unsupported(QStringLiteral("%1: the database keeps no counter fields; use LONG and give each row the "
                                          "largest number plus one")
                               .arg(typeName.toUpper()));
      return Fail(kErrInvalidFieldType, QStringLiteral("%1 in field '%2'").arg(typeName, f->name));
    }
    f->type = *type;
    // Zero means that no size was given. It stays zero for types other than Text.
    f->size = 0;
    if (Is(Tok::LParen)) {
      ++i_;
      bool ok = false;
      // toInt clears ok for a fraction or a number too large for int, and ok is still false when
      // no number stands here. One test below therefore covers all of these.
      const int size = Is(Tok::Number) ? t_[i_].text.toInt(&ok) : 0;
      // Only Text takes a size: TEXT(50) passes, LONG(4) is an error.
      if (!ok || f->type != FieldType::Text) return Fail(kErrFieldSyntax, f->name);
      ++i_;
      if (size < 1 || size > kMaxTextSize)
        return Fail(kErrFieldSyntax,
                    QStringLiteral("the size of the text field '%1' is 1 to %2").arg(f->name).arg(kMaxTextSize));
      if (!Punct(Tok::RParen, kErrFieldSyntax)) return false;
      f->size = size;
    }
    // TEXT alone means the same as TEXT(255).
    if (f->type == FieldType::Text && f->size == 0) f->size = kMaxTextSize;
    // Clauses are read until one does not fit, so their order is free and they may repeat. A plain
    // NULL is accepted and changes nothing; it does not take back an earlier NOT NULL.
    for (;;) {
      if (Word("NOT")) {
        if (!Expect("NULL", kErrFieldSyntax)) return false;
        f->required = true;
      } else if (Word("NULL")) {
      } else if (Word("WITH")) {
        // COMP is tried with Word, which sets no error, and only then COMPRESSION with Expect,
        // which does. Either is read and leaves no trace in the field definition.
        if (!Word("COMP") && !Expect("COMPRESSION", kErrFieldSyntax)) return false;
      } else if (AtConstraint()) {
        QString name;
        if (Word("CONSTRAINT") && !Name(&name, kErrConstraintSyntax)) return false;
        // Reached only behind CONSTRAINT name, as a bare NOT is taken by the first branch. No
        // index arises from it, and the name is dropped.
        if (Word("NOT")) {
          if (!Expect("NULL", kErrConstraintSyntax)) return false;
          f->required = true;
          continue;
        }
        IndexDef x;
        if (!ConstraintKind(&x)) return false;
        // An unnamed constraint needs an index name: "PrimaryKey" for the primary key, otherwise
        // the field's name. Code TEXT(10) UNIQUE gives a unique index Code on the field Code.
        x.name = name.isEmpty() ? (x.primary ? QStringLiteral("PrimaryKey") : f->name) : name;
        x.fields = QStringList{f->name};
        indexes->push_back(x);
      } else {
        // The comma and the parenthesis are left unread for the caller, who decides whether they
        // fit. After ALTER TABLE ... ADD a comma passes here but then fails in End.
        return AtFieldEnd() || Fail(kErrFieldSyntax, f->name);
      }
    }
  }

  // [CONSTRAINT name] PRIMARY KEY | UNIQUE (field, ...)
  bool ParseConstraint(IndexDef* x) {
    if (Word("CONSTRAINT") && !Name(&x->name, kErrConstraintSyntax)) return false;
    if (!ConstraintKind(x) || !FieldList(&x->fields, kErrConstraintSyntax)) return false;
    // This has to follow FieldList, which delivers at least one field whenever it returns true;
    // otherwise first() would have nothing to return.
    if (x->name.isEmpty()) x->name = x->primary ? QStringLiteral("PrimaryKey") : x->fields.first();
    return true;
  }

  // Reads only the words of the kind, not the field list, because a constraint behind a field has
  // no list and one on the table has.
  bool ConstraintKind(IndexDef* x) {
    if (Word("PRIMARY")) {
      if (!Expect("KEY", kErrConstraintSyntax)) return false;
      x->primary = x->unique = true;
      return true;
    }
    if (Word("UNIQUE")) {
      x->unique = true;
      return true;
    }
    if (Word("FOREIGN") || Word("REFERENCES"))
      return Unsupported(QStringLiteral("relationships between tables (the tables link by value)"));
    return Fail(kErrConstraintSyntax);
  }

  // (field [ASC], ...)
  bool FieldList(QStringList* fields, int syntax) {
    if (!Punct(Tok::LParen, syntax)) return false;
    do {
      QString f;
      if (!Name(&f, syntax)) return false;
      // Descending order is refused instead of being ignored; ASC is the default, so it may be
      // written or left out.
      if (Word("DESC")) return Unsupported(QStringLiteral("a descending index field (%1)").arg(f));
      Word("ASC");
      *fields << f;
    } while (Comma());
    return Punct(Tok::RParen, syntax);
  }

  // Only looks and moves nothing, so the word is still there for ParseConstraint or ParseField to
  // read.
  bool AtConstraint() const {
    return i_ < t_.size() &&
           (IsKeyword(t_[i_], "CONSTRAINT") || IsKeyword(t_[i_], "PRIMARY") || IsKeyword(t_[i_], "UNIQUE") ||
            IsKeyword(t_[i_], "FOREIGN") || IsKeyword(t_[i_], "REFERENCES"));
  }
  bool AtFieldEnd() const { return AtEnd() || Is(Tok::Comma) || Is(Tok::RParen); }
  // One semicolon as the very last token counts as the end. With more behind it, it does not: DROP
  // TABLE A; DROP TABLE B fails in End.
  bool AtEnd() const {
    return i_ == t_.size() || (i_ + 1 == t_.size() && t_[i_].kind == Tok::Other && t_[i_].text == QLatin1String(";"));
  }
  bool Is(Tok kind) const { return i_ < t_.size() && t_[i_].kind == kind; }
  QString Next() const { return i_ < t_.size() ? t_[i_].text.toUpper() : QString(); }

  bool Comma() {
    if (!Is(Tok::Comma)) return false;
    ++i_;
    return true;
  }
  // A false result sets no error, which makes Word fit for optional words; Expect is the form for
  // required ones.
  bool Word(const char* kw) {
    if (i_ >= t_.size() || !IsKeyword(t_[i_], kw)) return false;
    ++i_;
    return true;
  }
  bool Expect(const char* kw, int syntax) { return Word(kw) || Fail(syntax); }
  bool Punct(Tok kind, int syntax) {
    if (!Is(kind)) return Fail(syntax);
    ++i_;
    return true;
  }
  // A name: a word or a [bracketed] name.
  bool Name(QString* out, int syntax) {
    if (!Is(Tok::Word) && !Is(Tok::Name)) return Fail(syntax);
    *out = t_[i_++].text;
    return true;
  }
  bool End(int syntax) { return AtEnd() || Fail(syntax); }

  // Returning false lets callers write "return Fail(...)" or put it behind || in a condition.
  bool Fail(int number, const QString& what = QString()) {
    QString text = SyntaxText(number);
    if (!what.isEmpty()) text += QStringLiteral(" (%1)").arg(what);
    *err_ = MakeError(number, text);
    return false;
  }
  // The trim removes the blank that is left when the statement breaks off, as in "CREATE " with no
  // next word.
  bool Unsupported(const QString& what) {
    *err_ = MakeError(kErrNotSupported,
                      QStringLiteral("Operation is not supported for this type of object. (%1)").arg(what.trimmed()));
    return false;
  }

  std::vector<Token> t_;
  // Index of the next unread token. It never passes the size of t_, as each step forward follows a
  // check that a token is there.
  size_t i_ = 0;
  Error* err_;
};

// True means failure, with c.err set; def is filled only when the result is false.
bool TableMissing(Connection& c, const QString& table, TableDef* def) {
  std::optional<TableDef> t = LoadTableDef(c, table);
  if (t) {
    *def = *t;
    return false;
  }
  // Only "not found" is reworded to name the table. Other failures of loading keep their own
  // number and text.
  if (c.err.number == kErrItemNotFound)
    c.err = MakeError(kErrTableNotFound, QStringLiteral("Table '%1' does not exist.").arg(table));
  return true;
}

}  // namespace

// The comparison minds the case, so the word has to come in capitals.
bool IsSchemaWord(const QString& firstWord) {
  return firstWord == QLatin1String("CREATE") || firstWord == QLatin1String("ALTER") ||
         firstWord == QLatin1String("DROP");
}

bool RunSchemaStatement(Connection& c, const QString& sql) {
  std::vector<Token> all;
  if (!Tokenize(sql, &all, &c.err)) return false;
  std::vector<Token> tokens;
  // The reader looks at one token at a time and would trip over blanks between words.
  for (Token& t : all) {
    if (t.kind != Tok::Space) tokens.push_back(std::move(t));
  }
  Statement s;
  // The whole statement is read before the catalog is touched, so a syntax error at its very end
  // changes nothing.
  if (!Reader(std::move(tokens), &c.err).ParseStatement(&s)) return false;
  // Must come before the lookup below, which would report the new table as missing.
  if (s.kind == Statement::Kind::CreateTable) return CreateTable(c, s.def);
  TableDef t;
  if (TableMissing(c, s.table, &t)) return false;
  switch (s.kind) {
    case Statement::Kind::DropTable:
      return DropTable(c, t);
    case Statement::Kind::DropField:
      return RemoveField(c, t.name, s.name);
    case Statement::Kind::DropIndex:
      return RemoveIndex(c, t.name, s.name);
    default:
      break;
  }
  // A field with its constraints, or indexes: one unit.
  Unit unit(c);
  // Each return from here to Commit leaves the unit uncommitted.
  if (!unit.ok()) return false;
  // The field goes first, because the indexes that follow name it.
  if (s.kind == Statement::Kind::AddField && !AddField(c, t.name, s.field)) return false;
  for (const IndexDef& x : s.indexes) {
    if (!AddIndex(c, t.name, x)) return false;
  }
  return unit.Commit();
}

}  // namespace jet::internal
