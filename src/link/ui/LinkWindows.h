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

// The key-event viewer with its key filter (txtIdentifikatorKluca: events whose
// identifier begins with it) and address filter (txtSietovaAdresa) set first.
void UkazUdalostiSKlucami(const QString& filterKluca, const QString& filterAdries);
