// What the other subsystems open of the remote-opening subsystem.

#include "doors/ui/DoorWindows.h"
#include "doors/ui/frmDialkoveOtvaranieDveri.h"
#include "doors/ui/frmDialkoveOtvaranieNaPrilozenyKluc.h"
#include "doors/ui/frmDialkoveOtvorenieDveriKomunikacia.h"
#include "doors/ui/frmHlasoveVyzvy.h"
#include "keys/ui/KeyWindows.h"
#include "ui/HlavneOkno.h"

// Runs the progress window modally, so the caller gets the result only after that window has
// closed.
bool OtvoritDvere(quint8 sietovaAdresa, qint32 minuty, bool bezHlasenia) {
  return frmDialkoveOtvorenieDveriKomunikacia::OtvoritDvere(sietovaAdresa, minuty, bezHlasenia);
}

void UkazDialkoveOtvaranieDveri(bool konfiguracia) { frmDialkoveOtvaranieDveri::Ukaz(konfiguracia); }

// An empty key is passed on as it is and stands for all keys.
void UkazHlasoveVyzvy(const QString& identifikatorKluca) { frmHlasoveVyzvy::Ukaz(identifikatorKluca); }

void UkazDialkoveOtvaranieNaPrilozenyKluc() {
  frmDialkoveOtvaranieNaPrilozenyKluc okno(HlavneOknoAplikacie());
  okno.exec();
}

// Only the function's address is handed down here; no window is built or shown by this call.
void PripojOknaDveri() { NastavOknoHlasovychVyziev(&UkazHlasoveVyzvy); }
