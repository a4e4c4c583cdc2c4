#pragma once

#include <QString>

// Keeps a polled device's `komm_ok` in step with whether it answered; when
// the flag turns, writes the journal line and raises or ends the device's
// no-communication alarm, all in one transaction (rolled back as a whole when
// a step fails). Afterwards shows the main window's warning label as
// ExistujuZariadeniaKtoreNekomunikuju says, also when nothing turned here
// but the device register was written since the label was last shown.
void NastavStavKomunikacie(int sietovaAdresa, bool komunikuje);

// The no-communication alarm text of a device (its identity as an alarm).
QString TextAlarmuKomunikacie(int sietovaAdresa, const QString& umiestnenie);

// Some device is excluded from polling.
bool ExistujuZariadeniaSVypnutouKomunikaciou();
// Some polled device (not a battery module) did not answer when last asked.
bool ExistujuZariadeniaKtoreNekomunikuju();
