#pragma once

#include <QString>

// Windows of the device-link subsystem that the shell opens.

void UkazAlarmy();            // the alarm window, modal
void UkazUdalostiSKlucami();  // key-event viewer, modal
void UkazZurnal();            // journal viewer, modal
void UkazCommDebug();         // the bus monitor, modal

// The viewers with their address filter (txtSietovaAdresa) set first.
void UkazUdalostiSKlucami(const QString& filterAdries);
void UkazZurnal(const QString& filterAdries);
