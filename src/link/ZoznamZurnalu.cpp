#include "link/ZoznamZurnalu.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "platform/Numeric.h"

QStringList TitulkyZurnalu() {
  return {Preloz(QStringLiteral("Dátum/čas")), Preloz(QStringLiteral("SA")), Preloz(QStringLiteral("Umiestnenie")),
          Preloz(QStringLiteral("Popis udalosti"))};
}

std::unique_ptr<jet::Recordset> OtvorZurnal(const QString& adresaText) {
  if (!gGlobalnaDatabaza) return nullptr;
  QString sql = QStringLiteral(
      "SELECT j.datumcas, j.sietova_adresa, z.umiestnenie, j.udalost FROM zurnal AS j LEFT JOIN zariadenia AS z ON "
      "j.sietova_adresa = z.sietova_adresa");
  QVariantList parametre;
  const QString adresa = adresaText.trimmed();
  if (!adresa.isEmpty() && platform::IsNumeric(adresa)) {
    sql += QStringLiteral(" WHERE j.sietova_adresa = ?");
    parametre << platform::ToNumber(adresa);
  }
  sql += QStringLiteral(" ORDER BY j.datumcas DESC");
  return gGlobalnaDatabaza->OpenRecordset(sql, parametre, jet::RecordsetType::ForwardOnly);
}
