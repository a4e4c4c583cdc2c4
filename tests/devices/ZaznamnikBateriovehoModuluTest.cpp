// The battery module's recorder read over the bus simulator: record decoding,
// where a read-out begins (stored pointer, initialisation marker, oldest
// record, records the store left out), the wrapped ring, a block given up,
// the store that adds nothing twice of what it reads again but every repeat
// it reads for the first time, drops implausible records and keeps the
// pointer when it fails.

#include "BateriovyModulFixture.h"
#include "devices/ZaznamnikBateriovehoModulu.h"
#include "link/PrikazyZamku.h"
#include "link/claComm.h"

namespace {

using devicestest::kModul;
using devicestest::kStavovyKluc;
using platform::MsgResult;

TEST(ZaznamZaznamnika, DecodesTimeKeyAndEventCode) {
  struct Case {
    const char* name;
    QByteArray bytes;
    CasZariadenia cas;
    const char* id;
    int kod;
  } cases[] = {
      {"60 s after 2000", QByteArray::fromHex("0000003C0123456789ABCDEF") + '1', 60, "0123456789ABCDEF", 1},
      {"256 s", QByteArray::fromHex("000001000123456789ABCDEF") + '2', 256, "0123456789ABCDEF", 2},
      {"key record 0", QByteArray::fromHex("000001000123456789ABCDEF") + '0', 256, "0123456789ABCDEF", 0},
      {"key record, other character", QByteArray::fromHex("000001000123456789ABCDEF") + '7', 256, "0123456789ABCDEF",
       0},
      {"marker", QByteArray::fromHex("00000100CCCCCCCCCCCCCCCC") + '0', 256, "CCCCCCCCCCCCCCCC", 50},
      {"switched on", QByteArray::fromHex("00000100CCCCCCCCCCCCCCCC") + '1', 256, "CCCCCCCCCCCCCCCC", 51},
      {"switched off", QByteArray::fromHex("00000100CCCCCCCCCCCCCCCC") + '2', 256, "CCCCCCCCCCCCCCCC", 52},
      {"status, other character", QByteArray::fromHex("00000100CCCCCCCCCCCCCCCC") + 'x', 256, "CCCCCCCCCCCCCCCC", 0},
      {"unwritten", QByteArray(13, '\xFF'), 4294967295LL, "FFFFFFFFFFFFFFFF", 0},
  };
  for (const Case& c : cases) {
    const ZaznamZaznamnika z = RozlozZaznamBateriovehoModulu(c.bytes);
    EXPECT_EQ(z.cas, c.cas) << c.name;
    EXPECT_EQ(z.identifikator, QString::fromLatin1(c.id)) << c.name;
    EXPECT_EQ(z.kod, c.kod) << c.name;
  }
  EXPECT_EQ(RozlozZaznamBateriovehoModulu(QByteArray::fromHex("0000003C0123456789ABCDEF") + '1').datumCas,
            QDateTime(QDate(2000, 1, 1), QTime(0, 1)));
}

TEST(ZaznamZaznamnika, PlausibleAsAPolledRecord) {
  const QDateTime teraz(QDate(2026, 1, 15), QTime(10, 0));
  auto s = [](const QDateTime& d) {
    const CasZariadenia c = DatumNaSekundy(d);
    QByteArray b;
    for (int i = 3; i >= 0; --i) b += char((c >> (8 * i)) & 0xFF);
    return RozlozZaznamBateriovehoModulu(b + QByteArray::fromHex("0123456789ABCDEF") + '1');
  };
  EXPECT_FALSE(ZaznamJeUveritelny(RozlozZaznamBateriovehoModulu(QByteArray(12, '\0') + '1'), teraz));  // time 0
  EXPECT_TRUE(ZaznamJeUveritelny(s(teraz), teraz));
  EXPECT_TRUE(ZaznamJeUveritelny(s(teraz.addDays(5)), teraz));
  EXPECT_FALSE(ZaznamJeUveritelny(s(teraz.addDays(5).addSecs(1)), teraz));
  EXPECT_FALSE(ZaznamJeUveritelny(RozlozZaznamBateriovehoModulu(QByteArray(13, '\xFF')), teraz));
}

class ZaznamnikTest : public devicestest::BateriovyModulTest {
 public:
  void SetUp() override {
    BateriovyModulTest::SetUp();
    sim->SetAsleep(kModul, false);  // as after the wake-up of the offline run
    zaznamnik_ = std::make_unique<ZaznamnikBateriovehoModulu>(
        gKomunikacnyPort.get(), kModul, PriebehZaznamnika{[this](const QString& t) { logy << t; }, {}});
  }
  // The read-out as the offline run does it: stored pointer, module's pointer.
  bool vycitaj(int ulozeny) {
    sim->ClearLog();
    zaznamnik_->Vynuluj();
    zaznamnik_->NastavZaciatok(ulozeny);
    const QByteArray p = PosliPrikaz(gKomunikacnyPort.get(), kModul, "P?", 1.0, 3);
    const auto pointer = RozlozPointerBateriovehoModulu(p);
    EXPECT_TRUE(pointer) << p.constData();
    return zaznamnik_->Vycitaj(pointer.value_or(0));
  }
  // A whole ring written from slot 5 on, so that the newest records are
  // 1790-1799 and 0-4 (numbered 1785-1799) and the pointer is back at 5.
  void plnyKruh() { zapisZaznamy(5, 1800); }

  QStringList logy;
  std::unique_ptr<ZaznamnikBateriovehoModulu> zaznamnik_;
};

TEST_F(ZaznamnikTest, WrappedRingStoresTheFifteenNewRecordsAndThePointer) {
  plnyKruh();
  ptr(1790);
  // Record 26 (the oldest past the pointer) was stored by the last read-out.
  ulozene(CasZaznamu(21), KlucZaznamu(21), 1);
  ASSERT_TRUE(vycitaj(1790));
  // Marker test (block 0), oldest-record test (block 1), then the range:
  // each block once.
  EXPECT_EQ(bloky(), QStringList({"B00", "B01", "B59"}));
  EXPECT_EQ(zaznamnik_->Zaciatok(), 1790);
  EXPECT_EQ(zaznamnik_->Koniec(), 5);
  EXPECT_TRUE(logy.contains(QStringLiteral("Blok záznamníka stavov #89")));
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), QStringList(cakane(21, 21) + cakane(1785, 1799)));
  EXPECT_EQ(ulozenyPtr(), 5);
  EXPECT_TRUE(logy.contains(QStringLiteral("Založenie záznamov do databázy...15")));
  EXPECT_FALSE(logy.contains(QStringLiteral("Založenie záznamov do databázy...16")));

  // The next read-out finds nothing new: the pointer meets the module's.
  ASSERT_TRUE(vycitaj(ulozenyPtr()));
  EXPECT_EQ(bloky(), QStringList({"B00", "B01"}));
  EXPECT_FALSE(zaznamnik_->Koniec());
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti().size(), 16);
  EXPECT_EQ(ulozenyPtr(), 5);

  // The oldest record gone from the log moves the start back before the
  // stored pointer: the whole ring is read again, and what the log has
  // already is not added twice.
  sql(QStringLiteral("DELETE FROM udalosti_s_klucami WHERE identifikator_kluca = ?"),
      {QString::fromLatin1(KlucZaznamu(21).toLower())});
  ASSERT_TRUE(vycitaj(ulozenyPtr()));
  EXPECT_EQ(zaznamnik_->Zaciatok(), 26);
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), cakane(21, 1799));
  EXPECT_EQ(ulozenyPtr(), 5);
}

TEST_F(ZaznamnikTest, ARepeatedTouchIsStoredAsOftenAsTheModuleHoldsIt) {
  // The marker, then one key touched three times within one second.
  sim->AddEvent(kModul, CasZaznamu(0), kStavovyKluc, '0');
  for (int i = 0; i < 3; ++i) sim->AddEvent(kModul, CasZaznamu(1), KlucZaznamu(1), '1');
  ptr(0);
  ASSERT_TRUE(vycitaj(0));
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), QStringList({"cccccccccccccccc/50"}) + cakane(1, 1) + cakane(1, 1) + cakane(1, 1));
  EXPECT_EQ(ulozenyPtr(), 4);

  // One more touch in the same second after that read-out: new, so stored.
  sim->AddEvent(kModul, CasZaznamu(1), KlucZaznamu(1), '1');
  ASSERT_TRUE(vycitaj(ulozenyPtr()));
  EXPECT_EQ(zaznamnik_->Zaciatok(), 4);
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti().count(cakane(1, 1)[0]), 4);
  EXPECT_EQ(ulozenyPtr(), 5);

  // The marker gone from the log restarts the read at 0: everything is read
  // again, and only the marker is added.
  sql(QStringLiteral("DELETE FROM udalosti_s_klucami WHERE smer_vstupu_kod = 50"));
  ASSERT_TRUE(vycitaj(ulozenyPtr()));
  EXPECT_EQ(zaznamnik_->Zaciatok(), 0);
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(),
            QStringList({"cccccccccccccccc/50"}) + cakane(1, 1) + cakane(1, 1) + cakane(1, 1) + cakane(1, 1));
}

TEST_F(ZaznamnikTest, RecordsTheStoreLeftOutDoNotRestartTheRead) {
  // A ring not yet round: the slot past the pointer was never written.
  zapisZaznamy(0, 30);
  ptr(0);
  ASSERT_TRUE(vycitaj(0));
  EXPECT_EQ(bloky(), QStringList({"B00", "B02", "B01"}));
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), cakane(0, 29));
  zapisZaznamy(30, 5, 30);
  ASSERT_TRUE(vycitaj(ulozenyPtr()));
  EXPECT_EQ(zaznamnik_->Zaciatok(), 30);
  EXPECT_EQ(bloky(), QStringList({"B00", "B02", "B01"}));
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), cakane(0, 34));

  // A ring gone round with a record of time 0 at the oldest slot (26): the
  // store left it out, so the next record of its block decides, and the
  // stored pointer holds.
  sql(QStringLiteral("DELETE FROM udalosti_s_klucami"));
  zapisZaznamy(5, 21);
  sim->AddRecord(kModul, QByteArray(4, '\0') + QByteArray::fromHex(KlucZaznamu(21)) + '1');
  for (int n = 22; n < 1800; ++n) sim->AddEvent(kModul, CasZaznamu(n), KlucZaznamu(n), '1');
  ulozene(CasZaznamu(22), KlucZaznamu(22), 1);
  sql(QStringLiteral("UPDATE parametre_zamkov SET ptr_v_zaznamniku = 1790"));
  ASSERT_TRUE(vycitaj(1790));
  EXPECT_EQ(zaznamnik_->Zaciatok(), 1790);
  EXPECT_EQ(bloky(), QStringList({"B00", "B01", "B59"}));
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), QStringList(cakane(22, 22) + cakane(1785, 1799)));
  EXPECT_EQ(ulozenyPtr(), 5);
  // When that next record is not in the log either, the ring counts as gone
  // round past the stored pointer: the read starts at the oldest slot, and
  // what the log has is not added twice.
  sql(QStringLiteral("DELETE FROM udalosti_s_klucami WHERE identifikator_kluca = ?"),
      {QString::fromLatin1(KlucZaznamu(22).toLower())});
  ASSERT_TRUE(vycitaj(ulozenyPtr()));
  EXPECT_EQ(zaznamnik_->Zaciatok(), 26);
  EXPECT_EQ(bloky().size(), 90);
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), cakane(22, 1799));
}

TEST_F(ZaznamnikTest, AnImplausibleMarkerIsJudgedByTheRecordsAfterIt) {
  // Initialised before the module's clock was set: the marker has time 0.
  sim->AddRecord(kModul, QByteArray(4, '\0') + QByteArray::fromHex(kStavovyKluc) + '0');
  zapisZaznamy(1, 29, 1);
  ptr(0);
  ASSERT_TRUE(vycitaj(0));
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), cakane(1, 29));
  // The records after it are in the log: the stored pointer holds.
  zapisZaznamy(30, 5, 30);
  ASSERT_TRUE(vycitaj(ulozenyPtr()));
  EXPECT_EQ(zaznamnik_->Zaciatok(), 30);
  EXPECT_EQ(bloky(), QStringList({"B00", "B01"}));
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), cakane(1, 34));
  // Initialised again since: the record after the marker is new, so the
  // read starts at 0 and nothing of the new lap is lost.
  sql(QStringLiteral("UPDATE parametre_zamkov SET ptr_v_zaznamniku = 700"));
  sim->SetPointers(kModul, 0, 0);
  sim->AddRecord(kModul, QByteArray(4, '\0') + QByteArray::fromHex(kStavovyKluc) + '0');
  for (int n = 100; n < 103; ++n) sim->AddEvent(kModul, CasZaznamu(n), KlucZaznamu(n), '1');
  ASSERT_TRUE(vycitaj(700));
  EXPECT_EQ(zaznamnik_->Zaciatok(), 0);
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), cakane(1, 34) + cakane(100, 102));
  EXPECT_EQ(ulozenyPtr(), 4);
}

TEST_F(ZaznamnikTest, RestartsAtTheMarkerOrAtTheOldestRecordNotInTheLog) {
  // A recorder initialised since the last read-out: the marker at record 0,
  // records 1-29 after it; the stored pointer is far ahead.
  sim->AddEvent(kModul, CasZaznamu(0), kStavovyKluc, '0');
  zapisZaznamy(1, 29, 1);
  ptr(700);
  ASSERT_TRUE(vycitaj(700));
  EXPECT_EQ(zaznamnik_->Zaciatok(), 0);
  EXPECT_EQ(bloky(), QStringList({"B00", "B01"}));
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), QStringList(QStringList{"cccccccccccccccc/50"} + cakane(1, 29)));
  EXPECT_EQ(ulozenyPtr(), 30);

  // The marker is in the log now: the stored pointer holds again.
  zapisZaznamy(30, 5, 30);
  ASSERT_TRUE(vycitaj(ulozenyPtr()));
  EXPECT_EQ(zaznamnik_->Zaciatok(), 30);
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), QStringList(QStringList{"cccccccccccccccc/50"} + cakane(1, 34)));
}

TEST_F(ZaznamnikTest, AWholeRingNotInTheLogIsReadFromTheOldestRecord) {
  plnyKruh();
  ptr(1790);
  ASSERT_TRUE(vycitaj(1790));
  // Record 26 is not in the log: everything from it up to the pointer.
  EXPECT_EQ(zaznamnik_->Zaciatok(), 26);
  EXPECT_EQ(bloky().size(), 90);
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), cakane(21, 1799));  // 1779 records
  EXPECT_EQ(ulozenyPtr(), 5);
}

TEST_F(ZaznamnikTest, ABlockGivenUpKeepsWhatWasReadBeforeIt) {
  sim->AddEvent(kModul, CasZaznamu(0), kStavovyKluc, '0');
  zapisZaznamy(1, 59, 1);
  ptr(0);
  // Block 2 comes one byte short, then one byte long; the operator tries
  // once more, then gives up.
  sim->AddFault(ZlyBlok("B02", 1, 259));
  sim->AddFault(ZlyBlok("B02", 1, 261));
  boxes.answer(MsgResult::Yes).answer(MsgResult::No);
  EXPECT_FALSE(vycitaj(0));
  const QString otazka = QStringLiteral("Nebolo možné načítať záznam 40 . Skúsiť znovu?");
  EXPECT_EQ(boxes.texts(), QStringList({otazka, otazka}));
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(bloky(), QStringList({"B00", "B01", "B02", "B02"}));
  EXPECT_EQ(zaznamnik_->Koniec(), 40);
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), QStringList(QStringList{"cccccccccccccccc/50"} + cakane(1, 39)));
  EXPECT_EQ(ulozenyPtr(), 40);
}

TEST_F(ZaznamnikTest, ARestartTestGivenUpStoresNothing) {
  plnyKruh();
  ptr(1790);
  sim->AddFault(ZlyBlok("B01", 1));
  boxes.answer(MsgResult::Cancel);  // anything but Yes gives up
  EXPECT_FALSE(vycitaj(1790));
  EXPECT_FALSE(zaznamnik_->Koniec());
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_TRUE(udalosti().isEmpty());
  EXPECT_EQ(ulozenyPtr(), 1790);
}

TEST_F(ZaznamnikTest, ImplausibleRecordsAreLeftOutAndThePointerMovesOn) {
  sim->AddEvent(kModul, CasZaznamu(0), kStavovyKluc, '0');
  sim->AddRecord(kModul, QByteArray(4, '\0') + QByteArray::fromHex(KlucZaznamu(1)) + '1');  // time 0
  sim->AddEvent(kModul, platform::Now().addDays(6), KlucZaznamu(2), '1');                   // six days ahead
  sim->AddEvent(kModul, platform::Now().addDays(4), KlucZaznamu(3), '2');                   // four days ahead
  ptr(0);
  ASSERT_TRUE(vycitaj(0));
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), QStringList({"cccccccccccccccc/50", QString::fromLatin1(KlucZaznamu(3).toLower()) + "/2"}));
  EXPECT_EQ(ulozenyPtr(), 4);
}

TEST_F(ZaznamnikTest, AFailedInsertRollsTheWholeStoreBackAndKeepsThePointer) {
  plnyKruh();
  ptr(1790);
  ulozene(CasZaznamu(21), KlucZaznamu(21), 1);
  ASSERT_TRUE(vycitaj(1790));
  // Begin, then per record its insertion (records read for the first time
  // are not looked up): the 8th insertion fails.
  jet::Database::FailNthCall(1 + 8);
  jet::Error chyba;
  EXPECT_FALSE(zaznamnik_->ZalozZaznamnikDoDatabazy(&chyba));
  jet::Database::FailNthCall(0);
  EXPECT_EQ(chyba.number, 3999);
  EXPECT_EQ(udalosti(), cakane(21, 21));
  EXPECT_EQ(ulozenyPtr(), 1790);
  // The range is gone with the failed store: a second call writes nothing.
  EXPECT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), cakane(21, 21));
  // The next read-out reads it again and stores it whole.
  ASSERT_TRUE(vycitaj(ulozenyPtr()));
  ASSERT_TRUE(zaznamnik_->ZalozZaznamnikDoDatabazy());
  EXPECT_EQ(udalosti(), QStringList(cakane(21, 21) + cakane(1785, 1799)));
  EXPECT_EQ(ulozenyPtr(), 5);
}

}  // namespace
