#pragma once

// INI files with the semantics the program's settings have always had:
// section and key names match without regard to case, values are trimmed,
// a value in matching quotes loses them, other lines and their order are
// kept, sections and keys are created on write. Files are Windows-1250 text
// with CRLF line ends. Nothing is cached: every call reads the file.

#include <QString>

namespace platform {

// Reads a value; `defaultValue` when the file, section or key is missing.
// At most bufferSize - 1 characters come back, as from a fixed buffer.
QString GetProfileString(const QString& file, const QString& section, const QString& key,
                         const QString& defaultValue = {}, int bufferSize = 255);

// Creates the file, section and key when missing; replaces an existing value.
// The file is replaced whole (temporary file and rename), never half-written.
// Returns false when the file could not be written; it is then unchanged.
bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value);

// Removes one key / a section with all its keys; a missing one is no error.
bool DeleteProfileKey(const QString& file, const QString& section, const QString& key);
bool DeleteProfileSection(const QString& file, const QString& section);

}  // namespace platform
