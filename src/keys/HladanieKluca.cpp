/*
 * Runs one parameterised query against the key register and turns the first row into display text.
 * An empty identifier or an absent database returns the default result, with no text and najdeny
 * false. A row sets najdeny even when it carries no owner data, so callers should test the flag
 * and not the text.
 */
#include "keys/HladanieKluca.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "platform/Numeric.h"
#include "platform/jet/Jet.h"

namespace {}  // namespace

VysledokHladaniaKluca HladajKluc(const QString& textIdentifikatora) {
  VysledokHladaniaKluca v;
  const QString id = textIdentifikatora.trimmed();
  if (id.isEmpty() || !gGlobalnaDatabaza) return v;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT meno_majitela, poradove_cislo_pre_rovnake_meno, poschodie, cislo_bytu "
                     "FROM zoznam_klucov WHERE identifikator_kluca = ?"),
      {id}, jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) {
    v.text = Preloz(QStringLiteral("Žiaľ, tento kľúč~!csa nenachádza v databáze"));
    return v;
  }
  v.najdeny = true;
  // Skips empty values, so v.text stays empty when no column holds anything, which the last check
  // relies on.
  const auto riadok = [&v](const char* popis, const QString& hodnota) {
    if (!hodnota.isEmpty())
      v.text += Preloz(QString::fromUtf8(popis)) + QStringLiteral(": ") + hodnota + QStringLiteral("\r\n");
  };
  riadok("Meno", Orezany(rs->Fields(0)));
  const QVariant poradove = rs->Fields(1);
  // A null or non-numeric serial number is left out like an empty value.
  if (!poradove.isNull() && platform::IsNumeric(poradove)) riadok("Poradové číslo", Orezany(poradove));
  riadok("Poschodie", Orezany(rs->Fields(2)));
  riadok("Č.bytu", Orezany(rs->Fields(3)));
  if (v.text.trimmed().isEmpty())
    v.text = Preloz(QStringLiteral("Tento kľúč nie je priradený~!cku konkrétnemu užívateľovi"));
  return v;
}
