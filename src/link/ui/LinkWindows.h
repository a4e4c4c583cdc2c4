#pragma once

// Windows of the device-link subsystem that the shell opens.

void UkazAlarmy();            // the alarm window, modal
void UkazUdalostiSKlucami();  // key-event viewer, modal
void UkazZurnal();            // journal viewer, modal
void UkazCommDebug();         // the bus monitor, modal
