#pragma once

// What the shell opens of the device subsystem.

// Device list, modal.
void UkazZoznamZariadeni();
// Programming of the devices that need an update, modal.
void UkazAktualizaciuDBKlucovZariadeni();
