#include "common/QueryHelpers.h"

#include <QDateTime>
#include <QLocale>

#include "common/GlobalnaDatabaza.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/jet/Jet.h"

QVariant PrvaHodnotaZoSQL(jet::Database& db, const QString& sql, const QVariantList& params) {
  std::unique_ptr<jet::Recordset> rs = db.OpenRecordset(sql, params, jet::RecordsetType::ForwardOnly);
  if (!rs) return {};
  QVariant v;
  if (!rs->Eof() && rs->FieldCount() > 0) v = rs->Fields(0);
  rs->Close();
  return v;
}

QVariant PrvaHodnotaZoSQL(const QString& sql, const QVariantList& params) {
  return gGlobalnaDatabaza ? PrvaHodnotaZoSQL(*gGlobalnaDatabaza, sql, params) : QVariant();
}

std::int32_t VratCisloZoSQL(jet::Database& db, const QString& sql, const QVariantList& params) {
  const QVariant v = PrvaHodnotaZoSQL(db, sql, params);
  if (!v.isValid() || v.isNull()) return 0;
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString();
    return platform::IsNumeric(s) ? platform::ToLong(platform::ToNumber(s)) : 0;
  }
  if (v.typeId() == QMetaType::QDateTime) return 0;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? platform::ToLong(d) : 0;
}

std::int32_t VratCisloZoSQL(const QString& sql, const QVariantList& params) {
  if (!gGlobalnaDatabaza) return 0;
  return VratCisloZoSQL(*gGlobalnaDatabaza, sql, params);
}

QString Orezany(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

QString TextHodnoty(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      // the system's short date, with the time when there is one
      if (dt.date() == QDate(1899, 12, 30)) return dt.toString(QStringLiteral("H:mm:ss"));  // a time alone
      return platform::GeneralDateText(dt);
    }
    case QMetaType::Double:
      return QString::number(v.toDouble(), 'g', 15);
    default:
      return v.toString();
  }
}

QString VratTextZoSQL(jet::Database& db, const QString& sql, const QString& predvolene, const QVariantList& params) {
  const QVariant v = PrvaHodnotaZoSQL(db, sql, params);
  if (!v.isValid() || v.isNull()) return predvolene;
  return TextHodnoty(v);
}

QString VratTextZoSQL(const QString& sql, const QString& predvolene, const QVariantList& params) {
  if (!gGlobalnaDatabaza) return predvolene;
  return VratTextZoSQL(*gGlobalnaDatabaza, sql, predvolene, params);
}
