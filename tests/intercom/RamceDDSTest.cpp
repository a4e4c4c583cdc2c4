// The bytes of the intercom link: command frames with their check byte, the
// module's time, the recording filters and the identifier of a stored event.

#include <gtest/gtest.h>

#include "intercom/RamceDDS.h"

namespace {

QByteArray Hex(const char* h) { return QByteArray::fromHex(h); }
QByteArray Framed(const QByteArray& prikaz) { return prikaz + KontrolnyBajtDDS(prikaz); }

TEST(RamceDDS, CommandFramesCarryTheirCheckByte) {
  const struct {
    const char* name;
    QByteArray command;
    QByteArray frame;
  } cases[] = {
      {"Set TIME at 2024-01-01 00:00:00", PrikazSetTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0))),
       Hex("0700fc303c00000000000091")},
      {"Set TIME whose check byte is 0", PrikazSetTime(QDateTime(QDate(2024, 1, 1), QTime(0, 2, 25))),
       Hex("0791fc303c00000000000000")},
      {"Set ONLINE", PrikazDDS(kDDSSetOnline), Hex("0300000000000000000000fd")},
      {"Set OFFLINE", PrikazDDS(kDDSSetOffline), Hex("0500000000000000000000fb")},
      {"Read EEPROM", PrikazReadEeprom(), Hex("090000f87f00000000000080")},
      {"Erase EEPROM", PrikazDDS(kDDSEraseEeprom), Hex("0b00000000000000000000f5")},
      {"Filter 1, nothing chosen", PrikazyFiltrov({})[0], Hex("0fffffffffffffffffffffFB")},
      {"Filter 2, nothing chosen", PrikazyFiltrov({})[1], Hex("13ffffffffffffffffffffF7")},
  };
  for (const auto& c : cases) EXPECT_EQ(Framed(c.command).toHex(), c.frame.toHex()) << c.name;
}

TEST(RamceDDS, FiltersHoldTheChosenCodesInTheirSlots) {
  const auto f = PrikazyFiltrov({0x0A, 0x31, 0x11 /* no slot */});
  EXPECT_EQ(f[0].mid(1).toHex(), Hex("ff0affffffffffffffff").toHex());
  EXPECT_EQ(f[1].mid(1).toHex(), Hex("ffffffffffffffff31ff").toHex());
  // Every one of the nineteen codes has its slot.
  std::vector<int> all;
  for (const auto& k : KodyUdalostiDDS()) all.push_back(k.kod);
  const auto full = PrikazyFiltrov(all);
  EXPECT_EQ(full[0].mid(1).count(char(0xFF)) + full[1].mid(1).count(char(0xFF)), 1);
}

TEST(RamceDDS, ModuleTimeCountsFrom1992) {
  EXPECT_EQ(CasOd1992(0), QDateTime(QDate(1992, 1, 1), QTime(0, 0, 0)));
  EXPECT_EQ(CasOd1992(0x01020304), QDateTime(QDate(1992, 7, 14), QTime(16, 57, 40)));
  EXPECT_EQ(SekundyOd1992(QDateTime(QDate(1992, 7, 14), QTime(16, 57, 40))), 0x01020304u);
}

TEST(RamceDDS, TheStoredIdentifierIsD100AndTheSixBytes) {
  EXPECT_EQ(IdentifikatorUdalostiDDS(Hex("01003010 0a00")), QStringLiteral("D100010030100a00"));
  EXPECT_TRUE(SuctovaKontrolaDDS(Hex("010030100a00b5")));
  EXPECT_FALSE(SuctovaKontrolaDDS(Hex("010030100a00b6")));
}

TEST(RamceDDS, EventFramesAreTakenApartOnlyWholeAndWithTheirCheckByte) {
  const QByteArray typ0 = Framed(Hex("010030100a00"));
  const QByteArray typ12 = Framed(Hex("01010030100a0004030201"));
  const auto r0 = RozlozRamecUdalostiDDS(typ0);
  ASSERT_TRUE(r0);
  EXPECT_EQ(r0->data.toHex(), "010030100a00");
  EXPECT_EQ(r0->bezKontroly.toHex(), "010030100a00");
  EXPECT_FALSE(r0->sekundy);
  const auto r12 = RozlozRamecUdalostiDDS(typ12);
  ASSERT_TRUE(r12);
  EXPECT_EQ(r12->data.toHex(), "010030100a00");
  EXPECT_EQ(r12->sekundy, 0x01020304u);
  // Another length, or a wrong check byte, is no frame.
  QByteArray zly = typ12;
  zly[3] = static_cast<char>(zly[3] + 1);
  for (const QByteArray& b : {QByteArray(), typ0.left(6), typ0 + typ0.left(4), typ12 + '\0', zly})
    EXPECT_FALSE(RozlozRamecUdalostiDDS(b)) << b.toHex().constData();
  EXPECT_EQ(DlzkaRamcaDDS(0), 7);
  EXPECT_EQ(DlzkaRamcaDDS(2), 12);
  EXPECT_EQ(DlzkaRamcaDDS(3), 0);
}

TEST(RamceDDS, TheAnswerToACommandBeginsPastTheEventFramesSentBeforeIt) {
  const QByteArray ramec = Framed(Hex("01010030100a0004030201"));
  const QByteArray ack(1, kDDSPotvrdenie);
  const struct {
    const char* name;
    QByteArray odpoved;
    int dlzka;
    qsizetype zaciatok;
  } cases[] = {
      {"the answer alone", ack, 12, 0},
      {"two frames, then the answer", ramec + ramec + ack, 12, 24},
      {"a frame that is all there is", ramec, 12, 0},
      {"a frame, then noise", ramec + Hex("0102"), 12, 12},
      {"a module type without frames", ramec + ack, 0, 0},
      {"a frame of the other length", ramec + ack, 7, 0},
      {"the answer, then a frame whose check byte is the answer's", ack + Hex("01010004100a0023fc303c55"), 12, 0},
      // A handset of phone code 21 (address 0x1055) sends the answer's byte
      // first: "U" and the rest add up like a frame too, but that reading
      // names no participant of the intercom.
      {"a frame whose first byte is the answer's, then the answer", Hex("551001000a0090") + ack, 7, 7},
      {"the same, its other reading naming real participants",
       Hex("551010101000") + KontrolnyBajtDDS(Hex("551010101000")) + ack, 7, 7},
      {"two frames, the first beginning with the answer's byte, then the answer",
       Hex("551001000a0090") + Hex("010004100c00df") + ack, 7, 14},
      {"a frame, the answer, then a frame whose check byte is the answer's",
       Hex("010004100a00e1") + ack + Hex("010090100a0055"), 7, 7},
      // Both readings leave no byte over and find one foreign part (a
      // status without a meaning of its own): the earlier holds.
      {"a frame whose first byte is the answer's, then the answer, both readings alike",
       Hex("55101010100a61") + ack, 7, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ZaciatokOdpovedeDDS(c.odpoved, c.dlzka), c.zaciatok) << c.name;
}

}  // namespace
