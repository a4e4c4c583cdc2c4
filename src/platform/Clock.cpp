#include "platform/Clock.h"

#include <QElapsedTimer>

namespace platform {
namespace {

class SystemClock final : public Clock {
 public:
  SystemClock() { timer_.start(); }
  QDateTime now() const override { return QDateTime::currentDateTime(); }
  qint64 elapsedMs() const override { return timer_.elapsed(); }

 private:
  QElapsedTimer timer_;
};

SystemClock& systemClock() {
  static SystemClock c;
  return c;
}
Clock* gCurrent = nullptr;

}  // namespace

Clock& clock() { return gCurrent ? *gCurrent : systemClock(); }
void SetClock(Clock* c) { gCurrent = c; }

}  // namespace platform
