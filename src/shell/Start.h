#pragma once

#include <QString>

// Start-up of the program: the steps from the locale to the minimised start,
// run once before the message loop. Returns when the main window is shown;
// the two early exits (no database, no port name) end the program.
void StartAplikacie();

// Reads [MAIN] COMM_DEBUG_FILE_ON as a Boolean word or a number: "TRUE" and
// "FALSE" in any case, a number is true when it is not 0; other text is false.
bool CitajBoolSlovoAleboCislo(const QString& text);

// [MAIN] POSLEDNA_DATABAZA as a path below the program folder; a value that
// would lead elsewhere (an absolute path, "..") counts as empty.
QString BezpecnaRelativnaCesta(const QString& path);

// The database a start opens without the chooser: the one [MAIN]
// POSLEDNA_DATABAZA names below the program folder, else the program's own
// (its name with ".mdb").
QString CestaPoslednejDatabazy();
