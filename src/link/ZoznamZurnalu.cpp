/*
 * Builds the journal viewer's column titles and its query, leaving the reading itself to the batch
 * reader that takes the returned DotazOdNajnovsich.
 */
#include "link/ZoznamZurnalu.h"

#include "common/Preloz.h"
#include "platform/Numeric.h"

QStringList TitulkyZurnalu() {
  return {Preloz(QStringLiteral("Dátum/čas")), Preloz(QStringLiteral("SA")), Preloz(QStringLiteral("Umiestnenie")),
          Preloz(QStringLiteral("Popis udalosti"))};
}

DotazOdNajnovsich DotazZurnalu(const QString& adresaText) {
  DotazOdNajnovsich d;
  // The left join keeps lines whose address has no device, such as 255.
  d.vyber = QStringLiteral(
      "SELECT j.datumcas, j.sietova_adresa, z.umiestnenie, j.udalost, j.rowid FROM zurnal AS j LEFT JOIN zariadenia "
      "AS z ON j.sietova_adresa = z.sietova_adresa");
  d.cas = QStringLiteral("j.datumcas");
  d.id = QStringLiteral("j.rowid");
  d.stlpecCasu = 0;
  // Indexes count from zero: j.rowid is the fifth column, so 4.
  d.stlpecId = 4;
  const QString adresa = adresaText.trimmed();
  if (!adresa.isEmpty() && platform::IsNumeric(adresa)) {
    d.podmienka = QStringLiteral("j.sietova_adresa = ?");
    d.parametre << platform::ToNumber(adresa);
  }
  return d;
}
