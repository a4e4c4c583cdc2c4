#include "intercom/IntercomServices.h"

// The intercom and GSM subsystem is not built yet: the module counts as
// ready, the timers do nothing and its windows open nothing.
bool PripojDDSPriSpusteni() { return true; }
void OdpojDDSPriUkonceni() {}
void ObsluzKomunikaciuDDS() {}
void ObsluzGSM(QLabel*) {}
void UkazZoznamTelefonov(int) {}
void UkazGSMOtvaranieDveri() {}

void claAsyncModem::Inicializacia(claComm* port, CVexIni* ini, const QString& sekcia) {
  port_ = port;
  ini_ = ini;
  sekcia_ = sekcia;
}
