#pragma once

#include <QString>

// The text of an attendance module: exactly 16 characters (cut or filled with
// blanks), the Slovak letters with diacritics that the module cannot show
// replaced by their plain letters; the others are left as they are.
QString OdstranDiakritiku(const QString& text);
