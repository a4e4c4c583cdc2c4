/*
 * Defines the shared pointers; gGSMModem, declared last, is destroyed before its port.
 */
#include "intercom/IntercomServices.h"

std::unique_ptr<claComm> gDDSPort;
std::unique_ptr<claComm> gGSMPort;
std::unique_ptr<claAsyncModem> gGSMModem;
