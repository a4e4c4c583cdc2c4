#pragma once

// Long-term voting: over days or weeks owners with the voting right answer
// option A (event code 10) or B (code 11) at chosen network locks, and the
// events are logged like any other. The evaluation takes, for every voter,
// the last answer given in a period at those locks and writes the counts and
// the answers to dlhodobe_hlasovanie_vysledok.txt in the program folder.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "common/VystupnySubor.h"

struct ObdobieHlasovania {
  QDateTime od, doKedy;
};
// The whole previous calendar month: its first day at 0:00:00 to its last
// second.
ObdobieHlasovania PredvoleneObdobieHlasovania(const QDate& dnes);
// The network locks (device type 1) as "address-location", by address.
QStringList ZaznamySietovychZamkov();
QString CestaVysledkuDlhodobehoHlasovania();
// Evaluates the period at the locks of the marked entries and writes the
// result file whole, replacing the previous one; on a failure of the query
// or of the disk the old file stays and the failure is returned.
ChybaSuboru VyhodnotDlhodobeHlasovanie(const QDateTime& od, const QDateTime& doKedy, const QStringList& zamky);
