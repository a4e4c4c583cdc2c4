#pragma once

// Reading and writing rows of a test database directly, outside the program.

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>

#include "platform/jet/Jet.h"

namespace dbtest {

// Inserts one row; fails the current test when the insert fails.
inline void Vloz(jet::Database& db, const QString& tabulka, const QStringList& polia, const QVariantList& hodnoty) {
  QStringList otazniky;
  for (int i = 0; i < polia.size(); ++i) otazniky << QStringLiteral("?");
  const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(tabulka, polia.join(QLatin1Char(',')), otazniky.join(QLatin1Char(',')));
  EXPECT_TRUE(db.Execute(sql, hodnoty)) << sql.toStdString() << ": " << db.lastError().description.toStdString();
}

// One value of a query (first row, first column), or an invalid QVariant.
inline QVariant Hodnota(jet::Database& db, const QString& sql, const QVariantList& parametre = {}) {
  auto rs = db.OpenRecordset(sql, parametre, jet::RecordsetType::Snapshot);
  if (!rs) {
    ADD_FAILURE() << sql.toStdString() << ": " << db.lastError().description.toStdString();
    return {};
  }
  return rs->Eof() ? QVariant() : rs->Fields(0);
}

// All rows of a query, each as its values joined by " | " (Null as "<null>").
inline QStringList Riadky(jet::Database& db, const QString& sql, const QVariantList& parametre = {}) {
  QStringList riadky;
  auto rs = db.OpenRecordset(sql, parametre, jet::RecordsetType::Snapshot);
  if (!rs) {
    ADD_FAILURE() << sql.toStdString() << ": " << db.lastError().description.toStdString();
    return riadky;
  }
  for (; !rs->Eof(); rs->MoveNext()) {
    QStringList hodnoty;
    for (int i = 0; i < rs->FieldCount(); ++i) {
      const QVariant v = rs->Fields(i);
      hodnoty << (v.isNull() || !v.isValid() ? QStringLiteral("<null>") : v.toString());
    }
    riadky << hodnoty.join(QStringLiteral(" | "));
  }
  return riadky;
}

}  // namespace dbtest
