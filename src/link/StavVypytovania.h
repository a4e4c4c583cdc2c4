#pragma once

// The state of the background polling of device records that the polling
// pause touches: the state of the polling step, the planned clock
// synchronisation, and the restart that forgets every record pointer.

#include <QDateTime>
#include <functional>

enum StavVypytovaniaKod {
  StavVypytovaniaZoznam = 0,      // build the list of devices to poll
  StavVypytovaniaDalsi = 1,       // go on to the next device
  StavVypytovaniaVyber = 2,       // wait briefly, then take the next device
  StavVypytovaniaPoziadavka = 3,  // send the next request
  StavVypytovaniaOdpoved = 4,     // collect the reply
};

extern int gStavVypytovania;

// When the next clock synchronisation of all devices is due; the zero date
// (1899-12-30) at start-up, so the first one runs as soon as polling can.
extern QDateTime gCasSynchronizacie;
QDateTime NulovyDatum();

// Forgets every record pointer (INI section IDENTIFIKATORY_ZAZNAMOV), sets the
// polling back to building its device list and runs the restart work the
// polling has registered.
void ObnovVypytovanie();

// Registers the polling's own restart work (its working record); an empty
// function removes it.
void NastavObnovuVypytovania(std::function<void()> obnova);
