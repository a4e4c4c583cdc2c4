// Schema statements of the engine's SQL run through Execute: what they make
// is what the catalog shows and what its rules enforce, and a statement that
// fails changes nothing.

#include <gtest/gtest.h>

#include "JetFixture.h"
#include "platform/jet/Jet.h"

namespace {

using jet::FieldDef;
using jet::IndexDef;
using jet::TableDef;
using jettest::JetDb;

// The catalog's view of a table in one line: fields as name:type:size:required,
// then indexes as name(fields):P(rimary)U(nique)I(gnore nulls).
std::string Layout(const std::optional<TableDef>& def) {
  if (!def) return "(none)";
  QStringList parts;
  for (const FieldDef& f : def->fields)
    parts << QStringLiteral("%1:%2:%3:%4").arg(f.name).arg(int(f.type)).arg(f.size).arg(f.required ? 1 : 0);
  for (const IndexDef& x : def->indexes)
    parts << QStringLiteral("%1(%2)%3%4%5")
                 .arg(x.name, x.fields.join(QLatin1Char(',')), x.primary ? QStringLiteral("P") : QString(),
                      x.unique ? QStringLiteral("U") : QString(), x.ignoreNulls ? QStringLiteral("I") : QString());
  return parts.join(QLatin1Char(' ')).toStdString();
}

class SchemaStatements : public JetDb {
 protected:
  void run(const char* sql) {
    ASSERT_TRUE(db_->Execute(QString::fromUtf8(sql))) << sql << ": " << db_->lastError().description.toStdString();
  }
  std::string layout(const char* table) { return Layout(db_->GetTableDef(QString::fromUtf8(table))); }
};

// A table dropped by mistake is made again with the engine's type names, and
// its fields and indexes are changed afterwards, each step seen by the
// catalog at once and kept in the file.
TEST_F(SchemaStatements, CreateAlterIndexAndDropShowInTheCatalog) {
  run("DROP TABLE kluce");
  EXPECT_TRUE(db_->TableNames().isEmpty());
  run("CREATE TABLE [kluce] (id TEXT(16) NOT NULL CONSTRAINT PrimaryKey PRIMARY KEY, meno TEXT(10), "
      "typ BYTE NOT NULL, flag BIT, poradie LONG, datum DATETIME, poznamka MEMO, pocet SHORT, ano YESNO, "
      "suma CURRENCY, podiel DOUBLE, cast SINGLE, foto LONGBINARY, cislo INTEGER, popis TEXT WITH COMPRESSION, "
      "CONSTRAINT idxMenoTyp UNIQUE (meno, typ ASC));");
  const std::string created =
      "id:10:16:1 meno:10:10:0 typ:2:0:1 flag:1:0:0 poradie:4:0:0 datum:8:0:0 poznamka:12:0:0 pocet:3:0:0 "
      "ano:1:0:0 suma:5:0:0 podiel:7:0:0 cast:6:0:0 foto:11:0:0 cislo:4:0:0 popis:10:255:0 "
      "PrimaryKey(id)PU idxMenoTyp(meno,typ)U";
  EXPECT_EQ(layout("kluce"), created);
  EXPECT_EQ(db_->TableNames(), QStringList{QStringLiteral("kluce")});

  // The field rules hold for the new table.
  ASSERT_TRUE(Insert(QStringLiteral("a"), QStringLiteral("x")));
  const struct {
    const char* sql;
    int number;
  } rules[] = {
      {"INSERT INTO kluce (id, typ) VALUES ('b', Null)", 3314},               // typ NOT NULL
      {"INSERT INTO kluce (id, typ) VALUES ('b', 256)", 3349},                // BYTE
      {"INSERT INTO kluce (id, meno, typ) VALUES ('b', 'x', 1)", 3022},       // unique meno + typ
      {"INSERT INTO kluce (id, typ) VALUES ('a', 2)", 3022},                  // primary key
      {"INSERT INTO kluce (id, typ) VALUES ('12345678901234567', 1)", 3163},  // TEXT(16)
      {"INSERT INTO kluce (id, typ, pocet) VALUES ('b', 1, 40000)", 3349},    // SHORT
  };
  for (const auto& r : rules) {
    EXPECT_FALSE(db_->Execute(QString::fromUtf8(r.sql))) << r.sql;
    EXPECT_EQ(db_->lastError().number, r.number) << r.sql << ": " << db_->lastError().description.toStdString();
  }
  run("INSERT INTO kluce (id, typ, flag, ano) VALUES ('b', 2, True, 5)");
  auto rs = db_->OpenRecordset(QStringLiteral("SELECT flag, ano FROM kluce WHERE id = 'b'"));
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->Fields(0), QVariant(true));
  EXPECT_EQ(rs->Fields(1), QVariant(true));
  rs.reset();

  run("ALTER TABLE kluce ADD COLUMN navyse TEXT(20) NOT NULL");
  run("ALTER TABLE kluce ADD druhe LONG CONSTRAINT idxDruhe UNIQUE");
  run("ALTER TABLE kluce ADD CONSTRAINT idxDatum UNIQUE (datum)");
  run("CREATE INDEX idxPoradie ON kluce (poradie, cislo) WITH IGNORE NULL");
  run("CREATE UNIQUE INDEX [idx Suma] ON [kluce] ([suma])");
  EXPECT_EQ(layout("kluce"), created.substr(0, created.find(" PrimaryKey")) +
                                 " navyse:10:20:1 druhe:4:0:0 PrimaryKey(id)PU idxMenoTyp(meno,typ)U "
                                 "idxDruhe(druhe)U idxDatum(datum)U idxPoradie(poradie,cislo)I idx Suma(suma)U");
  Reopen();
  EXPECT_NE(layout("KLUCE").find("idx Suma(suma)U"), std::string::npos) << layout("kluce");

  run("DROP INDEX idxPoradie ON kluce");
  run("ALTER TABLE kluce DROP CONSTRAINT [idx Suma]");
  run("ALTER TABLE kluce DROP CONSTRAINT idxDruhe");
  run("ALTER TABLE kluce DROP COLUMN druhe");
  run("ALTER TABLE kluce DROP navyse");
  EXPECT_EQ(layout("kluce"), created + " idxDatum(datum)U");
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce ORDER BY id")), (QStringList{"a", "b"}));

  // A primary index given by CREATE INDEX, on a table without one.
  run("CREATE TABLE t (a LONG NOT NULL, b TEXT(5))");
  run("CREATE INDEX pk ON t (a) WITH PRIMARY");
  EXPECT_EQ(layout("t"), "a:4:0:1 b:10:5:0 pk(a)PU");

  // Inside a transaction a statement is undone with it.
  ASSERT_TRUE(db_->BeginTrans());
  run("DROP TABLE t");
  run("ALTER TABLE kluce ADD COLUMN docasne BYTE");
  ASSERT_TRUE(db_->Rollback());
  EXPECT_EQ(layout("t"), "a:4:0:1 b:10:5:0 pk(a)PU");
  EXPECT_EQ(layout("kluce"), created + " idxDatum(datum)U");
}

// A statement the engine cannot read or run gives its error number and text,
// and leaves the schema and the rows as they were, also when it failed after
// a first step of its own (a field added, then its index refused).
TEST_F(SchemaStatements, AFailingStatementGivesTheEnginesErrorAndChangesNothing) {
  ASSERT_TRUE(Insert(QStringLiteral("a"), QStringLiteral("x")));
  ASSERT_TRUE(Insert(QStringLiteral("b"), QStringLiteral("y")));
  const std::string before = layout("kluce");
  const struct {
    const char* sql;
    int number;
  } cases[] = {
      {"CREATE TABLE t (a LONG", 3290},
      {"CREATE TABLE t a LONG", 3290},
      {"CREATE TABLE t ()", 3292},
      {"CREATE TABLE t (a VARIANT)", 3259},
      {"CREATE TABLE t (a TEXT(256))", 3292},
      {"CREATE TABLE t (a TEXT(0))", 3292},
      {"CREATE TABLE t (a LONG(4))", 3292},
      {"CREATE TABLE t (a LONG DEFAULT 0)", 3292},
      {"CREATE TABLE t (id COUNTER)", 3251},
      {"CREATE TABLE t (a LONG REFERENCES kluce (id))", 3251},
      {"CREATE TABLE t (a LONG, CONSTRAINT f FOREIGN KEY (a) REFERENCES kluce (id))", 3251},
      {"CREATE TABLE t (a LONG CONSTRAINT PRIMARY KEY)", 3289},
      {"CREATE TABLE t (a LONG, b LONG, PRIMARY KEY (b), CONSTRAINT p2 PRIMARY KEY (a))", 3283},
      {"CREATE TABLE t (a LONG, CONSTRAINT p PRIMARY KEY (b))", 3265},
      {"CREATE TABLE t (a LONG, A TEXT)", 3191},
      {"CREATE TABLE kluce (a LONG)", 3010},
      {"CREATE TABLE [t (a LONG)", 3075},
      {"CREATE TABLE __jet_x (a LONG)", 3001},
      {"CREATE VIEW v AS SELECT * FROM kluce", 3251},
      {"CREATE INDEX i ON kluce meno", 3291},
      {"CREATE INDEX i ON kluce (meno DESC)", 3251},
      {"CREATE INDEX i ON kluce (meno) WITH DISALLOW NULL", 3251},
      {"CREATE INDEX i ON kluce (meno) WITH NOTHING", 3291},
      {"CREATE INDEX i ON kluce (nic)", 3265},
      {"CREATE INDEX idxMeno ON kluce (typ)", 3284},
      {"CREATE INDEX i ON kluce (typ) WITH PRIMARY", 3283},
      {"CREATE UNIQUE INDEX i ON kluce (typ)", 3022},  // both rows have typ 1
      {"CREATE INDEX i ON nic (a)", 3078},
      {"CREATE INDEX i ON __jet_meta (key)", 3078},
      {"ALTER TABLE kluce ADDD x LONG", 3293},
      {"ALTER kluce ADD x LONG", 3251},
      {"ALTER TABLE nic ADD COLUMN x LONG", 3078},
      {"ALTER TABLE kluce ADD COLUMN meno LONG", 3191},
      {"ALTER TABLE kluce ADD COLUMN x LONG NOT", 3292},
      {"ALTER TABLE kluce ADD COLUMN x LONG CONSTRAINT idxMeno UNIQUE", 3284},  // after the field was added
      {"ALTER TABLE kluce ADD COLUMN x LONG PRIMARY KEY", 3283},
      {"ALTER TABLE kluce ADD COLUMN x LONG, y LONG", 3293},
      {"ALTER TABLE kluce ALTER COLUMN meno TEXT(20)", 3251},
      {"ALTER TABLE kluce DROP COLUMN meno", 3280},
      {"ALTER TABLE kluce DROP COLUMN nic", 3265},
      {"ALTER TABLE kluce DROP CONSTRAINT nic", 3265},
      {"DROP INDEX idxMeno", 3295},
      {"DROP INDEX nic ON kluce", 3265},
      {"DROP TABLE nic", 3078},
      {"DROP TABLE __jet_meta", 3078},
      {"DROP TABLE kluce; DELETE FROM kluce", 3295},
      {"DROP VIEW v", 3251},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_FALSE(db_->Execute(QString::fromUtf8(c.sql)));
    EXPECT_EQ(db_->lastError().number, c.number) << db_->lastError().description.toStdString();
    EXPECT_FALSE(db_->lastError().description.isEmpty());
    EXPECT_EQ(db_->TableNames(), QStringList{QStringLiteral("kluce")});
    EXPECT_EQ(layout("kluce"), before);
  }
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce ORDER BY id")), (QStringList{"a", "b"}));
  // SQLite's own statements stay refused.
  for (const char* sql : {"PRAGMA journal_mode=DELETE", "ATTACH 'x.db' AS x", "VACUUM", "BEGIN"}) {
    EXPECT_FALSE(db_->Execute(QString::fromUtf8(sql))) << sql;
    EXPECT_EQ(db_->lastError().number, 3251) << sql;
  }
}

}  // namespace
