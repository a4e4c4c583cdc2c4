#pragma once

#include <QString>

// The program folder, ending in a separator: where the INI file, the default
// database, the dictionary and the EXPORT folder live. Set by start-up.
extern QString gAdresarAplikacie;
