#pragma once

#include <QString>

// Adds one line to the journal (`zurnal`): now, the address (255 for the
// whole system), the text without blanks at both ends, cut to the field's
// size; sets gZmenaZurnalu. A failing insert adds nothing and is not
// reported; a caller inside its own transaction sees it in the database's
// error state (and may roll back).
void ZapisDoZurnalu(const QString& text, int sietovaAdresa);

// Same, returning whether the row was written (for callers that commit or
// roll back the line together with their own change).
bool ZapisDoZurnaluSVysledkom(const QString& text, int sietovaAdresa);

// The journal has changed since the journal viewer last looked.
extern bool gZmenaZurnalu;
