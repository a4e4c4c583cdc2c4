#pragma once

// The offline communication with a battery module connected directly to the
// bus port: the operator's confirmations, the wake-up and version check, its
// clock, closing time and repeated alarm, the capacity check, the read-out of
// its event recorder into the key-event log, its reprogramming when it needs
// an update or a recorder reset was asked for (mark, erase, eight zones,
// keys, mirrors), and sleep. The background polling rests from start to end.
// Failed replies ask whether to retry; No ends the run.
//
// Whatever way a run ends, a module that was woken is sent to sleep ("!")
// and the records read are stored. A module with more keys than it can hold
// is still read out; only its reprogramming is refused.

#include <QString>
#include <functional>

#include "common/StavPrace.h"

class claComm;

struct PriebehOfflineKomunikacie {
  std::function<void(const QString&)> nadpis;  // ":address-location" of the module, once known
  std::function<void(const QString&)> log;     // the step at work
  std::function<bool()> prerusene;             // the operator confirmed the interruption
  PriebehPrace kluce;                          // keys sent of all, while they go out
};

// True when the run went to its end: the module reprogrammed when it had to
// be, sent to sleep without an interruption, and the records read stored.
bool KomunikujOffline(claComm* port, int sietovaAdresa, const PriebehOfflineKomunikacie& priebeh = {});
