#pragma once

#include "platform/jet/Jet.h"

// The operator's confirmation of the alarms shown: active alarms become
// confirmed, alarms that ended before confirmation and alarms whose
// confirmation removes them go, and the journal says so. One transaction:
// when a step fails nothing changes, so an unconfirmed alarm is never lost.
// True when the confirmation was stored; else the failure in `chyba`.
bool PotvrdAlarmy(jet::Error* chyba = nullptr);
