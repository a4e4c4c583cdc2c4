#pragma once

// Windows and requests of the device-link subsystem that the shell uses.

// Request to show the alarm window, taken by the main window's alarm timer.
extern bool gZobrazitAlarmy;

void UkazAlarmy();             // the alarm window, modal
bool JeOknoAlarmovNacitane();  // the alarm window is open
void ObnovOknoAlarmov();       // refills the open alarm window's list

void UkazUdalostiSKlucami();  // key-event viewer, modal
void UkazZurnal();            // journal viewer, modal

// When a key-event viewer is loaded (object name "frmUdalostiSKlucami") and
// its check box chkAutomatickaAktualizacia is checked, runs its invokable
// Form_Load again; the first viewer found decides. Opens nothing.
void ObnovUdalostiSKlucamiAkJeAutomaticka();
