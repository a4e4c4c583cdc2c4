#pragma once

// What the monitoring window shows of one key event in the zones that watch
// it: a few lines of text and how long the owner's photo stays.

#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/jet/Jet.h"

// The event's lines, each ending in CR LF: the date and time (general date
// format), "vstup"/"výstup" for the codes 1/2, the device's location when it
// has a row with one, then for a key with a row in zoznam_klucov its owner's
// name (the identifier when the name is empty), "Poschodie:" and "Číslo
// bytu:" with the floor and flat when they are filled. A lookup that fails
// leaves its lines out.
QString TextUdalosti(jet::Database& db, int adresa, const QDateTime& datumCas, const QString& identifikatorKluca,
                     int smer);

// How long a shown photo stays, from [MAIN] CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI:
// whole seconds (rounded half to even), 0 for a missing, non-numeric or
// negative value (0: until the zone's next event); nothing for a value the
// deadline cannot take (over 32767 s), which leaves the photo's deadline as
// it was.
std::optional<int> CasZobrazeniaObrazku();
