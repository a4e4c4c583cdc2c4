#pragma once

// What the shell opens and asks of the device subsystem.

// Device list, modal.
void UkazZoznamZariadeni();
// Programming of the devices that need an update, modal.
void UkazAktualizaciuDBKlucovZariadeni();
// Compares every polled device (battery modules only when asked) with what it
// holds, marks the devices that differ; true when any needs an update.
bool ZistiCiTrebaAktualizovatKluceNaNiektorychZariadeniach(bool vrataneBateriovychModulov);
