#pragma once

// Opening, creating and checking the program's database file.
//
// The open database is gGlobalnaDatabaza and the path last asked for is
// gCestaGlobalnejDatabazy (db/GlobalnaDatabaza.h).

#include <QString>

#include "common/GlobalnaDatabaza.h"
#include "common/StavPrace.h"
#include "platform/jet/Jet.h"

// The one entry into a database file: remembers the path, offers to create a
// missing file, opens it exclusively with the table-version check (and the
// offer to upgrade) and inserts the default records. True when the database
// at `cesta` is the open database gGlobalnaDatabaza at the current table
// version. `status` (may be empty) shows what is being done.
bool OtvorGlobalnuDatabazu(const QString& cesta, const StavPrace& status = {});

// Creates a new database file at `cesta` with the complete layout and the
// table-version property; the file is left closed. On failure it reports
// the error itself and leaves no file behind.
bool VytvorGlobalnuDatabazu(const QString& cesta, const StavPrace& status = {});

// Opens gCestaGlobalnejDatabazy exclusively, checks its table version
// (offering the upgrade) and completes its properties. Only a database that
// passes all of that becomes gGlobalnaDatabaza; on failure the connection
// opened here is closed again and gGlobalnaDatabaza keeps what it held,
// except when it held this same file: that connection is given up before the
// open, which its exclusive lock would refuse otherwise.
bool OtvorAOverDatabazu();

// The last failure the storage procedures met (number 0 when none), for the
// callers that add the error description to their own messages. Cleared at
// the start of OtvorGlobalnuDatabazu.
const jet::Error& PoslednaChybaDatabazy();
void NastavChybuDatabazy(const jet::Error& chyba);
void NastavChybuDatabazy(int cislo, const QString& popis);
void VymazChybuDatabazy();
