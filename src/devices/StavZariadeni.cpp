/*
 * Holds the device subsystem's shared change flag and day-set names.
 */
#include "devices/StavZariadeni.h"

bool gZmenaPriradeniaKlucov = false;
QString gNazovKazdyDen;
QString gNazovPonPia;
QString gNazovSobNed;
