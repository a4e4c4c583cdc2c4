#pragma once

// A database file of the layer with one table, kluce, for the tests of the
// layer and of the helpers built on it.

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "platform/jet/Jet.h"

namespace jettest {

using jet::Database;
using jet::FieldDef;
using jet::FieldType;
using jet::IndexDef;
using jet::TableDef;

// Copies a database file and its write-ahead log (when there is one) as
// they are at this moment, what a process killed now would leave behind.
inline bool CopyWithLog(const QString& path, const QString& copy) {
  const QString log = QStringLiteral("-wal");
  return QFile::copy(path, copy) && (!QFile::exists(path + log) || QFile::copy(path + log, copy + log));
}

inline FieldDef F(const char* name, FieldType type, int size = 0, bool required = false, bool azl = false) {
  return FieldDef{QString::fromUtf8(name), type, size, required, azl};
}

class JetDb : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("test.mdb"));
    jet::Error err;
    db_ = Database::CreateDatabase(path_, QString::fromLatin1(jet::kLocaleGeneral), &err);
    ASSERT_TRUE(db_) << err.description.toStdString();
    TableDef keys;
    keys.name = QStringLiteral("kluce");
    keys.fields = {F("id", FieldType::Text, 16, true, false),
                   F("meno", FieldType::Text, 10, false, true),
                   F("typ", FieldType::Byte, 0, true),
                   F("flag", FieldType::Boolean),
                   F("poradie", FieldType::Long),
                   F("datum", FieldType::Date),
                   F("poznamka", FieldType::Memo, 0, false, true)};
    keys.indexes = {IndexDef{QStringLiteral("PrimaryKey"), {QStringLiteral("id")}, true, true, false},
                    IndexDef{QStringLiteral("idxMeno"), {QStringLiteral("meno")}, false, false, false}};
    ASSERT_TRUE(db_->CreateTableDef(keys)) << db_->lastError().description.toStdString();
  }

  void Reopen() {
    db_->Close();
    jet::Error err;
    db_ = Database::OpenDatabase(path_, true, &err);
    ASSERT_TRUE(db_) << err.description.toStdString();
  }

  bool Insert(const QString& id, const QVariant& meno = {}, int typ = 1) {
    return db_->Execute(QStringLiteral("INSERT INTO kluce (id, meno, typ) VALUES (?, ?, ?)"), {id, meno, typ});
  }

  QStringList Column(const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    auto rs = db_->OpenRecordset(sql, params, jet::RecordsetType::Snapshot);
    EXPECT_TRUE(rs) << sql.toStdString() << ": " << db_->lastError().description.toStdString();
    if (!rs) return out;
    for (; !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
  }

  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<Database> db_;
};

}  // namespace jettest
