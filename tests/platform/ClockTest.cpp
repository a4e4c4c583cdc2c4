#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <ctime>

#include "platform/Clock.h"

namespace {

// TZ names the zone /etc/localtime links to, local times convert as before,
// and a TZ the user set stays as it is.
TEST(PinLocalTimeZone, NamesTheSystemsZoneAndLeavesASetTzAlone) {
  const bool bolo = qEnvironmentVariableIsSet("TZ");
  const QByteArray predtym = qgetenv("TZ");
  qunsetenv("TZ");
  tzset();
  const QDateTime leto(QDate(2026, 7, 1), QTime(12, 0));
  const QDateTime zima(QDate(2026, 1, 15), QTime(12, 0));
  const int posunLeto = leto.offsetFromUtc();
  const int posunZima = zima.offsetFromUtc();

  platform::PinLocalTimeZone();
  const QString ciel = QFileInfo(QStringLiteral("/etc/localtime")).symLinkTarget();
  const qsizetype i = ciel.indexOf(QLatin1String("/zoneinfo/"));
  if (i >= 0)
    EXPECT_EQ(qgetenv("TZ"), ":" + ciel.mid(i + 10).toLocal8Bit());
  else
    EXPECT_FALSE(qEnvironmentVariableIsSet("TZ"));
  EXPECT_EQ(QDateTime(leto.date(), leto.time()).offsetFromUtc(), posunLeto);
  EXPECT_EQ(QDateTime(zima.date(), zima.time()).offsetFromUtc(), posunZima);

  qputenv("TZ", "Europe/Bratislava");
  platform::PinLocalTimeZone();
  EXPECT_EQ(qgetenv("TZ"), "Europe/Bratislava");

  if (bolo)
    qputenv("TZ", predtym);
  else
    qunsetenv("TZ");
  tzset();
}

}  // namespace
