#pragma once

// Program-wide state of the device subsystem.

#include <QString>

// Key assignments or devices have changed since the last update check of the
// devices: raised by every editor of keys, groups, assignments and devices,
// consumed by the main window's status refresh.
extern bool gZmenaPriradeniaKlucov;

// Translated names of the day sets of the time-zone window (set at start-up).
extern QString gNazovKazdyDen;
extern QString gNazovPonPia;
extern QString gNazovSobNed;
