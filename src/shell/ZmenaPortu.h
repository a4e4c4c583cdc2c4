#pragma once

// Moving one of the program's serial links (device bus, intercom, GSM modem)
// to another port. The operator is asked for a name until a port opens under
// it or the question is left empty; only a port that opened replaces the old
// one, which stays open and in use until then.

#include <QString>

#include "link/Linka.h"

// Asks for the new port name (offering the stored one), opens it with the
// link's line settings and, once open, stores the name in the link's INI key
// and puts the port in place of the old one:
// - bus: "NOCOM" (any case) switches the bus off; DTR, RTS and the raw
//   traffic log from [MAIN] COMM_DEBUG_FILE_ON; the journal line
//   "<port> <speed>bps DebugFileOn=<True|False>" or "PORT=<name>";
// - intercom: DTR and RTS on (the caller then initialises the module);
// - GSM modem: a new modem object bound to the port.
// False when nothing changed: an empty answer, or the current port's own name.
bool ZmenPort(Linka linka);
