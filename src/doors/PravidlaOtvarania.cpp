/*
 * Reads and changes the stored rules that tie a key to the door it opens. Both changes run in a
 * transaction and hand back an error or nothing. Adding a rule does not repeat the address check,
 * so typed input has to pass through it beforehand.
 */
#include "doors/PravidlaOtvarania.h"

#include "common/QueryHelpers.h"
#include "doors/Transakcia.h"
#include "platform/Numeric.h"

using doors::VTransakcii;

QString DotazPravidielOtvarania() {
  return QStringLiteral(
      "SELECT id, identifikator_kluca, sietova_adresa_na_otvorenie, poznamky FROM "
      "dialkove_ovladanie_vyvolane_prilozenym_klucom ORDER BY sietova_adresa_na_otvorenie");
}

std::optional<int> AdresaPravidla(const QString& text) {
  if (!platform::IsNumeric(text)) return std::nullopt;
  const double adresa = platform::ToNumber(text);
  // The range is tested before rounding: 253.5 becomes 254, whereas 254.2 is refused although it
  // would round to 254.
  if (adresa < 0 || adresa > 254) return std::nullopt;
  return static_cast<int>(platform::RoundHalfEven(adresa));
}

QString PoznamkyKluca(const QString& identifikatorKluca) {
  return VratTextZoSQL(QStringLiteral("SELECT meno_majitela & ' ' & poradove_cislo_pre_rovnake_meno FROM "
                                      "zoznam_klucov WHERE identifikator_kluca = ?"),
                       QString(), {identifikatorKluca});
}

VysledokPravidla PridajPravidloOtvarania(jet::Database& db, const QString& identifikatorKluca, int sietovaAdresa,
                                         const QString& poznamky) {
  VysledokPravidla v;
  // With 7 as the largest number the new rule gets 8.
  v.id = VratTextZoSQL(db, QStringLiteral("SELECT MAX(id) FROM dialkove_ovladanie_vyvolane_prilozenym_klucom"),
                       QStringLiteral("0"))
             .toInt() +
         1;
  v.chyba = VTransakcii(db, [&] {
    return db.Execute(QStringLiteral("INSERT INTO dialkove_ovladanie_vyvolane_prilozenym_klucom (id, "
                                     "identifikator_kluca, sietova_adresa_na_otvorenie, poznamky) VALUES (?, ?, ?, ?)"),
                      {v.id, identifikatorKluca, sietovaAdresa, poznamky});
  });
  // The number was computed before the insert, so it is cleared to keep a failed add from naming a
  // rule that does not exist.
  if (v.chyba) v.id = 0;
  return v;
}

std::optional<jet::Error> VymazPravidloOtvarania(jet::Database& db, int id) {
  return VTransakcii(db, [&] {
    return db.Execute(QStringLiteral("DELETE FROM dialkove_ovladanie_vyvolane_prilozenym_klucom WHERE id = ?"), {id});
  });
}
