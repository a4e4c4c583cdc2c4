#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/jet/Jet.h"

// The program's open database: one exclusive connection held from start-up to
// shutdown (empty while the file is closed, e.g. during compaction), and the
// path of the database file that was last asked to be opened.
extern std::unique_ptr<jet::Database> gGlobalnaDatabaza;
extern QString gCestaGlobalnejDatabazy;

// A property of the open database, nothing when it has none; false when it
// cannot be read to tell.
bool CitajVlastnostDatabazy(const QString& nazov, std::optional<QString>* hodnota);
