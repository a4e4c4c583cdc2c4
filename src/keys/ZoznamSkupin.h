#pragma once

// The rules of the owner group list: its query, the member count of a group,
// and the rename and deletion of a group, which rewrite or remove the name in
// every table that holds it, in one transaction. A group is known by its name
// alone; the database compares names without regard to letter case.

#include <QString>
#include <optional>

#include "platform/jet/Jet.h"

// All group names, ascending.
QString DotazZoznamuSkupin();

// The number of keys that belong to the group (0 when it cannot be read).
int PocetKlucovVSkupine(const QString& nazovSkupiny);
// "Počet kľúčov v skupine: n", translated.
QString TextPoctuKlucovVSkupine(int pocet);

// The rename of one group in the database: the group row, its memberships and
// its device rows take the new name, and the patrol group property
// (SKUPINA_OBCHODZKAROV) follows when it held the old name with exactly the
// same letter case. A name that another group already uses is refused, so that
// no name is ever held twice; a change of letter case alone is carried out.
// Anything that failed is rolled back.
struct PremenovanieSkupiny {
  enum class Vysledok { Premenovana, NazovExistuje, Chyba } vysledok = Vysledok::Chyba;
  jet::Error chyba;  // with Chyba: what failed
};
PremenovanieSkupiny PremenujSkupinuVDatabaze(const QString& stary, const QString& novy);

// The rename as the list runs it: asks for the new name (offering the old one)
// until it is carried out or left (an empty answer, a cancelled box, the old
// name unchanged). A refused or failed rename is reported and asked again with
// the answer given. Returns the new name when the group was renamed. The
// assignments stay the same, so gZmenaPriradeniaKlucov is not raised.
std::optional<QString> PremenujSkupinu(const QString& stary);

// Deletes the group after asking: its row, its memberships and its device rows
// in one transaction (its keys and the patrol group property stay). A failure
// is rolled back and reported; a deletion raises gZmenaPriradeniaKlucov.
// True when deleted.
bool VymazSkupinu(const QString& nazovSkupiny);
