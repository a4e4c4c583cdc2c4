#pragma once

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

namespace platform {

// The one source of time for every rule: midnight rules, time sync, timeouts.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;     // local wall-clock time
  virtual qint64 elapsedMs() const = 0;  // monotonic milliseconds, for timeouts
  // The machine's boot this run belongs to (empty when unknown) and the
  // milliseconds since it began, suspended time included: unlike
  // elapsedMs(), a stamp of both compares across the program's restarts
  // within one boot, whatever the wall clock did meanwhile.
  virtual QString bootId() const;
  virtual qint64 sinceBootMs() const;
};

// The clock in use (the system clock unless a test installed its own).
Clock& clock();
void SetClock(Clock* clock);  // nullptr restores the system clock

inline QDateTime Now() { return clock().now(); }
inline QDate Today() { return clock().now().date(); }
inline qint64 ElapsedMs() { return clock().elapsedMs(); }
inline QString BootId() { return clock().bootId(); }
inline qint64 SinceBootMs() { return clock().sinceBootMs(); }

// Local-time conversions (the time of every stored event) look at the
// system's zone file on each call while TZ is unset. Called first thing in
// main: TZ is set to the zone /etc/localtime links to, so that the file is
// read once. A zone changed while the program runs is then followed from its
// next start (the changes of summer time are in the file and always are).
// Nothing changes when TZ is set or /etc/localtime names no zone.
void PinLocalTimeZone();

}  // namespace platform
