#include "intercom/IntercomServices.h"

std::unique_ptr<claComm> gDDSPort;
std::unique_ptr<claComm> gGSMPort;
std::unique_ptr<claAsyncModem> gGSMModem;

// The GSM modem's supervision is not built yet: its timer does nothing.
void ObsluzGSM(const StavPrace&) {}
