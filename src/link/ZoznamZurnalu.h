#pragma once

// The journal viewer's listing: every journal line with the location of its
// device, newest first (lines of the same second newest written first),
// optionally of one address only.

#include <QString>
#include <QStringList>

#include "common/CitacOdNajnovsich.h"

// The four titles: date and time, address, location, the line's text.
QStringList TitulkyZurnalu();

// The listing, read in batches (its fifth column is the line's row id). The
// address text limits it to one address when it reads as a number (compared
// as that number, so a fraction or a number beyond 0-255 matches nothing);
// any other text lists everything.
DotazOdNajnovsich DotazZurnalu(const QString& adresaText);
