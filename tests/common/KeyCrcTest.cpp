// The check of a key identifier: length, digits and the check byte.

#include <gtest/gtest.h>

#include "common/KeyCrc.h"

namespace {

// The check byte computed bit by bit, apart from the program's table.
QString SCheckBajtom(const QString& prvych14) {
  // Works from the lowest bit up, hence the shifts to the right. For the single byte 0x01 the
  // register goes 8C, 46, 23, 9D, C2, 61, BC, 5E, and 0x5E is the table entry tested below.
  unsigned crc = 0;
  for (int i = 0; i < 14; i += 2) {
    unsigned b = prvych14.mid(i, 2).toUInt(nullptr, 16);
    for (int bit = 0; bit < 8; ++bit) {
      const unsigned mix = (crc ^ b) & 1;
      crc >>= 1;
      if (mix) crc ^= 0x8C;
      b >>= 1;
    }
  }
  // Two digits with a leading zero, so that a check byte such as 0x05 still gives 16 characters.
  return prvych14 + QStringLiteral("%1").arg(crc, 2, 16, QLatin1Char('0'));
}

TEST(KeyCrcTest, TablesFirstEntriesAreThePublishedOnes) {
  EXPECT_EQ(Crc8(QByteArray(1, '\x01')), 0x5E);
  EXPECT_EQ(Crc8(QByteArray(1, '\x02')), 0xBC);
  // The check is linear: 0x5E ^ 0xBC = 0xE2, as 1 ^ 2 = 3.
  EXPECT_EQ(Crc8(QByteArray(1, '\x03')), 0xE2);
}

TEST(KeyCrcTest, ChecksLengthDigitsAndCheckByte) {
  const QString dobry = SCheckBajtom(QStringLiteral("0123456789abcd"));
  QString zlySucet = dobry;
  // Swaps the first digit of the check byte for another valid digit, so length and digits stay
  // right and only the sum is wrong.
  zlySucet[14] = zlySucet[14] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
  const std::vector<std::pair<QString, ChybaIdentifikatora>> pripady = {
      {dobry, ChybaIdentifikatora::Ziadna},
      {dobry.toUpper(), ChybaIdentifikatora::Ziadna},
      {SCheckBajtom(QStringLiteral("28ff4b4c621604")), ChybaIdentifikatora::Ziadna},
      {dobry.left(15), ChybaIdentifikatora::Dlzka},
      {dobry + QLatin1Char('0'), ChybaIdentifikatora::Dlzka},
      {QString(), ChybaIdentifikatora::Dlzka},
      {dobry.left(15) + QLatin1Char('g'), ChybaIdentifikatora::Znaky},
      {QStringLiteral(" ") + dobry.mid(1), ChybaIdentifikatora::Znaky},
      {zlySucet, ChybaIdentifikatora::KontrolnaSuma},
  };
  for (const auto& [id, chyba] : pripady) EXPECT_EQ(SkontrolujIdentifikatorKluca(id), chyba) << id.toStdString();
}

}  // namespace
