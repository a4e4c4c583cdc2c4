#pragma once

#include <QString>

// A text property of the open database (NAZOV_SIETE…); *ok is false when no
// database is open or it has no such property.
QString VlastnostGlobalnejDatabazy(const QString& name, bool* ok = nullptr);
