#pragma once

// Programming one device of type 1-3 over the bus, command by command: clock,
// date, closing time, repeated alarm, the capacity check against the keys
// meant for it, the update mark set, its keys erased, the eight time zones
// (when it takes zones), every key with its zone code, the mirror of what it
// now holds rewritten in one transaction (a device that took no zones is
// recorded as holding none), an attendance module's texts and button time,
// and the update mark cleared. The background polling rests from start to
// end. Failed replies ask whether to retry.
//
// Everything the device is sent (keys, codes, zones) is read once before its
// keys are erased and written to the mirror as it was sent; a failed read or
// an identifier with a bad check byte stops the run before anything is erased.

#include <QString>
#include <functional>

#include "common/StavPrace.h"

class claComm;

struct PriebehAktualizacieZamku {
  std::function<void(const QString&)> nadpis;  // ":address-location" of the device, once known
  std::function<void(const QString&)> log;     // the step at work
  std::function<bool()> prerusene;             // the operator confirmed the interruption
  PriebehPrace kluce;                          // keys sent of all, while they go out
};

// True when every step completed.
bool AktualizujZamokOnline(claComm* port, int sietovaAdresa, const PriebehAktualizacieZamku& priebeh = {});
