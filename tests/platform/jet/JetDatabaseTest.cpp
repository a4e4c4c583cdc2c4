// The database layer on real database files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "JetFixture.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

namespace {

using jet::Database;
using jet::FieldDef;
using jet::FieldType;
using jet::IndexDef;
using jet::TableDef;
using jettest::F;
using jettest::JetDb;

// The first field of the first row as a number (a true Boolean as -1); 0
// when there is none.
int Cislo(Database& db, const QString& sql, const QVariantList& params = {}) {
  auto rs = db.OpenRecordset(sql, params, jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return 0;
  const QVariant v = rs->Fields(0);
  return v.typeId() == QMetaType::Bool ? -static_cast<int>(v.toBool()) : v.toInt();
}

TEST_F(JetDb, FieldRulesGiveTheEngineNumbers) {
  ASSERT_TRUE(Insert(QStringLiteral("a1"), QStringLiteral("Jano")));
  struct Case {
    const char* name;
    const char* sql;
    QVariantList params;
    int number;
  } cases[] = {
      {"duplicate primary key", "INSERT INTO kluce (id, typ) VALUES (?, 1)", {QStringLiteral("A1")}, 3022},
      {"required Text is Null", "INSERT INTO kluce (meno, typ) VALUES ('x', 1)", {}, 3058},
      {"required Byte is Null", "INSERT INTO kluce (id) VALUES ('b')", {}, 3314},
      {"zero length refused", "INSERT INTO kluce (id, typ) VALUES ('', 1)", {}, 3315},
      {"Text longer than its size", "INSERT INTO kluce (id, typ) VALUES ('12345678901234567', 1)", {}, 3163},
      {"Byte above 255", "INSERT INTO kluce (id, typ) VALUES ('b', 256)", {}, 3349},
      {"Byte below 0", "UPDATE kluce SET typ = -1", {}, 3349},
      {"Long from a non-number", "UPDATE kluce SET poradie = '12a'", {}, 3421},
      {"Date from a non-date", "UPDATE kluce SET datum = 'zajtra'", {}, 3421},
      {"unknown table", "DELETE FROM nic", {}, 3078},
      {"unknown column", "SELECT nic FROM kluce", {}, 3061},
      {"syntax", "SELEC * FROM kluce", {}, 3075},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(db_->Execute(QString::fromUtf8(c.sql), c.params)) << c.name;
    EXPECT_EQ(db_->lastError().number, c.number) << c.name << ": " << db_->lastError().description.toStdString();
    EXPECT_FALSE(db_->lastError().description.isEmpty()) << c.name;
  }
  // the failed statements changed nothing
  EXPECT_EQ(Column(QStringLiteral("SELECT typ FROM kluce")), QStringList{QStringLiteral("1")});
}

TEST_F(JetDb, RulesHoldForRecordsetUpdatesToo) {
  auto rs = db_->OpenRecordset(QStringLiteral("kluce"));
  ASSERT_TRUE(rs);
  ASSERT_TRUE(rs->Updatable());
  ASSERT_TRUE(rs->AddNew());
  rs->setField(QStringLiteral("id"), QStringLiteral("x"));
  rs->setField(QStringLiteral("typ"), 300);
  EXPECT_FALSE(rs->Update());
  EXPECT_EQ(rs->lastError().number, 3349);
  rs->setField(QStringLiteral("typ"), 3);
  rs->setField(QStringLiteral("meno"), QStringLiteral("o jeden dlhsie"));
  EXPECT_FALSE(rs->Update());
  EXPECT_EQ(rs->lastError().number, 3163);
  rs->setField(QStringLiteral("meno"), QStringLiteral("Peter"));
  ASSERT_TRUE(rs->Update()) << rs->lastError().description.toStdString();
  // a Boolean left out holds False, never Null
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields(QStringLiteral("flag")), QVariant(false));
  EXPECT_EQ(rs->RecordCount(), 1);
}

TEST_F(JetDb, DynasetOverOneTableIsUpdatableWhateverItsLiteralsSay) {
  ASSERT_TRUE(Insert(QStringLiteral("u"), QStringLiteral("Union")));
  struct Case {
    const char* sql;
    bool updatable;
  } cases[] = {
      {"kluce", true},
      {"SELECT * FROM kluce WHERE meno = 'Union' OR meno = 'distinct'", true},
      {"SELECT id, meno FROM kluce WHERE meno <> 'group by x'", true},
      {"SELECT meno FROM kluce GROUP BY meno", false},
      {"SELECT DISTINCT meno FROM kluce", false},
      {"SELECT id FROM kluce UNION SELECT id FROM kluce", false},
      {"SELECT COUNT(*) FROM kluce", false},
  };
  for (const auto& c : cases) {
    auto rs = db_->OpenRecordset(QString::fromUtf8(c.sql));
    ASSERT_TRUE(rs) << c.sql << ": " << db_->lastError().description.toStdString();
    EXPECT_EQ(rs->Updatable(), c.updatable) << c.sql;
  }
  auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM kluce WHERE meno = 'Union'"));
  ASSERT_TRUE(rs && rs->Edit());
  ASSERT_TRUE(rs->setField(QStringLiteral("typ"), 9));
  ASSERT_TRUE(rs->Update()) << rs->lastError().description.toStdString();
  EXPECT_EQ(Column(QStringLiteral("SELECT typ FROM kluce")), QStringList{QStringLiteral("9")});
}

TEST_F(JetDb, BooleanIsNeverNullAndTrueIsMinusOne) {
  ASSERT_TRUE(Insert(QStringLiteral("a")));
  ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, flag) VALUES ('b', 1, Null)")));
  ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, flag) VALUES ('c', 1, 1)")));
  ASSERT_TRUE(
      db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, flag) VALUES (?, 1, ?)"), {QStringLiteral("d"), true}));
  ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, flag) VALUES ('e', 1, True)")));
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE flag = True ORDER BY id")),
            (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}));
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE flag = False ORDER BY id")),
            (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT flag FROM kluce WHERE id='c'")), -1);
  auto rs = db_->OpenRecordset(QStringLiteral("SELECT flag FROM kluce WHERE id='e'"));
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->Fields(0).typeId(), QMetaType::Bool);
  EXPECT_TRUE(rs->Fields(0).toBool());
  // a Boolean appended to a table with rows reads False in every row
  ASSERT_TRUE(db_->AppendField(QStringLiteral("kluce"), F("novy", FieldType::Boolean)));
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce WHERE novy = False")), 5);
}

TEST_F(JetDb, TextComparisonIgnoresSlovakLetterCase) {
  ASSERT_TRUE(Insert(QStringLiteral("1"), QStringLiteral("Čaba")));
  ASSERT_TRUE(Insert(QStringLiteral("2"), QStringLiteral("Caba")));
  ASSERT_TRUE(Insert(QStringLiteral("3"), QStringLiteral("ŽOFIA")));
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE meno = 'čaba'")), QStringList{QStringLiteral("1")});
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE meno = ?"), {QStringLiteral("žofia")}),
            QStringList{QStringLiteral("3")});
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE meno LIKE '*ča*'")), QStringList{QStringLiteral("1")});
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE 'ČABA' LIKE '*ča*'")).size(), 3);
  // the primary key over text is case-insensitive as well
  EXPECT_FALSE(Insert(QStringLiteral("x"), {}, 1) && Insert(QStringLiteral("X"), {}, 1));
  EXPECT_EQ(db_->lastError().number, 3022);
}

TEST_F(JetDb, SortOrderFollowsTheLocaleAfterCompaction) {
  for (const char* m : {"chata", "hrad", "čaba", "cudzí", "Adam"}) {
    ASSERT_TRUE(Insert(QString::fromUtf8(m), QString::fromUtf8(m).left(10)));
  }
  const QStringList general = Column(QStringLiteral("SELECT meno FROM kluce ORDER BY meno"));
  EXPECT_EQ(general.join(QLatin1Char(',')), QString::fromUtf8("Adam,čaba,chata,cudzí,hrad"));
  ASSERT_TRUE(db_->CreateProperty(QStringLiteral("TABLES_VERSION"), QStringLiteral("KALVORT 2.38")));
  const QString copy = dir_.filePath(QStringLiteral("copy.tmp"));
  ASSERT_TRUE(db_->CompactTo(copy, QString::fromLatin1(jet::kLocaleCzech)))
      << db_->lastError().description.toStdString();
  EXPECT_FALSE(QFile::exists(copy + QStringLiteral("-wal")));  // one self-contained file
  db_->Close();
  ASSERT_TRUE(QFile::remove(path_));
  ASSERT_TRUE(QFile::rename(copy, path_));
  jet::Error err;
  db_ = Database::OpenDatabase(path_, true, &err);
  ASSERT_TRUE(db_) << err.description.toStdString();
  EXPECT_EQ(db_->Locale(), QString::fromLatin1(jet::kLocaleCzech));
  EXPECT_EQ(Column(QStringLiteral("SELECT meno FROM kluce ORDER BY meno")).join(QLatin1Char(',')),
            QString::fromUtf8("Adam,cudzí,čaba,hrad,chata"));
  // the index over meno was rebuilt in the new order: lookups through it work
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE meno = 'CHATA'")), QStringList{QStringLiteral("chata")});
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE meno > 'hrad' ORDER BY meno")),
            QStringList{QStringLiteral("chata")});
  EXPECT_EQ(db_->GetProperty(QStringLiteral("TABLES_VERSION")).value_or(QString()), QStringLiteral("KALVORT 2.38"));
  EXPECT_EQ(db_->TableNames(), QStringList{QStringLiteral("kluce")});
}

TEST_F(JetDb, MemoKeepsTextAndRawBytes) {
  QString bytes;
  for (int i = 0; i < 256; ++i) bytes += QChar(char16_t(i));
  bytes += bytes;  // starts with U+0000 and holds it twice
  ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, poznamka) VALUES ('a', 1, ?)"),
                           {QStringLiteral("123")}));
  ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, poznamka) VALUES ('b', 1, ?)"), {bytes}));
  Reopen();
  auto rs = db_->OpenRecordset(QStringLiteral("SELECT poznamka FROM kluce ORDER BY id"));
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->Fields(0).typeId(), QMetaType::QString);
  EXPECT_EQ(rs->Fields(0).toString(), QStringLiteral("123"));
  rs->MoveNext();
  const QString back = rs->Fields(0).toString();
  ASSERT_EQ(back.size(), bytes.size());
  EXPECT_TRUE(back == bytes);
  // and through a recordset edit
  ASSERT_TRUE(rs->Edit());
  rs->setField(0, bytes.mid(1));
  ASSERT_TRUE(rs->Update()) << rs->lastError().description.toStdString();
  EXPECT_TRUE(rs->Fields(0).toString() == bytes.mid(1));
}

TEST_F(JetDb, DatesStoreSortableAndReadAsDateTime) {
  const QDateTime t(QDate(2004, 3, 5), QTime(7, 8, 9));
  ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, datum) VALUES ('a', 1, ?)"), {t}));
  ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, datum) VALUES ('b', 1, #2004-12-31 23:59:0#)")));
  ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, datum) VALUES ('c', 1, '1/2/2004')")));
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE datum >= #2004-3-5 7:8:9# ORDER BY datum")),
            (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce ORDER BY datum")),
            (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
  auto rs =
      db_->OpenRecordset(QStringLiteral("SELECT datum, Year(datum), Month(datum), Format(datum, 'yyyy-mm-dd hh:nn') "
                                        "FROM kluce WHERE id='a'"));
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->Fields(0).toDateTime(), t);
  EXPECT_EQ(rs->Fields(1).toInt(), 2004);
  EXPECT_EQ(rs->Fields(2).toInt(), 3);
  EXPECT_EQ(rs->Fields(3).toString(), QStringLiteral("2004-03-05 07:08"));
}

TEST_F(JetDb, NestedTransactionRollsBackInsideCommittedOuter) {
  ASSERT_TRUE(db_->BeginTrans());
  ASSERT_TRUE(Insert(QStringLiteral("outer")));
  ASSERT_TRUE(db_->BeginTrans());
  ASSERT_TRUE(Insert(QStringLiteral("inner")));
  EXPECT_EQ(db_->TransactionLevel(), 2);
  ASSERT_TRUE(db_->Rollback());
  ASSERT_TRUE(db_->BeginTrans());
  ASSERT_TRUE(Insert(QStringLiteral("inner2")));
  ASSERT_TRUE(db_->CommitTrans());
  ASSERT_TRUE(db_->CommitTrans());
  EXPECT_FALSE(db_->CommitTrans());
  EXPECT_EQ(db_->lastError().number, 3034);
  Reopen();
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce ORDER BY id")),
            (QStringList{QStringLiteral("inner2"), QStringLiteral("outer")}));
  // an outer rollback undoes a committed inner level too
  ASSERT_TRUE(db_->BeginTrans());
  ASSERT_TRUE(db_->BeginTrans());
  ASSERT_TRUE(Insert(QStringLiteral("gone")));
  ASSERT_TRUE(db_->CommitTrans());
  ASSERT_TRUE(db_->Rollback());
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce")), 2);
}

TEST_F(JetDb, CatalogFollowsSchemaChanges) {
  ASSERT_TRUE(Insert(QStringLiteral("a"), QStringLiteral("x")));
  ASSERT_TRUE(db_->AppendField(QStringLiteral("kluce"), F("tmpLong", FieldType::Long)));
  ASSERT_TRUE(db_->SetFieldRequired(QStringLiteral("kluce"), QStringLiteral("tmpLong"), true))
      << db_->lastError().description.toStdString();
  // rows already stored are not checked again; new ones are
  EXPECT_FALSE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ) VALUES ('b', 1)")));
  EXPECT_EQ(db_->lastError().number, 3314);
  ASSERT_TRUE(db_->Execute(QStringLiteral("UPDATE kluce SET tmpLong = 7")));
  ASSERT_TRUE(db_->DeleteField(QStringLiteral("kluce"), QStringLiteral("poradie")));
  ASSERT_TRUE(db_->RenameField(QStringLiteral("kluce"), QStringLiteral("tmpLong"), QStringLiteral("poradie")));
  ASSERT_TRUE(db_->SetFieldAllowZeroLength(QStringLiteral("kluce"), QStringLiteral("id"), true));
  ASSERT_TRUE(db_->CreateIndex(QStringLiteral("kluce"),
                               IndexDef{QStringLiteral("idxTyp"), {QStringLiteral("typ")}, false, false, false}));
  ASSERT_TRUE(db_->DeleteIndex(QStringLiteral("kluce"), QStringLiteral("idxMeno")));
  ASSERT_TRUE(db_->DeleteField(QStringLiteral("kluce"), QStringLiteral("flag")))
      << db_->lastError().description.toStdString();
  ASSERT_TRUE(db_->AppendField(QStringLiteral("kluce"), F("flag", FieldType::Boolean)));
  ASSERT_TRUE(db_->SetFieldRequired(QStringLiteral("kluce"), QStringLiteral("flag"), true));
  Reopen();
  auto def = db_->GetTableDef(QStringLiteral("KLUCE"));
  ASSERT_TRUE(def);
  QStringList got;
  for (const FieldDef& f : def->fields) {
    got << QStringLiteral("%1:%2:%3:%4:%5")
               .arg(f.name)
               .arg(int(f.type))
               .arg(f.size)
               .arg(f.required)
               .arg(f.allowZeroLength);
  }
  EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(),
            "id:10:16:1:1 meno:10:10:0:1 typ:2:0:1:0 datum:8:0:0:0 poznamka:12:0:0:1 poradie:4:0:1:0 flag:1:0:1:0");
  ASSERT_EQ(def->indexes.size(), 2u);
  EXPECT_EQ(def->indexes[0].name, QStringLiteral("PrimaryKey"));
  EXPECT_TRUE(def->indexes[0].primary && def->indexes[0].unique);
  EXPECT_EQ(def->indexes[1].name, QStringLiteral("idxTyp"));
  EXPECT_FALSE(def->indexes[1].unique);
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT poradie FROM kluce")), 7);
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce WHERE flag = False")), 1);
  // now the empty id is allowed; rules and errors of the collection calls
  EXPECT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, poradie) VALUES ('', 1, 1)")));
  struct Case {
    const char* name;
    std::function<bool()> call;
    int number;
  } cases[] = {
      {"table exists",
       [&] {
         return db_->CreateTableDef(TableDef{QStringLiteral("kluce"), {F("a", FieldType::Long)}, {}});
       },
       3010},
      {"field twice",
       [&] {
         return db_->CreateTableDef(
             TableDef{QStringLiteral("t2"), {F("a", FieldType::Long), F("A", FieldType::Long)}, {}});
       },
       3191},
      {"append existing field", [&] { return db_->AppendField(QStringLiteral("kluce"), F("meno", FieldType::Long)); },
       3191},
      {"missing table", [&] { return db_->DeleteTableDef(QStringLiteral("nic")); }, 3265},
      {"missing field", [&] { return db_->DeleteField(QStringLiteral("kluce"), QStringLiteral("nic")); }, 3265},
      {"indexed field", [&] { return db_->DeleteField(QStringLiteral("kluce"), QStringLiteral("typ")); }, 3280},
      {"index exists",
       [&] {
         return db_->CreateIndex(QStringLiteral("kluce"),
                                 IndexDef{QStringLiteral("IDXTYP"), {QStringLiteral("meno")}, false, false, false});
       },
       3284},
      {"second primary",
       [&] {
         return db_->CreateIndex(QStringLiteral("kluce"),
                                 IndexDef{QStringLiteral("p2"), {QStringLiteral("meno")}, true, true, false});
       },
       3283},
      {"unique over duplicates",
       [&] {
         return db_->CreateIndex(QStringLiteral("kluce"),
                                 IndexDef{QStringLiteral("u"), {QStringLiteral("typ")}, false, true, false});
       },
       3022},
      {"missing index", [&] { return db_->DeleteIndex(QStringLiteral("kluce"), QStringLiteral("nic")); }, 3265},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(db_->lastError().number, c.number) << c.name << ": " << db_->lastError().description.toStdString();
  }
  ASSERT_TRUE(db_->DeleteTableDef(QStringLiteral("kluce")));
  EXPECT_TRUE(db_->TableNames().isEmpty());
}

TEST_F(JetDb, ARepeatedQuerySeesTheFieldsOfTheSchemaAsItIsNow) {
  ASSERT_TRUE(Insert(QStringLiteral("a")));
  const QString sql = QStringLiteral("SELECT * FROM kluce");
  auto fieldCount = [&](jet::RecordsetType type) {
    auto rs = db_->OpenRecordset(sql, {}, type);
    EXPECT_TRUE(rs) << db_->lastError().description.toStdString();
    if (!rs) return -1;
    EXPECT_EQ(rs->Fields(0).toString(), QStringLiteral("a"));
    return rs->FieldCount();
  };
  for (const auto type : {jet::RecordsetType::ForwardOnly, jet::RecordsetType::Dynaset}) {
    const int before = fieldCount(type);
    ASSERT_TRUE(db_->BeginTrans());
    ASSERT_TRUE(db_->AppendField(QStringLiteral("kluce"), F("navyse", FieldType::Long)));
    EXPECT_EQ(fieldCount(type), before + 1);
    ASSERT_TRUE(db_->Rollback());
    EXPECT_EQ(fieldCount(type), before);  // the field is gone again
    ASSERT_TRUE(db_->DeleteField(QStringLiteral("kluce"), QStringLiteral("poznamka")));
    EXPECT_EQ(fieldCount(type), before - 1);
    ASSERT_TRUE(db_->AppendField(QStringLiteral("kluce"), F("poznamka", FieldType::Memo, 0, false, true)));
  }
}

TEST_F(JetDb, SchemaChangesRollBackWithTheTransaction) {
  ASSERT_TRUE(Insert(QStringLiteral("a")));
  ASSERT_TRUE(db_->BeginTrans());
  ASSERT_TRUE(db_->CreateTableDef(TableDef{QStringLiteral("nova"), {F("x", FieldType::Long)}, {}}));
  ASSERT_TRUE(db_->AppendField(QStringLiteral("kluce"), F("pridane", FieldType::Byte)));
  ASSERT_TRUE(db_->RenameField(QStringLiteral("kluce"), QStringLiteral("meno"), QStringLiteral("meno2")));
  ASSERT_TRUE(db_->SetFieldRequired(QStringLiteral("kluce"), QStringLiteral("datum"), true));
  ASSERT_TRUE(db_->CreateProperty(QStringLiteral("TABLES_VERSION"), QStringLiteral("KALVORT 2.1")));
  ASSERT_TRUE(db_->Rollback());
  EXPECT_EQ(db_->TableNames(), QStringList{QStringLiteral("kluce")});
  auto def = db_->GetTableDef(QStringLiteral("kluce"));
  ASSERT_TRUE(def);
  EXPECT_EQ(def->fields.size(), 7u);
  EXPECT_EQ(def->fields[1].name, QStringLiteral("meno"));
  EXPECT_FALSE(def->fields[5].required);
  EXPECT_FALSE(db_->PropertyExists(QStringLiteral("TABLES_VERSION")));
  // the rules are those of before: datum may be Null again
  EXPECT_TRUE(Insert(QStringLiteral("b"), QStringLiteral("m")));
}

// An index of the program's queries serves them like any other, but the
// catalog does not know it: the layout stays as the catalog defines it.
TEST_F(JetDb, QueryIndexesServeQueriesOutsideTheCatalog) {
  const QString lookup = QStringLiteral("SELECT id FROM kluce WHERE typ = ? AND datum = ?");
  const QStringList before = db_->QueryPlan(lookup, {1, QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
  ASSERT_EQ(before.size(), 1);
  EXPECT_TRUE(before[0].startsWith(QLatin1String("SCAN kluce"))) << before[0].toStdString();

  ASSERT_TRUE(db_->EnsureQueryIndex(QStringLiteral("KLUCE"), QStringLiteral("idxTypDatum"),
                                    {QStringLiteral("typ"), QStringLiteral("DATUM")}))
      << db_->lastError().description.toStdString();
  ASSERT_TRUE(db_->EnsureQueryIndex(QStringLiteral("kluce"), QStringLiteral("idxTypDatum"),
                                    {QStringLiteral("typ"), QStringLiteral("datum")}));  // present: nothing to do
  EXPECT_EQ(db_->QueryIndexNames(QStringLiteral("kluce")), QStringList{QStringLiteral("idxTypDatum")});
  EXPECT_EQ(db_->GetTableDef(QStringLiteral("kluce"))->indexes.size(), 2u);
  const QStringList after = db_->QueryPlan(lookup, {1, QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
  ASSERT_EQ(after.size(), 1);
  EXPECT_EQ(after[0].toStdString(), "SEARCH kluce USING INDEX __jetq:kluce:idxTypDatum (typ=? AND datum=?)");

  // Asked for over other fields, it is built again over them.
  ASSERT_TRUE(db_->EnsureQueryIndex(QStringLiteral("kluce"), QStringLiteral("idxTypDatum"), {QStringLiteral("meno")}));
  EXPECT_EQ(db_->QueryPlan(QStringLiteral("SELECT id FROM kluce WHERE meno = 'x'"))[0].toStdString(),
            "SEARCH kluce USING INDEX __jetq:kluce:idxTypDatum (meno=?)");

  EXPECT_FALSE(db_->EnsureQueryIndex(QStringLiteral("kluce"), QStringLiteral("idxZle"), {QStringLiteral("nic")}));
  EXPECT_EQ(db_->lastError().number, jet::kErrItemNotFound);
  EXPECT_FALSE(db_->EnsureQueryIndex(QStringLiteral("nic"), QStringLiteral("idx"), {QStringLiteral("id")}));
  EXPECT_EQ(db_->lastError().number, jet::kErrItemNotFound);

  // A compacted copy keeps it.
  const QString copy = dir_.filePath(QStringLiteral("copy.tmp"));
  ASSERT_TRUE(db_->CompactTo(copy, QString::fromLatin1(jet::kLocaleCzech)));
  auto d = Database::OpenDatabase(copy);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->QueryIndexNames(QStringLiteral("kluce")), QStringList{QStringLiteral("idxTypDatum")});
}

// A plain index of the catalog that a query index begins with is kept in
// the file once, as the query index; the catalog still lists it, and it is
// made again when no query index begins with its fields any more. Unique
// indexes are never folded (they hold a rule).
TEST_F(JetDb, APlainIndexThatAQueryIndexBeginsWithIsKeptOnce) {
  auto sqlIndexes = [&] {
    QStringList names =
        Column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'kluce'"));
    names.sort();
    return names;
  };
  const QString jetidxMeno = QStringLiteral("__jetidx:kluce:idxMeno");
  ASSERT_TRUE(sqlIndexes().contains(jetidxMeno));
  ASSERT_TRUE(Insert(QStringLiteral("a"), QStringLiteral("m"), 1));
  ASSERT_TRUE(Insert(QStringLiteral("b"), QStringLiteral("n"), 2));

  // Beginning with other fields, or with a unique index's: nothing folds.
  ASSERT_TRUE(db_->EnsureQueryIndex(QStringLiteral("kluce"), QStringLiteral("idxTypMeno"),
                                    {QStringLiteral("typ"), QStringLiteral("meno")}));
  ASSERT_TRUE(db_->EnsureQueryIndex(QStringLiteral("kluce"), QStringLiteral("idxIdMeno"),
                                    {QStringLiteral("ID"), QStringLiteral("meno")}));
  EXPECT_TRUE(sqlIndexes().contains(jetidxMeno));
  EXPECT_TRUE(sqlIndexes().contains(QStringLiteral("__jetidx:kluce:PrimaryKey")));

  ASSERT_TRUE(db_->EnsureQueryIndex(QStringLiteral("kluce"), QStringLiteral("idxMenoDatum"),
                                    {QStringLiteral("MENO"), QStringLiteral("datum")}));
  EXPECT_FALSE(sqlIndexes().contains(jetidxMeno));
  EXPECT_EQ(db_->GetTableDef(QStringLiteral("kluce"))->indexes.size(), 2u);
  EXPECT_EQ(db_->QueryPlan(QStringLiteral("SELECT id FROM kluce WHERE meno = 'm'"))[0].toStdString(),
            "SEARCH kluce USING INDEX __jetq:kluce:idxMenoDatum (meno=?)");
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE meno = 'N'")), QStringList{QStringLiteral("b")});
  // The next open finds it so and leaves it so; a compacted copy too.
  Reopen();
  ASSERT_TRUE(db_->EnsureQueryIndex(QStringLiteral("kluce"), QStringLiteral("idxMenoDatum"),
                                    {QStringLiteral("meno"), QStringLiteral("datum")}));
  EXPECT_FALSE(sqlIndexes().contains(jetidxMeno));

  // The query index made over other fields: the catalog's own is back.
  ASSERT_TRUE(
      db_->EnsureQueryIndex(QStringLiteral("kluce"), QStringLiteral("idxMenoDatum"), {QStringLiteral("datum")}));
  EXPECT_TRUE(sqlIndexes().contains(jetidxMeno));
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE meno = 'M'")), QStringList{QStringLiteral("a")});

  // Deleting a folded index from the catalog works as for any other.
  ASSERT_TRUE(db_->EnsureQueryIndex(QStringLiteral("kluce"), QStringLiteral("idxMenoDatum"),
                                    {QStringLiteral("meno"), QStringLiteral("datum")}));
  ASSERT_TRUE(db_->DeleteIndex(QStringLiteral("kluce"), QStringLiteral("idxMeno")))
      << db_->lastError().description.toStdString();
  EXPECT_EQ(db_->GetTableDef(QStringLiteral("kluce"))->indexes.size(), 1u);
}

// With statistics the planner leaves an index of few distinct values for
// the one that narrows the rows down.
TEST_F(JetDb, StatisticsSteerThePlannerToTheNarrowIndex) {
  ASSERT_TRUE(db_->EnsureQueryIndex(QStringLiteral("kluce"), QStringLiteral("idxTyp"), {QStringLiteral("typ")}));
  ASSERT_TRUE(db_->EnsureQueryIndex(QStringLiteral("kluce"), QStringLiteral("idxDatum"), {QStringLiteral("datum")}));
  ASSERT_TRUE(db_->BeginTrans());
  const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
  for (int i = 0; i < 5000; ++i)
    ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, typ, datum) VALUES (?, ?, ?)"),
                             {QString::number(i), 1 + i % 2, start.addSecs(i * 600)}));
  ASSERT_TRUE(db_->CommitTrans());
  const QString day = QStringLiteral(
      "SELECT id FROM kluce WHERE datum >= #2026-1-10# AND datum < #2026-1-11# AND typ = 1 ORDER BY datum");
  EXPECT_TRUE(db_->QueryPlan(day).join(QLatin1Char('|')).contains(QLatin1String("idxTyp ")));
  ASSERT_TRUE(db_->UpdateStatistics()) << db_->lastError().description.toStdString();
  const QString plan = db_->QueryPlan(day).join(QLatin1Char('|'));
  EXPECT_TRUE(plan.contains(QLatin1String("idxDatum"))) << plan.toStdString();
  EXPECT_EQ(Column(day).size(), 72);
  EXPECT_EQ(db_->TableNames(), QStringList{QStringLiteral("kluce")});  // the statistics stay hidden
}

TEST_F(JetDb, PropertiesLiveInTheFile) {
  EXPECT_FALSE(db_->GetProperty(QStringLiteral("NAZOV_SIETE")));
  EXPECT_EQ(db_->lastError().number, 3270);
  EXPECT_FALSE(db_->SetProperty(QStringLiteral("NAZOV_SIETE"), QStringLiteral("x")));
  EXPECT_EQ(db_->lastError().number, 3270);
  ASSERT_TRUE(db_->CreateProperty(QStringLiteral("NAZOV_SIETE"), QStringLiteral(" ")));
  EXPECT_FALSE(db_->CreateProperty(QStringLiteral("nazov_siete"), QStringLiteral("y")));
  EXPECT_EQ(db_->lastError().number, 3367);
  ASSERT_TRUE(db_->SetProperty(QStringLiteral("nazov_siete"), QStringLiteral("Budova Č. 2")));
  ASSERT_TRUE(db_->CreateProperty(QStringLiteral("ZMAZAT"), QStringLiteral("1")));
  ASSERT_TRUE(db_->DeleteProperty(QStringLiteral("ZMAZAT")));
  EXPECT_FALSE(db_->DeleteProperty(QStringLiteral("ZMAZAT")));
  EXPECT_EQ(db_->lastError().number, 3265);
  Reopen();
  EXPECT_EQ(db_->GetProperty(QStringLiteral("NAZOV_SIETE")).value_or(QString()), QString::fromUtf8("Budova Č. 2"));
  EXPECT_EQ(db_->PropertyNames(), QStringList{QStringLiteral("NAZOV_SIETE")});
}

TEST_F(JetDb, RecordsetNavigationAndEditing) {
  for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(Insert(QString::fromUtf8(id)));
  auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM kluce WHERE typ = ? ORDER BY id"), {1});
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_FALSE(rs->Bof());
  EXPECT_EQ(rs->Fields(QStringLiteral("id")).toString(), QStringLiteral("a"));
  EXPECT_FALSE(rs->Fields(QStringLiteral("meno")).isValid());  // Null
  ASSERT_TRUE(rs->MoveLast());
  EXPECT_EQ(rs->Fields(0).toString(), QStringLiteral("c"));
  ASSERT_TRUE(rs->MovePrevious());
  ASSERT_TRUE(rs->Edit());
  ASSERT_TRUE(rs->setField(QStringLiteral("meno"), QStringLiteral("Beáta")));
  ASSERT_TRUE(rs->Update());
  ASSERT_TRUE(rs->Delete());
  EXPECT_FALSE(rs->Fields(0).isValid());
  EXPECT_EQ(rs->lastError().number, 3167);
  ASSERT_TRUE(rs->MoveNext());
  EXPECT_EQ(rs->Fields(0).toString(), QStringLiteral("c"));
  ASSERT_TRUE(rs->MoveNext());
  EXPECT_TRUE(rs->Eof());
  EXPECT_FALSE(rs->MoveNext());
  EXPECT_EQ(rs->lastError().number, 3021);
  EXPECT_FALSE(rs->Fields(QStringLiteral("nic")).isValid());
  EXPECT_EQ(rs->lastError().number, 3265);
  EXPECT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce")), 2);
  // every row deleted: BOF and EOF at once
  ASSERT_TRUE(rs->MoveFirst());
  ASSERT_TRUE(rs->Delete());
  ASSERT_TRUE(rs->MoveLast());
  ASSERT_TRUE(rs->Delete());
  EXPECT_EQ(rs->RecordCount(), 0);
  EXPECT_TRUE(rs->Bof() && rs->Eof());
  // a query over an expression is read-only
  auto agg = db_->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM kluce"));
  ASSERT_TRUE(agg);
  EXPECT_FALSE(agg->Edit());
  EXPECT_EQ(agg->lastError().number, 3027);
  // empty result: BOF and EOF at once
  auto none = db_->OpenRecordset(QStringLiteral("SELECT * FROM kluce WHERE id='nic'"));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->Bof() && none->Eof());
  EXPECT_FALSE(none->MoveFirst());
}

TEST_F(JetDb, WritesWhileAForwardOnlyReaderIsOpen) {
  for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(Insert(QString::fromUtf8(id)));
  auto rs = db_->OpenRecordset(QStringLiteral("SELECT id FROM kluce ORDER BY id"), {}, jet::RecordsetType::ForwardOnly);
  ASSERT_TRUE(rs);
  QStringList seen;
  ASSERT_TRUE(db_->BeginTrans());
  for (; !rs->Eof(); rs->MoveNext()) {
    seen << rs->Fields(0).toString();
    ASSERT_TRUE(
        db_->Execute(QStringLiteral("UPDATE kluce SET poradie = ? WHERE id = ?"), {int(seen.size()), seen.last()}));
  }
  EXPECT_EQ(rs->lastError().number, 0);
  EXPECT_EQ(rs->RecordCount(), 3);
  ASSERT_TRUE(db_->CommitTrans()) << db_->lastError().description.toStdString();
  EXPECT_EQ(seen.join(QLatin1Char(',')), QStringLiteral("a,b,c"));
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT SUM(poradie) FROM kluce")), 6);
}

TEST_F(JetDb, ReadRowsHandsOverRawValues) {
  ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO kluce (id, meno, typ, flag, poradie) VALUES (?, ?, ?, ?, ?)"),
                           {QStringLiteral("Ab"), QString::fromUtf8("Čaba"), 7, true, 100000}));
  ASSERT_TRUE(Insert(QStringLiteral("c"), {}, 2));
  ASSERT_TRUE(Insert(QStringLiteral("d"), {}, 3));
  struct Riadok {
    std::string id, meno;
    bool menoNull;
    qint64 typ, flag, poradie;
  };
  std::vector<Riadok> riadky;
  const QString sql = QStringLiteral("SELECT id, meno, typ, flag, poradie FROM kluce WHERE typ <> ? ORDER BY id");
  const auto zbieraj = [&](const jet::RowView& r) {
    riadky.push_back({std::string(r.Utf8(0)), std::string(r.Utf8(1)), r.IsNull(1), r.Int(2), r.Int(3), r.Int(4)});
    return true;
  };
  ASSERT_TRUE(db_->ReadRows(sql, {3}, zbieraj)) << db_->lastError().description.toStdString();
  ASSERT_EQ(riadky.size(), 2u);
  // text as stored (UTF-8, letter case kept), integers, a Boolean as -1, Null as Null
  EXPECT_EQ(riadky[0].id, "Ab");
  EXPECT_EQ(riadky[0].meno,
            "\xC4\x8C"
            "aba");
  EXPECT_FALSE(riadky[0].menoNull);
  EXPECT_EQ(riadky[0].typ, 7);
  EXPECT_EQ(riadky[0].flag, -1);
  EXPECT_EQ(riadky[0].poradie, 100000);
  EXPECT_EQ(riadky[1].id, "c");
  EXPECT_TRUE(riadky[1].menoNull);
  EXPECT_EQ(riadky[1].meno, "");
  EXPECT_EQ(riadky[1].flag, 0);

  // Stopping early is no failure; the statement serves the next call.
  int videne = 0;
  EXPECT_TRUE(db_->ReadRows(sql, {0}, [&](const jet::RowView&) { return ++videne < 2; }));
  EXPECT_EQ(videne, 2);
  riadky.clear();
  EXPECT_TRUE(db_->ReadRows(sql, {0}, zbieraj));
  EXPECT_EQ(riadky.size(), 3u);

  // Failures: an unknown table, a statement that is no query, the seam.
  EXPECT_FALSE(db_->ReadRows(QStringLiteral("SELECT x FROM nic"), {}, zbieraj));
  EXPECT_NE(db_->lastError().number, 0);
  EXPECT_FALSE(db_->ReadRows(QStringLiteral("DELETE FROM kluce"), {}, zbieraj));
  EXPECT_EQ(db_->lastError().number, 3219);
  Database::FailNthCall(1);
  EXPECT_FALSE(db_->ReadRows(sql, {0}, zbieraj));
  EXPECT_EQ(db_->lastError().number, 3999);
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce")), 3);

  // A close from inside ends the read as an error, without a crash.
  EXPECT_FALSE(db_->ReadRows(sql, {0}, [&](const jet::RowView&) {
    db_->Close();
    return true;
  }));
  EXPECT_EQ(db_->lastError().number, 3420);
}

TEST_F(JetDb, OutsideTextNeverChangesAStatement) {
  ASSERT_TRUE(Insert(QStringLiteral("a"), QStringLiteral("x")));
  const QString evil = QStringLiteral("x' OR '1'='1");
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce WHERE meno = ?"), {evil}), 0);
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce WHERE meno = ") + jet::Quote(evil)), 0);
  // a second statement in the text is refused, not run
  EXPECT_FALSE(db_->Execute(QStringLiteral("DELETE FROM kluce; DELETE FROM kluce")));
  // transactions go through BeginTrans/CommitTrans/Rollback only
  EXPECT_FALSE(db_->Execute(QStringLiteral("BEGIN")));
  EXPECT_EQ(db_->lastError().number, 3251);
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce")), 1);
}

TEST_F(JetDb, EveryCallOnAClosedConnectionIsAnError) {
  auto rs = db_->OpenRecordset(QStringLiteral("kluce"));
  ASSERT_TRUE(rs);
  db_->Close();
  db_->Close();
  std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"Execute", [&] { return db_->Execute(QStringLiteral("DELETE FROM kluce")); }},
      {"OpenRecordset", [&] { return db_->OpenRecordset(QStringLiteral("kluce")) != nullptr; }},
      {"ReadRows",
       [&] { return db_->ReadRows(QStringLiteral("SELECT id FROM kluce"), {}, [](auto&) { return true; }); }},
      {"BeginTrans", [&] { return db_->BeginTrans(); }},
      {"CommitTrans", [&] { return db_->CommitTrans(); }},
      {"Rollback", [&] { return db_->Rollback(); }},
      {"GetTableDef", [&] { return db_->GetTableDef(QStringLiteral("kluce")).has_value(); }},
      {"CreateTableDef",
       [&] {
         return db_->CreateTableDef(TableDef{QStringLiteral("t"), {F("a", FieldType::Long)}, {}});
       }},
      {"AppendField", [&] { return db_->AppendField(QStringLiteral("kluce"), F("z", FieldType::Long)); }},
      {"SetFieldRequired", [&] { return db_->SetFieldRequired(QStringLiteral("kluce"), QStringLiteral("id"), true); }},
      {"GetProperty", [&] { return db_->GetProperty(QStringLiteral("x")).has_value(); }},
      {"CreateProperty", [&] { return db_->CreateProperty(QStringLiteral("x"), QStringLiteral("y")); }},
      {"CompactTo", [&] { return db_->CompactTo(dir_.filePath(QStringLiteral("c.tmp"))); }},
      {"rs AddNew", [&] { return rs->AddNew(); }},
      {"rs MoveNext", [&] { return rs->MoveNext(); }},
      {"rs Delete", [&] { return rs->Delete(); }},
  };
  for (auto& [name, call] : calls) {
    EXPECT_FALSE(call()) << name;
    const int n = std::string(name).rfind("rs ", 0) == 0 ? rs->lastError().number : db_->lastError().number;
    EXPECT_EQ(n, 3420) << name;
  }
  EXPECT_TRUE(rs->Eof());
  EXPECT_FALSE(rs->Fields(0).isValid());
  EXPECT_TRUE(db_->TableNames().isEmpty());
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT 1")), 0);
}

TEST_F(JetDb, AReaderLeftOpenDoesNotHoldTheFileAfterClose) {
  for (const char* id : {"a", "b"}) ASSERT_TRUE(Insert(QString::fromUtf8(id)));
  auto reader = db_->OpenRecordset(QStringLiteral("SELECT id FROM kluce"), {}, jet::RecordsetType::ForwardOnly);
  ASSERT_TRUE(reader);
  ASSERT_FALSE(reader->Eof());
  Reopen();  // closes and opens the same file exclusively again
  EXPECT_FALSE(reader->MoveNext());
  EXPECT_EQ(reader->lastError().number, 3420);
  EXPECT_TRUE(reader->Eof());
  EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce")), 2);
}

TEST_F(JetDb, FailNthCallSeam) {
  // the i-th call fails; a transaction around the calls leaves nothing behind
  for (int i = 1; i <= 4; ++i) {
    Database::FailNthCall(i);
    bool ok = db_->BeginTrans();
    ok = ok && Insert(QStringLiteral("a"));
    ok = ok && Insert(QStringLiteral("b"));
    if (ok) ok = db_->CommitTrans();
    if (!ok) {
      EXPECT_EQ(db_->lastError().number, 3999) << i;
      if (db_->TransactionLevel() > 0) {
        ASSERT_TRUE(db_->Rollback());
      }
      EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce")), 0) << i;
    } else {
      EXPECT_EQ(i, 4);
      EXPECT_EQ(Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce")), 2);
    }
  }
  Database::FailNthCall(0);
}

TEST_F(JetDb, EngineFunctionsAndOperators) {
  testing_support::TestClock clock(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)));
  ASSERT_TRUE(Insert(QStringLiteral("a"), {}, 7));
  struct Case {
    const char* expr;
    const char* text;
  } cases[] = {
      {"'x' & Null & 5", "x5"},
      {"meno & '-' & id", "-a"},                                  // Null meno counts as empty text
      {"IsNull(meno & Null) & ',' & IsNull(meno & '')", "-1,0"},  // but Null & Null is Null
      {"1 + 2 & 3", "33"},
      {"IIf(typ = 7, 'sedem', 'nie')", "sedem"},
      {"IIf(typ > 7, 'viac', 'menej')", "menej"},
      {"Nz(meno, 'nic')", "nic"},
      {"Nz(id, 'nic')", "a"},
      {"typ Mod 4", "3"},
      {"Left('Bratislava', 5) & Right('Bratislava', 3) & Mid('Bratislava', 2, 3)", "Bratiavarat"},
      {"Len('Čaba') & '/' & UCase('čaba') & '/' & LCase('ČABA')", "4/ČABA/čaba"},
      {"Trim('  a  ') & '|' & LTrim('  a') & '|' & RTrim('a  ')", "a|a|a"},
      {"InStr('abcabc', 'C') & ',' & InStr(4, 'abcabc', 'c') & ',' & InStr('abc', 'x')", "3,6,0"},
      {"Val(' 12.5abc') + 1", "13.5"},
      {"CLng('2.5') & ',' & CLng(3.5) & ',' & CInt(-2.5)", "2,4,-2"},
      {"Year(#2004-3-5 7:8:9#) & '/' & Month(#2004-3-5#) & '/' & Day(#2004-3-5#)", "2004/3/5"},
      {"Hour(#2004-3-5 7:8:9#) & ':' & Minute(#2004-3-5 7:8:9#) & ':' & Second(#2004-3-5 7:8:9#)", "7:8:9"},
      {"Format(#2004-3-5 7:8:9#, 'dd.mm.yyyy hh:nn:ss')", "05.03.2004 07:08:09"},
      {"Format(#2004-3-5 7:8:9#, 'yyyymmdd')", "20040305"},
      {"Format(3.14159, '0.00') & ' ' & Format(7, '000')", "3.14 007"},
      {"DateValue(#2004-3-5 7:8:9#) = #2004-3-5#", "1"},
      {"DateSerial(2004, 13, 1) = #1/1/2005#", "1"},
      {"DateAdd('d', 1, #2004-12-31 23:00:00#) = #2005-1-1 23:0:0#", "1"},
      {"DateAdd('m', 1, #1/31/2004#) = #2/29/2004#", "1"},
      {"DateDiff('d', #2004-3-5 23:59:0#, #2004-3-6 0:0:1#)", "1"},
      {"DateDiff('h', #2004-3-5 7:59:0#, #2004-3-5 8:0:0#)", "1"},
      {"DateDiff('n', #2004-3-5 8:0:0#, #2004-3-5 7:0:0#)", "-60"},
      {"Weekday(#2004-3-7#)", "1"},  // a Sunday
      {"Now() = #2026-2-3 4:5:6#", "1"},
      {"Date() = #2026-2-3#", "1"},
      {"Int(-2.5) & ',' & Fix(-2.5) & ',' & Abs(-3)", "-3,-2,3"},
      {"IsNull(meno) & ',' & IsNull(id)", "-1,0"},
      {"True & ',' & False", "-1,0"},
      {"typ--1", "8"},
  };
  for (const auto& c : cases) {
    const QString sql = QStringLiteral("SELECT ") + QString::fromUtf8(c.expr) + QStringLiteral(" FROM kluce");
    auto rs = db_->OpenRecordset(sql);
    ASSERT_TRUE(rs) << c.expr << ": " << db_->lastError().description.toStdString();
    EXPECT_EQ(rs->Fields(0).toString().toStdString(), c.text) << c.expr;
  }
}

TEST_F(JetDb, LikeFollowsEachPatternOfTheSameStatement) {
  for (const char* id : {"Čaba1", "čaba2", "Cabo", "a*b"})
    ASSERT_TRUE(Insert(QString::fromUtf8(id), QString::fromUtf8(id)));
  // one statement, kept prepared between the runs, with a new pattern each time
  const QString sql = QStringLiteral("SELECT id FROM kluce WHERE id LIKE ? ORDER BY id");
  struct Case {
    const char* pattern;
    QStringList ids;
  } cases[] = {
      {"čaba#", {QStringLiteral("Čaba1"), QStringLiteral("čaba2")}},
      {"ca*", {QStringLiteral("Cabo")}},
      {"[!c]*", {QStringLiteral("a*b"), QStringLiteral("Čaba1"), QStringLiteral("čaba2")}},
      {"*2", {QStringLiteral("čaba2")}},
  };
  for (const auto& c : cases) EXPECT_EQ(Column(sql, {QString::fromUtf8(c.pattern)}), c.ids) << c.pattern;
  // a pattern that changes from row to row, and an escaped '*'
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE 'CABO' LIKE meno")), QStringList{QStringLiteral("Cabo")});
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE id LIKE 'a!*b' ESCAPE '!'")),
            QStringList{QStringLiteral("a*b")});
  ASSERT_TRUE(Insert(QStringLiteral("x!y[")));
  EXPECT_EQ(Column(QStringLiteral("SELECT id FROM kluce WHERE id LIKE 'x!!y![' ESCAPE '!'")),
            QStringList{QStringLiteral("x!y[")});
}

TEST_F(JetDb, TopAndUnionRun) {
  for (const char* id : {"c", "a", "d", "b"}) ASSERT_TRUE(Insert(QString::fromUtf8(id), QString::fromUtf8(id)));
  EXPECT_EQ(Column(QStringLiteral("SELECT TOP 2 id FROM kluce ORDER BY id DESC")),
            (QStringList{QStringLiteral("d"), QStringLiteral("c")}));
  EXPECT_EQ(Column(QStringLiteral("SELECT TOP 1 id FROM kluce ORDER BY id UNION SELECT id FROM kluce WHERE id = 'd'")),
            (QStringList{QStringLiteral("a"), QStringLiteral("d")}));
  EXPECT_EQ(
      Cislo(*db_, QStringLiteral("SELECT COUNT(*) FROM kluce WHERE id IN (SELECT TOP 3 id FROM kluce ORDER BY id)")),
      3);
  ASSERT_TRUE(db_->Execute(QStringLiteral("DELETE * FROM kluce WHERE id LIKE '[ab]'")));
  EXPECT_EQ(db_->RecordsAffected(), 2);
  EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCTROW [id] FROM [kluce] ORDER BY [id]")),
            (QStringList{QStringLiteral("c"), QStringLiteral("d")}));
}

TEST(JetOpen, MissingFileWrongFormatAndExistingPath) {
  QTemporaryDir dir;
  jet::Error err;
  EXPECT_FALSE(Database::OpenDatabase(dir.filePath(QStringLiteral("nic.mdb")), true, &err));
  EXPECT_EQ(err.number, 3024);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nic.mdb"))));
  QFile f(dir.filePath(QStringLiteral("text.mdb")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  f.close();
  EXPECT_FALSE(Database::OpenDatabase(f.fileName(), true, &err));
  EXPECT_EQ(err.number, 3343);
  // files that are not ours are left exactly as they were
  QFile empty(dir.filePath(QStringLiteral("empty.mdb")));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  EXPECT_FALSE(Database::OpenDatabase(empty.fileName(), true, &err));
  EXPECT_EQ(err.number, 3343);
  EXPECT_EQ(QFileInfo(empty.fileName()).size(), 0);
  EXPECT_EQ(QFileInfo(f.fileName()).size(), 4096);
  EXPECT_FALSE(Database::CreateDatabase(f.fileName(), QString::fromLatin1(jet::kLocaleGeneral), &err));
  EXPECT_EQ(err.number, 3204);
  EXPECT_FALSE(Database::OpenDatabase(QString(), true, &err));
  EXPECT_NE(err.number, 0);
}

// A new database, its log and a compacted copy are for their owner alone,
// whatever the umask would let through; an existing file keeps the mode it
// was given.
TEST(JetOpen, NewFilesAreForTheirOwnerAloneAndAnExistingOneKeepsItsMode) {
  struct OpenUmask {
    const mode_t before = ::umask(0);
    ~OpenUmask() { ::umask(before); }
  } umaskOpen;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("novy.mdb"));
  const QString copy = dir.filePath(QStringLiteral("kopia.tmp"));
  auto mode = [](const QString& file) {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  };
  auto db = Database::CreateDatabase(path);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->CreateTableDef(TableDef{QStringLiteral("t"), {F("a", FieldType::Long)}, {}}));
  EXPECT_EQ(mode(path), 0600);
  EXPECT_EQ(mode(path + QStringLiteral("-wal")), 0600);
  ASSERT_TRUE(db->CompactTo(copy)) << db->lastError().description.toStdString();
  EXPECT_EQ(mode(copy), 0600);
  ASSERT_TRUE(db->Close());

  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  db = Database::OpenDatabase(path);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO t (a) VALUES (1)")));
  EXPECT_EQ(mode(path + QStringLiteral("-wal")), 0640);
  ASSERT_TRUE(db->Close());
  EXPECT_EQ(mode(path), 0640);
  // A path that exists is neither created again nor changed.
  jet::Error err;
  EXPECT_FALSE(Database::CreateDatabase(path, QString::fromLatin1(jet::kLocaleGeneral), &err));
  EXPECT_EQ(err.number, 3204);
  EXPECT_EQ(mode(path), 0640);
}

// Run as a second process by JetOpen.SecondProcessIsRefused: tries to open the
// file named in the environment and prints the error number it got.
TEST(JetOpen, SecondProcessHelper) {
  const QByteArray path = qgetenv("KALVORT_JET_SECOND_OPEN");
  if (path.isEmpty()) {
    GTEST_SKIP() << "helper for SecondProcessIsRefused";
  }
  jet::Error err;
  auto db = Database::OpenDatabase(QString::fromUtf8(path), true, &err);
  printf("OPEN-RESULT %d\n", db ? 0 : err.number);
  fflush(stdout);
}

TEST(JetOpen, SecondProcessIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("db.mdb"));
  auto created = Database::CreateDatabase(path);
  ASSERT_TRUE(created);
  created->Close();
  auto runHelper = [&] {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KALVORT_JET_SECOND_OPEN"), path);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=JetOpen.SecondProcessHelper")});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype at = out.indexOf(QLatin1String("OPEN-RESULT "));
    return at < 0 ? -1 : out.mid(at + 12).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
  };
  {
    jet::Error err;
    auto db = Database::OpenDatabase(path, true, &err);
    ASSERT_TRUE(db) << err.description.toStdString();
    EXPECT_EQ(runHelper(), 3045);
    // and a second open in this process
    EXPECT_FALSE(Database::OpenDatabase(path, true, &err));
    EXPECT_EQ(err.number, 3045);
    EXPECT_TRUE(err.description.contains(path));
    // the failed attempt did not loosen the lock, and the first connection still works
    EXPECT_EQ(runHelper(), 3045);
    EXPECT_TRUE(db->CreateProperty(QStringLiteral("X"), QStringLiteral("1")))
        << db->lastError().description.toStdString();
  }
  EXPECT_EQ(runHelper(), 0);  // free again once closed
}

}  // namespace

TEST_F(JetDb, TableWritesMoveWithEveryRowWrittenAndNeverRepeatAcrossConnections) {
  const quint64 start = db_->TableWrites(QStringLiteral("KLUCE"));
  ASSERT_TRUE(Insert(QStringLiteral("A1")));
  const quint64 poVlozeni = db_->TableWrites(QStringLiteral("kluce"));
  EXPECT_NE(poVlozeni, start);
  // Reading, and writing another table, leave the number as it is.
  Column(QStringLiteral("SELECT id FROM kluce"));
  ASSERT_TRUE(db_->Execute(QStringLiteral("CREATE TABLE ine (x LONG)")));
  ASSERT_TRUE(db_->Execute(QStringLiteral("INSERT INTO ine (x) VALUES (1)")));
  EXPECT_EQ(db_->TableWrites(QStringLiteral("kluce")), poVlozeni);
  // A change and a deletion (of every row at once) move it; so does a write
  // that is rolled back.
  ASSERT_TRUE(db_->Execute(QStringLiteral("UPDATE kluce SET typ = 2")));
  const quint64 poZmene = db_->TableWrites(QStringLiteral("kluce"));
  EXPECT_NE(poZmene, poVlozeni);
  ASSERT_TRUE(db_->Execute(QStringLiteral("DELETE FROM kluce")));
  const quint64 poVymazani = db_->TableWrites(QStringLiteral("kluce"));
  EXPECT_NE(poVymazani, poZmene);
  ASSERT_TRUE(db_->BeginTrans());
  ASSERT_TRUE(Insert(QStringLiteral("B2")));
  ASSERT_TRUE(db_->Rollback());
  EXPECT_NE(db_->TableWrites(QStringLiteral("kluce")), poVymazani);
  // A new connection never gives a number an earlier one gave.
  const quint64 pred = db_->TableWrites(QStringLiteral("kluce"));
  Reopen();
  EXPECT_NE(db_->TableWrites(QStringLiteral("kluce")), pred);
  EXPECT_NE(db_->TableWrites(QStringLiteral("kluce")), start);
}

namespace {

// Open handles of the process that name one of SQLite's temporary files
// (unlinked at once, they show as "etilqs_... (deleted)").
int DocasneSuborySqlite() {
  int n = 0;
  const QDir fd(QStringLiteral("/proc/self/fd"));
  for (const QFileInfo& f : fd.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
    if (f.symLinkTarget().contains(QLatin1String("etilqs_"))) ++n;
  return n;
}

}  // namespace

// A statement whose journal outgrows SQLite's spill limit (here a change of
// every row of a table with field rules, inside a transaction) must leave no
// temporary file open behind it: on an exclusive connection it would stay
// open for good, and every later insert would write its journal to the disk.
TEST_F(JetDb, ALargeStatementInATransactionLeavesNoTemporaryFileOpen) {
  Reopen();  // exclusive, as the program opens its database
  ASSERT_TRUE(db_->BeginTrans());
  for (int i = 0; i < 3000; ++i)
    ASSERT_TRUE(db_->Execute(
        QStringLiteral("INSERT INTO kluce (id, meno, typ, poznamka) VALUES (?, ?, 1, ?)"),
        {QStringLiteral("K%1").arg(i), QStringLiteral("M%1").arg(i % 100), QString(100, QLatin1Char('p'))}));
  ASSERT_TRUE(db_->CommitTrans());
  const int pred = DocasneSuborySqlite();
  ASSERT_TRUE(db_->BeginTrans());
  ASSERT_TRUE(db_->Execute(QStringLiteral("UPDATE kluce SET poznamka = poznamka & 'x', typ = 2")));
  ASSERT_TRUE(db_->CommitTrans());
  EXPECT_EQ(DocasneSuborySqlite(), pred);
  EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM kluce WHERE typ = 2")), QStringList{QStringLiteral("3000")});
}
