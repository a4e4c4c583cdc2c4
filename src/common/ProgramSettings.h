#pragma once

// Settings of the program that are fixed when it is built (CMake cache
// variables), kept here so that no window carries them as literals.

#include <QString>

// The word that [MAIN] VERMO must hold (in any case) to show the button that
// empties the event log and the journal.
QString MaintenanceWord();

// The maker's web address, opened from the About window.
QString MakerUrl();

// The maker's information text in the About window.
QString MakerText();

// Version of the program: major, minor, revision.
struct ProgramVersion {
  int major, minor, revision;
};
ProgramVersion Version();
