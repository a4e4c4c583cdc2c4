#pragma once

// Compaction of the open database at every start and on request.

#include <QDateTime>
#include <QString>
#include <functional>

#include "common/StavPrace.h"

// Rewrites the open database file without the space deleted rows left, with
// the Czech sort order, and opens it again through OtvorGlobalnuDatabazu.
// Returns only with the database open again in gGlobalnaDatabaza; every
// failure the operator does not want to retry ends the program. `status`
// (may be empty) shows the progress.
void SkompaktniDatabazu(const StavPrace& status = {});

namespace db {

// Name of the compacted copy: the path, the local date and time as
// YYYYMMDDhhmmss and ".tmp".
QString NazovKompaktnejKopie(const QString& cesta, const QDateTime& kedy);

// Test seam: the move of the finished copy over the database file. Returns
// false with `*chyba` set when the move failed; an empty function restores
// the real, atomic move.
using PresunKopie = std::function<bool(const QString& kopia, const QString& cesta, QString* chyba)>;
void NastavPresunKopiePreTest(PresunKopie presun);

}  // namespace db
