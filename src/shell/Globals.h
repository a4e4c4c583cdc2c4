#pragma once

// Program-wide variables of the start-up module.

#include <QString>
#include <memory>

class claComm;
class claAsyncModem;

// The program folder, ending in a separator.
extern QString gAdresarAplikacie;

// Port of the device bus (serial or TCP/IP tunnel); empty when the bus is
// switched off ("NOCOM").
extern std::unique_ptr<claComm> gKomunikacnyPort;
// Port of the intercom (DDS) module and of the GSM modem; empty when off or
// when the port failed to open.
extern std::unique_ptr<claComm> gDDSPort;
extern std::unique_ptr<claComm> gGSMPort;
// Driver of the GSM modem, bound to gGSMPort.
extern std::unique_ptr<claAsyncModem> gGSMModem;

// Key assignments have changed since the last update check of the devices.
extern bool gZmenaPriradeniaKlucov;

// Translated names of the day sets of the time-zone window.
extern QString gNazovKazdyDen;
extern QString gNazovPonPia;
extern QString gNazovSobNed;
