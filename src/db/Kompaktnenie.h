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
//
// Copies that an earlier compaction cut off (a program killed meanwhile)
// are removed first. The compaction is skipped, and the program runs on the
// file as it is, when the disk has less room than the copy may take (or
// fills up while it is written): the result is then false and `*vynechanie`
// (when given) holds the line for the journal. A file that is damaged or
// may not be written gets one box naming the cause, and the program ends.
bool SkompaktniDatabazu(const StavPrace& status = {}, QString* vynechanie = nullptr);

namespace db {

// Name of the compacted copy: the path, the local date and time as
// YYYYMMDDhhmmss and ".tmp".
QString NazovKompaktnejKopie(const QString& cesta, const QDateTime& kedy);

// Test seam: the move of the finished copy over the database file. Returns
// false with `*chyba` set when the move failed; an empty function restores
// the real, atomic move.
using PresunKopie = std::function<bool(const QString& kopia, const QString& cesta, QString* chyba)>;
void NastavPresunKopiePreTest(PresunKopie presun);

// The room the copy of a database of `velkost` bytes may take: the copy
// itself, the log of its indexes rebuilt in the Czech order, and a margin.
qint64 PotrebneMiestoNaKompaktnenie(qint64 velkost);

// Test seam: the free bytes of the folder (negative: unknown); an empty
// function restores the file system's own answer.
using VolneMiesto = std::function<qint64(const QString& adresar)>;
void NastavVolneMiestoPreTest(VolneMiesto volne);

}  // namespace db
