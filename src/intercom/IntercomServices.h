#pragma once

// What the shell asks of the intercom (DDS) and GSM subsystem.

#include <QString>
#include <memory>

#include "common/StavPrace.h"
#include "intercom/claAsyncModem.h"
#include "link/claComm.h"

// Port of the intercom (DDS) module and of the GSM modem; empty when off or
// when the port failed to open.
extern std::unique_ptr<claComm> gDDSPort;
extern std::unique_ptr<claComm> gGSMPort;
// Driver of the GSM modem, bound to gGSMPort.
extern std::unique_ptr<claAsyncModem> gGSMModem;

// The intercom link (intercom/ModuleDDS.h):
// Brings the intercom module online at start-up where its type ([MAIN]
// TYP_DDS) needs it, and keeps that type for the shutdown; true when it is
// ready (false: the caller closes the port).
bool PripojDDSPriSpusteni();
// Takes a type-2 module offline at shutdown, so that it records by itself.
bool OdpojDDSPriUkonceni();
// One tick of the intercom link (the main window's 1 ms timer).
void ObsluzKomunikaciuDDS();
// One tick of the GSM modem supervision and caller handling
// (intercom/OtvaranieCezGSM.h); `lblGSMLog` shows the step of the modem
// check, a PIN the SIM has not accepted, and the owner of a call being
// handled.
void ObsluzGSM(const StavPrace& lblGSMLog);
