#include "intercom/IntercomServices.h"

std::unique_ptr<claComm> gDDSPort;
std::unique_ptr<claComm> gGSMPort;
std::unique_ptr<claAsyncModem> gGSMModem;

// The intercom and GSM subsystem is not built yet: the module counts as
// ready and the timers do nothing.
bool PripojDDSPriSpusteni() { return true; }
void OdpojDDSPriUkonceni() {}
void ObsluzKomunikaciuDDS() {}
void ObsluzGSM(const StavPrace&) {}

void claAsyncModem::Inicializacia(claComm* port, CVexIni* ini, const QString& sekcia) {
  port_ = port;
  ini_ = ini;
  sekcia_ = sekcia;
  if (port_) {
    port_->setDtrControl(1);
    port_->setRtsControl(1);
  }
}
