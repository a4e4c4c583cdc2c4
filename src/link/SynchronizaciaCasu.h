#pragma once

// Setting the clocks of the polled devices to the server's local time: the
// time command, and after an exact "OK" the date command, to every device
// whose polling is on and that is not a battery module, in ascending address
// order. Battery modules get their clock during offline communication.

#include <QString>
#include <functional>

class claComm;

struct PriebehSynchronizacie {
  std::function<void(const QString&)> nadpis;  // "title:address-location" of the device at work
  std::function<void(const QString&)> log;     // the step at work
  std::function<bool()> prerusene;             // the operator asked to stop
};

// The run itself (without the polling pause; the window holds it).
void SynchronizujCasZariadeni(claComm* port, const QString& titul, const PriebehSynchronizacie& priebeh);
