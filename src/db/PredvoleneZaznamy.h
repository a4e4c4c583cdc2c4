#pragma once

// The rows every database must hold because other parts of the program look
// them up without ever creating them.

namespace jet {
class Database;
}

// Inserts each default row that is missing into the open database
// (gGlobalnaDatabaza): the three pseudo-keys, the four device types and the
// names of the event codes 10, 11, 50, 51 and 52 of every device. Existing
// rows are left as they are; a failing lookup or insert skips that row and
// nothing is reported. Run after every open and after a device is saved.
void DoplnPredvoleneZaznamy();
void DoplnPredvoleneZaznamy(jet::Database& db);
