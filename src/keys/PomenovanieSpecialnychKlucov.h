#pragma once

// The names of the special keys: the pseudo-identifiers under which the
// devices report a forced entry and a door that was not shut. Each has a row
// in the key register, whose owner name is the name shown for its events.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The identifiers of the special keys, in the order the window lists them.
const QStringList& SpecialneKluce();

// The stored name of a special key without blanks around it; empty when its
// row is missing.
QString NazovSpecialnehoKluca(const QString& identifikator);

struct OznacenieKluca {
  QString identifikator;
  QString nazov;  // as typed
};

// Saves all names in one transaction, in order: an empty (or blank) name, or a
// name that cannot be written, rolls everything back, calls `fokus` with the
// index of that name and reports it with the identifier. A special key whose
// row is missing gets its row back with the name, as the database's default
// records have it. True when all were saved.
bool UlozNazvySpecialnychKlucov(const std::vector<OznacenieKluca>& nazvy, const std::function<void(int index)>& fokus);
