/*
 * Defines the start-up module's shared objects; declared after gGSMPort, gGSMModem is destroyed
 * before it at exit.
 */
#include "shell/Globals.h"

#include "intercom/IntercomServices.h"
#include "link/claComm.h"

QString gAdresarAplikacie;
std::unique_ptr<claComm> gKomunikacnyPort;
std::unique_ptr<claComm> gDDSPort;
std::unique_ptr<claComm> gGSMPort;
std::unique_ptr<claAsyncModem> gGSMModem;
bool gZmenaPriradeniaKlucov = false;
QString gNazovKazdyDen;
QString gNazovPonPia;
QString gNazovSobNed;
