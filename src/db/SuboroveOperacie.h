#pragma once

// File operations of the database lifecycle that must not lose the file:
// moves that are atomic and durable on the same file system.

#include <QString>

namespace db {

// Moves `z` to `na` only when nothing exists at `na`; atomic. On failure
// `*chyba` describes why and both names are as they were.
bool PresunBezNahradenia(const QString& z, const QString& na, QString* chyba);

// Moves `z` over `na` in one step, replacing what was there: at every moment
// `na` names either the old or the new file. The move is flushed to disk.
bool PresunSNahradenim(const QString& z, const QString& na, QString* chyba);

// The file a path names in the end: the target of a symbolic link (of a
// chain of them), or the path itself.
QString KonecnyCiel(const QString& cesta);

// Gives `kopia` the access mode of `vzor`, and its owner and group where the
// program may (root, or a group it belongs to); false when the mode could
// not be set.
bool PrenesPravaSuboru(const QString& vzor, const QString& kopia);

// Deletes a file when it exists; true when no file of that name is left.
bool ZmazSubor(const QString& cesta, QString* chyba = nullptr);

// Deletes a database file that is not in use together with the log and
// journal files the engine may have left beside it, so that a new file made
// under the same name never picks up a stale log.
void ZmazDatabazovySubor(const QString& cesta);

}  // namespace db
