/*
 * Supplies the time through one replaceable clock: callers reach the installed clock, or a system
 * clock created on first use. SetClock keeps only the pointer, so an installed clock must outlive
 * its use.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <ctime>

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

QString Clock::bootId() const {
  // Read once, as the value can't change while the process runs.
  static const QString id = [] {
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
  }();
  return id;
}

qint64 Clock::sinceBootMs() const {
  timespec t{};
  if (clock_gettime(CLOCK_BOOTTIME, &t) != 0) return -1;
  // 12 s and 345678901 ns give 12345; the fraction is cut, not rounded.
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

Clock& clock() { return gCurrent ? *gCurrent : systemClock(); }
void SetClock(Clock* c) { gCurrent = c; }

void PinLocalTimeZone() {
  if (qEnvironmentVariableIsSet("TZ")) return;
  const QString ciel = QFileInfo(QStringLiteral("/etc/localtime")).symLinkTarget();
  const qsizetype i = ciel.indexOf(QLatin1String("/zoneinfo/"));
  if (i < 0) return;
  // Skips the 10 characters of "/zoneinfo/": "/usr/share/zoneinfo/Europe/Bratislava" gives
  // "Europe/Bratislava".
  const QString zona = ciel.mid(i + 10);
  if (zona.isEmpty() || zona.startsWith(QLatin1Char('/')) || zona.contains(QLatin1String(".."))) return;
  qputenv("TZ", QByteArray(":") + zona.toLocal8Bit());
  tzset();
}

}  // namespace platform
