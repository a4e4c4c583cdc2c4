#pragma once

// Rules of the settings window: how long an owner's photo stays shown, the
// network name, the moment up to which old events are deleted, the two
// deletions, and what switching the intercom or the GSM modem off does to
// their ports.

#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/jet/Jet.h"

namespace nastavenia {

// The photo time typed in its box: 0 for a blank box, a whole number 1 to 60
// for a number that rounds (halves to even) into that range, nothing for any
// other text (the box is marked and nothing is written).
std::optional<int> CasFotkyZTextu(const QString& text);

// The stored photo time as the window shows it: the number rounded (halves
// to even) and held between 0 and 60; 0 for a missing or non-numeric value.
int CasFotkyZUlozenejHodnoty(const QString& text);

// The database's network name for the text of its box: without blanks at
// both ends, or " " (no name) when nothing is left.
QString NazovSiete(const QString& text);

// The date offered for deleting old events: midnight of the first day of the
// month three calendar months before the month of `teraz`.
QDateTime PredvolenyDatumVymazania(const QDateTime& teraz);

// The moment typed for deleting old events, in the one form the window shows
// and reads: day.month.year with an optional time of day (H:mm or H:mm:ss),
// e.g. "1.2.2026" or "1.2.2026 7:30". Nothing for any other text or an
// impossible date.
std::optional<QDateTime> CitajDatumVymazania(const QString& text);

// A moment in that same form: the date alone at midnight, otherwise the date
// and the time with seconds.
QString TextDatumuVymazania(const QDateTime& kedy);

// Deletes every alarm and adds the journal line `riadokZurnalu` (address 255)
// in one transaction of the open database. The error that made it roll back,
// or number 0 when it was committed.
jet::Error VymazAlarmy(const QString& riadokZurnalu);

// Deletes the key events and journal lines older than `kedy` (to the second;
// rows at exactly that moment stay) and adds the journal line, all in one
// transaction of the open database. The error, or number 0 when committed.
jet::Error VymazStareUdalosti(const QDateTime& kedy, const QString& riadokZurnalu);

// Intercom switched off: its port closes and [MAIN] DDS_PORT is emptied.
void ZrusPortDDS();
// GSM switched off: its port is dropped and [MAIN] GSM_PORT is emptied.
void ZrusPortGSM();
// Binds the GSM modem to the present GSM port (or to none) unless it is
// bound to it already; a rebound modem starts its work afresh.
void ZosuladModemSPortom();

}  // namespace nastavenia
