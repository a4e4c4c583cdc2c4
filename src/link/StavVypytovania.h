#pragma once

// The state of the background polling of device records that the polling
// pause touches: the state of the polling step, the planned clock
// synchronisation, and the restart that forgets every record pointer.

#include <QDateTime>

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

// Forgets every record pointer (INI section IDENTIFIKATORY_ZAZNAMOV) and sets
// the polling back to building its device list. The polling's working record
// stays: a step interrupted by the restart (a door opened by the record it
// handles) still stores its device's next pointer and goes on reading it.
// False when the kept pointers could not be made safe first (the log's flush
// or their write refused): what was read since the last write may then not
// be on the disk.
bool ObnovVypytovanie();
