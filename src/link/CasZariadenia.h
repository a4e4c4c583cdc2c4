#pragma once

// Device time: whole seconds since 2000-01-01 00:00:00 of the device's own
// clock, with the device's leap rule (every year divisible by 4, 2100
// included). Pure conversions, exact inverses from 2000-01-01 to 2100-02-28.

#include <QDateTime>
#include <QtGlobal>

using CasZariadenia = qint64;

// Month lengths in seconds, indexed 1 to 12 (index 0 unused), February at 28 days.
extern qint64 DlzkyMesiacov[13];
void InicializujDlzkyMesiacov();

// Length of month 1-12 in seconds with February at 28 days; 0 for any other number.
qint64 SekundyMesiaca(int mesiac);

// The date and time of a device time (the fields are the device's local clock).
// Negative counts give 2000-01-01 00:00:00; counts beyond the year 9999 give
// the last second of 9999.
QDateTime SekundyNaDatum(CasZariadenia sekundy);
// Device time of a date and time; dates before 2000 give a negative count.
CasZariadenia DatumNaSekundy(const QDateTime& datumCas);
// The same of a date and a time of day, for a caller that holds them apart
// (no time zone is asked).
CasZariadenia DatumNaSekundy(const QDate& datum, const QTime& cas);
