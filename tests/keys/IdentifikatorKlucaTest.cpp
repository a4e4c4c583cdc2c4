// The key identifier's check byte and its check with the three messages.

#include <gtest/gtest.h>

#include <set>

#include "keys/IdentifikatorKluca.h"
#include "common/KeyCrc.h"
#include "support/Harness.h"

namespace {

using testing_support::ScriptedDialogs;

// Checks the identifier's check byte from the bottom up: the CRC table, the CRC over byte strings,
// the check byte of 14 hexadecimal digits, and the verdict on a whole 16-digit identifier. The
// verdict is asked for twice per case, once with its message box and once silently, and must be
// the same both times. Identifiers built by KodPreKlavesnicu are fed back into that same check.
TEST(KeyCrcTest, TableIsThePublishedOneAndAPermutation) {
  InicializujTabulkuCRC();
  EXPECT_EQ(TabulkaCRC(0), 0);
  EXPECT_EQ(TabulkaCRC(1), 0x5E);
  EXPECT_EQ(TabulkaCRC(2), 0xBC);
  EXPECT_EQ(TabulkaCRC(3), 0xE2);
  EXPECT_EQ(TabulkaCRC(255), 0x35);
  std::set<int> values;
  for (int i = 0; i < 256; ++i) values.insert(TabulkaCRC(i));
  // The set drops duplicates, so 256 entries mean that no two indexes share a value. With a shared
  // one, two different bytes could leave the same remainder.
  EXPECT_EQ(values.size(), 256u);
}

TEST(KeyCrcTest, PublishedVectors) {
  struct Case {
    QByteArray bytes;
    int crc;
  } cases[] = {
      {QByteArray("123456789"), 0xA1},                  // the standard check value of this CRC
      {QByteArray::fromHex("021cb801000000"), 0xA2},    // the serial number example of the 1-Wire notes
      {QByteArray::fromHex("01020304050607"), 0x0F},    // seven bytes 01..07
      {QByteArray::fromHex("00000000000000"), 0x00},    // zero bytes
      {QByteArray::fromHex("021cb801000000a2"), 0x00},  // a whole identifier ends at 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    // The last vector ends at 0 because its first seven bytes leave a2, and adding the byte a2
    // then looks up entry 0, which is 0.
    EXPECT_EQ(Crc8(c.bytes), c.crc);
    int crc = 0;
    // The remainder is carried in crc from call to call, starting at 0. Without the cast a byte
    // such as b8 would be negative where char is signed.
    for (char b : c.bytes) PripocitajCRC(crc, static_cast<unsigned char>(b));
    EXPECT_EQ(crc, c.crc);
  }
}

TEST(KeyIdentifierTest, CheckWithItsMessages) {
  const QString dlzka = QStringLiteral("ID kľúča musí mať dĺžku 16 znakov");
  const QString znaky = QStringLiteral("ID kľúča môže obsahovať len znaky 0..9, A..F");
  const QString suma = QStringLiteral("Kontrolná suma kľúča je zlá");
  struct Case {
    QString id;
    bool ok;
    // The length is judged first, then the characters, then the sum: a leading blank makes 17
    // characters and reports the length, while a blank inside 16 reports the characters.
    QString sprava;
  } cases[] = {
      {QStringLiteral("010203040506070F"), true, {}},
      {QStringLiteral("010203040506070f"), true, {}},
      {QStringLiteral("021CB801000000A2"), true, {}},
      {QStringLiteral("0000000000000000"), true, {}},
      {QStringLiteral("010203040506070E"), false, suma},
      {QStringLiteral("1111111111111111"), false, suma},
      {QStringLiteral("2222222222222222"), false, suma},
      {QStringLiteral("EEEEEEEEEEEEEEEE"), false, suma},
      {QStringLiteral("010203040506070"), false, dlzka},
      {QStringLiteral("010203040506070F0"), false, dlzka},
      {QString(), false, dlzka},
      {QStringLiteral(" 010203040506070F"), false, dlzka},
      {QStringLiteral("010203040506070F "), false, dlzka},
      {QStringLiteral("0102030405 6070F"), false, znaky},
      {QStringLiteral("G10203040506070F"), false, znaky},
      {QStringLiteral("0102030405060á0F"), false, znaky},
      {QStringLiteral("0102030405060ß0F"), false, znaky},  // its capital is two letters: still 16 here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    {
      // The inner block ends this object before the silent one below is created, so the two never
      // exist together.
      ScriptedDialogs boxes;
      if (!c.ok) boxes.answer(platform::MsgResult::OK);
      EXPECT_EQ(JeKorektnyIdentifikatorKluca(c.id, true), c.ok);
      // Must stop the test on a mismatch, since the first box is read next.
      ASSERT_EQ(boxes.shown().size(), c.ok ? 0u : 1u);
      if (!c.ok) {
        EXPECT_EQ(boxes.shown()[0].text, c.sprava);
        EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::None);
        EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::OK);
        EXPECT_EQ(boxes.shown()[0].title, platform::ApplicationTitle());
      }
    }
    ScriptedDialogs silent;
    EXPECT_EQ(JeKorektnyIdentifikatorKluca(c.id, false), c.ok);
    EXPECT_TRUE(silent.shown().empty());
  }
}

TEST(KeyIdentifierTest, CheckByteAndKeypadCodes) {
  // Takes the 14 digits without the check byte, that is seven bytes.
  EXPECT_EQ(VypocitajKontrolnyBajt(QStringLiteral("00000000000000")), 0);
  EXPECT_EQ(VypocitajKontrolnyBajt(QStringLiteral("01020304050607")), 15);
  EXPECT_EQ(VypocitajKontrolnyBajt(QStringLiteral("021CB801000000")), 0xA2);
  // An odd last digit counts alone: "0" + "1" is the byte 01 followed by 0x0.
  EXPECT_EQ(VypocitajKontrolnyBajt(QStringLiteral("010")), Crc8(QByteArray::fromHex("0100")));
  struct Case {
    int adresa, kod;
    QString id;
  } cases[] = {
      {7, 0, QStringLiteral("0000070000000051")},
      {7, 1234, QStringLiteral("00000704D2000009")},
      {0, 0, QStringLiteral("0000000000000000")},
  };
  for (const Case& c : cases) {
    // For address 7 and code 1234 the digits are 0000, then 07, then 04D2 (1234 in hexadecimal),
    // then 0000, and the check byte 09 closes them.
    EXPECT_EQ(KodPreKlavesnicu(c.adresa, c.kod), c.id);
    EXPECT_TRUE(JeKorektnyIdentifikatorKluca(c.id, false));
  }
  // The largest values fill their fields, FF and FFFF, without pushing the other digits along. The
  // check byte is left to the check below.
  const QString najvyssi = KodPreKlavesnicu(255, 65535);
  EXPECT_TRUE(najvyssi.startsWith(QStringLiteral("0000FFFFFF0000")));
  EXPECT_TRUE(JeKorektnyIdentifikatorKluca(najvyssi, false));
}

}  // namespace
