// What a device is told: the flags and command of each time-zone slot, and
// the 16-character texts of an attendance module.

#include <gtest/gtest.h>

#include "devices/OdstranDiakritiku.h"
#include "devices/PriznakyCasovejZony.h"

namespace {

// Fills every field of a zone by position, so the last three arguments are the day code, then the
// entry ban, then the exit ban.
SystemovaCasovaZona Zona(int n, int od, int po, bool otvorene, int dni, bool vstup, bool vystup) {
  SystemovaCasovaZona z;
  z.poradoveCislo = n;
  z.odSekundy = od;
  z.doSekundy = po;
  z.dvereOtvorene = otvorene;
  z.dniVTyzdni = dni;
  z.zakazanyVstup = vstup;
  z.zakazanyVystup = vystup;
  return z;
}

TEST(PriznakyCasovejZonyTest, WorkedExamples) {
  QHash<int, SystemovaCasovaZona> zony;
  zony.insert(1, Zona(1, 7 * 3600, 16 * 3600 + 59 * 60 + 59, false, 1, false, true));
  zony.insert(4, Zona(4, 0, 23 * 3600 + 59 * 60, true, 0, false, false));
  zony.insert(2, Zona(2, 27000, 57600, false, 2, true, true));
  zony.insert(3, Zona(3, 27000, 57600, true, 2, true, true));
  // The expected values fit a sum of bits: 1 when the door is open or 2 when it is not, 4 for
  // banned entry, 8 for banned exit, and the day code times 16. Zone 1 gives 2 + 8 + 16 = 26 =
  // 0x1a.
  EXPECT_EQ(PriznakyCasovejZony(zony[1]), 0x1a);
  EXPECT_EQ(PriznakyCasovejZony(zony[2]), 46);
  EXPECT_EQ(PriznakyCasovejZony(zony[3]), 45);
  // The slot is the zone number less one and the times are whole minutes, so 16:59:59 becomes
  // 1019. The second argument is a bit mask of enabled zones, with bit 0 for zone 1.
  EXPECT_EQ(PrikazCasovejZonyPreZariadenie(1, 0xFF, zony), QByteArray("Z0=1a,0420,1019"));
  EXPECT_EQ(PrikazCasovejZonyPreZariadenie(4, 0xFF, zony), QByteArray("Z3=01,0000,1439"));
  EXPECT_EQ(PrikazCasovejZonyPreZariadenie(2, 0xFF, zony), QByteArray("Z1=2e,0450,0960"));
  EXPECT_EQ(PrikazCasovejZonyPreZariadenie(3, 0xFF, zony), QByteArray("Z2=2d,0450,0960"));
  // Not enabled on the device, or not defined: all zeros.
  EXPECT_EQ(PrikazCasovejZonyPreZariadenie(1, 0xFE, zony), QByteArray("Z0=00,0000,0000"));
  EXPECT_EQ(PrikazCasovejZonyPreZariadenie(6, 0xFF, zony), QByteArray("Z5=00,0000,0000"));
}

// Short text is padded with spaces and long text cut at 16. Letters outside the replaced set, such
// as Í, pass through unchanged.
TEST(OdstranDiakritikuTest, SixteenCharactersWithThePlainLetters) {
  const std::vector<std::pair<QString, QString>> pripady = {
      {QString(), QString(16, QLatin1Char(' '))},
      {QStringLiteral("Služobná cesta"), QStringLiteral("Sluzobna cesta  ")},
      {QStringLiteral("Odchod na obed domov"), QStringLiteral("Odchod na obed d")},
      {QStringLiteral("Úraz"), QStringLiteral("Uraz            ")},
      {QStringLiteral("Íránsky ľad ĽŠĎČŤŽŇ"), QStringLiteral("Íransky lad LSDC")},
      {QStringLiteral("ÁÄÉÓÔÝŕŔĹ"), QStringLiteral("ÁÄÉÓÔÝŕŔĹ       ")},
      {QStringLiteral("äčďéíĺňóšťúýžô"), QStringLiteral("acdeilnostuyzo  ")},
  };
  for (const auto& [vstup, vystup] : pripady) EXPECT_EQ(OdstranDiakritiku(vstup), vystup) << vstup.toStdString();
}

}  // namespace
