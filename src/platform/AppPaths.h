#pragma once

#include <QString>

namespace platform {

// The program folder: the executable's folder, unless the environment variable
// KALVORT_HOME names another one (tests and packaging), or a test has set it.
// Returned without a trailing separator.
QString ProgramFolder();

// The executable's name without extension ("kalvort"): the INI file and the
// default database are named after it.
QString ExecutableName();

// A file or folder name joined to the program folder.
QString ProgramFile(const QString& name);

// Overrides for tests; an empty text restores the default.
void SetProgramFolder(const QString& folder);
void SetExecutableName(const QString& name);

}  // namespace platform
