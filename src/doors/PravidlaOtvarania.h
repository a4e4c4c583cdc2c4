#pragma once

// The rules by which a key applied at any device opens a door
// (`dialkove_ovladanie_vyvolane_prilozenym_klucom`); the online processing of
// the device link carries them out.

#include <QString>
#include <optional>

#include "platform/jet/Jet.h"

// The query of the rules' grid: number, key, address and notes, ordered by
// the address.
QString DotazPravidielOtvarania();

// The address typed for a rule, rounded half to even, when it is numeric and
// lies in 0-254.
std::optional<int> AdresaPravidla(const QString& text);

// The owner's name and serial number of the key, for a rule's default notes;
// empty when the key is not registered.
QString PoznamkyKluca(const QString& identifikatorKluca);

// Adds a rule numbered one above the largest present (1 for the first) in one
// transaction; its number, or the error after a rollback.
struct VysledokPravidla {
  int id = 0;
  std::optional<jet::Error> chyba;
};
VysledokPravidla PridajPravidloOtvarania(jet::Database& db, const QString& identifikatorKluca, int sietovaAdresa,
                                         const QString& poznamky);

// Deletes the rule in one transaction; the error after a rollback.
std::optional<jet::Error> VymazPravidloOtvarania(jet::Database& db, int id);
