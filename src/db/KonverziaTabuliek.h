#pragma once

// The chain of table-version upgrades that brings an older database to the
// current layout, and its driver.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace jet {
class Database;
}

// One step of the chain. It runs on the database being opened when its
// TABLES_VERSION reads exactly `zVerzie`. A step changes the database as one
// unit, writes `naVerziu` into TABLES_VERSION as part of that unit and
// returns true; when it fails it has shown its own message, reported the
// error through NastavChybuDatabazy, left the database as it was and returns
// false. A row without a step function is passed over.
struct KrokKonverzie {
  QString zVerzie;
  QString naVerziu;
  QString nazov;
  std::function<bool(jet::Database&)> krok;
};

// The chain in the fixed order in which the driver tries it.
const std::vector<KrokKonverzie>& RetazecKonverzii();

// Runs the chain on `db`: every row whose source version equals the version
// read afresh is run; a failing step ends the run at once. True exactly when
// TABLES_VERSION reads the current version at the end.
bool KonvertujDatabazu(jet::Database& db);

namespace db {
// The program's step function named `nazov` ("KonvertujNaVerziu2_1" ...), or
// an empty function for an unknown name.
std::function<bool(jet::Database&)> FunkciaKrokuKonverzie(const QString& nazov);

// Test seam: the driver runs this chain instead of the program's own; an
// empty optional restores the program's chain.
void NastavRetazecKonverziiPreTest(std::optional<std::vector<KrokKonverzie>> retazec);
}  // namespace db
