#pragma once

// Windows of the device-link subsystem that other subsystems open, each
// modally.

#include <QString>

void UkazAlarmy();            // the alarm window
void UkazUdalostiSKlucami();  // key-event viewer without filters
// The key-event viewer with its address and key filters set (empty: none).
void UkazUdalostiSKlucamiSFiltrom(const QString& sietovaAdresa, const QString& identifikatorKluca);
void UkazZurnal();  // journal viewer, the whole journal
// The journal viewer limited to one device's address.
void UkazZurnalZariadenia(const QString& sietovaAdresa);
void UkazCommDebug();  // the bus monitor
