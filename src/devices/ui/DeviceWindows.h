#pragma once

// What the shell opens and asks of the device subsystem, and the device
// windows not built yet.

#include <QtGlobal>

// Device list, modal.
void UkazZoznamZariadeni();
// Programming of the devices that need an update, modal.
void UkazAktualizaciuDBKlucovZariadeni();
// Offline communication with a battery module; true when it succeeded. (The
// online programming of one lock has its own AktualizovatZamok, in
// frmAktualizaciaZamku.h.)
namespace frmOfflineKomunikacia {
bool AktualizovatZamok(quint8 sietovaAdresa);
}
// Export of the device list with the keys each device holds.
void ExportujZoznamZariadeni();
