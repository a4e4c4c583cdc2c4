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
};

// The clock in use (the system clock unless a test installed its own).
Clock& clock();
void SetClock(Clock* clock);  // nullptr restores the system clock

inline QDateTime Now() { return clock().now(); }
inline QDate Today() { return clock().now().date(); }
inline qint64 ElapsedMs() { return clock().elapsedMs(); }

}  // namespace platform
