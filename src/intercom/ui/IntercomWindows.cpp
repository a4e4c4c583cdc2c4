/*
 * Opens the intercom and GSM windows for the rest of the program: each dialog is a local object
 * over the main window, exec blocks until it closes, and leaving the function destroys it.
 */
#include "intercom/ui/IntercomWindows.h"

#include "intercom/ModuleDDS.h"
#include "intercom/ui/frmDDSSpecialnaKomunikacia.h"
#include "intercom/ui/frmGSMOtvaranieDveri.h"
#include "intercom/ui/frmTypDDS.h"
#include "intercom/ui/frmZoznamTelefonov.h"
#include "ui/HlavneOkno.h"

void UkazGSMOtvaranieDveri() {
  frmGSMOtvaranieDveri okno(HlavneOknoAplikacie());
  okno.exec();
}

void UkazZoznamTelefonov(int sietovaAdresa) {
  frmZoznamTelefonov okno(sietovaAdresa, HlavneOknoAplikacie());
  okno.exec();
}

bool InicializujDDS() { return TotalnaInicializaciaDDS(); }

void UkazTypDDS() {
  frmTypDDS okno(HlavneOknoAplikacie());
  okno.exec();
}

void PripojOknaDDS() { NastavOknoKomunikacieDDS(&UkazDDSKomunikaciu); }
