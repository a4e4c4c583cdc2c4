// The rules of key-triggered opening: numbering, the address check, the
// default notes, deletion, and their execution by the online processing on
// the bus simulator.

#include "DoorsFixture.h"
#include "doors/PravidlaOtvarania.h"
#include "link/SpracovanieUdalosti.h"

namespace doorstest {
namespace {

using KeyRulesTest = DoorsTest;

TEST(KeyRuleAddressTest, AddressesFrom0To254) {
  const struct {
    const char* text;
    // Halves go to the even neighbour: 3.5 gives 4 and 2.5 gives 2. The range is checked before
    // rounding, so 254.4 is refused although it would round to 254, while 253.6 passes and becomes
    // 254.
    std::optional<int> adresa;
  } pripady[] = {{"0", 0},   {"254", 254}, {"255", std::nullopt},   {"-1", std::nullopt}, {"abc", std::nullopt},
                 {"3.5", 4}, {"2.5", 2},   {"254.4", std::nullopt}, {"253.6", 254}};
  for (const auto& p : pripady) EXPECT_EQ(AdresaPravidla(QString::fromLatin1(p.text)), p.adresa) << p.text;
}

TEST_F(KeyRulesTest, NumbersFollowTheLargestAndDeletionIsItsOwn) {
  auto pridaj = [this](int adresa) { return PridajPravidloOtvarania(*gGlobalnaDatabaza, kKluc, adresa, {}); };
  EXPECT_EQ(pridaj(3).id, 1);
  EXPECT_EQ(pridaj(4).id, 2);
  // Leaves a gap at 2 to 4. The next number is 6, one above the largest, so gaps are not filled.
  sql(QStringLiteral("UPDATE dialkove_ovladanie_vyvolane_prilozenym_klucom SET id = 5 WHERE id = 2"));
  EXPECT_EQ(pridaj(4).id, 6);
  // Rules 5 and 6 both open address 4; deleting by number must leave the other one alone. A false
  // result means no error.
  EXPECT_FALSE(VymazPravidloOtvarania(*gGlobalnaDatabaza, 5));
  EXPECT_EQ(column(QStringLiteral("SELECT id FROM dialkove_ovladanie_vyvolane_prilozenym_klucom ORDER BY id")),
            (QStringList{"1", "6"}));
  // A failed insertion leaves nothing and reports the error.
  jet::Database::FailNthCall(3);  // the number's query, begin, the insertion
  const VysledokPravidla v = pridaj(7);
  jet::Database::FailNthCall(0);
  // Id 0 means that no rule was added, and the count below still finds just rules 1 and 6.
  EXPECT_EQ(v.id, 0);
  ASSERT_TRUE(v.chyba);
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM dialkove_ovladanie_vyvolane_prilozenym_klucom")).toInt(), 2);
}

TEST_F(KeyRulesTest, DefaultNotesAreTheOwnerAndSerial) {
  key(kKluc, QStringLiteral("Ján Novák"), 2);
  key(kKluc2, QStringLiteral("Eva"));
  EXPECT_EQ(PoznamkyKluca(kKluc), QStringLiteral("Ján Novák 2"));
  // Trimmed because this owner has no serial number, so a separator left at the end does not
  // matter.
  EXPECT_EQ(PoznamkyKluca(kKluc2).trimmed(), QStringLiteral("Eva"));
  EXPECT_EQ(PoznamkyKluca(QStringLiteral("FFFFFFFFFFFFFFFF")), QString());
}

TEST_F(KeyRulesTest, RulesFireOnTheBusForTheKeyInAnyCaseButNotWhileOldRecordsAreRead) {
  startBus();
  sim->AddDevice(3, 1);
  sim->AddDevice(4, 1);
  sim->AddDevice(7, 1);
  // The first key opens 3 and 4, the second opens 7. The events below come from device 7 with the
  // first key, so device 7 must stay silent.
  ASSERT_FALSE(PridajPravidloOtvarania(*gGlobalnaDatabaza, kKluc, 3, {}).chyba);
  ASSERT_FALSE(PridajPravidloOtvarania(*gGlobalnaDatabaza, kKluc, 4, {}).chyba);
  ASSERT_FALSE(PridajPravidloOtvarania(*gGlobalnaDatabaza, kKluc2, 7, {}).chyba);
  const QDateTime kedy(QDate(2026, 1, 15), QTime(9, 0));

  gNacitavanieStarychZaznamov = true;
  SpracujUdalostSKlucom(7, kedy, kKluc, 1);
  // Without an address this covers the whole bus, not one device.
  EXPECT_TRUE(sim->Payloads().empty());

  gNacitavanieStarychZaznamov = false;
  SpracujUdalostSKlucom(7, kedy, kKluc.toLower(), 2);  // used at another device, in lower case
  EXPECT_EQ(sim->Payloads(3), std::vector<QByteArray>{"O"});
  EXPECT_EQ(sim->Payloads(4), std::vector<QByteArray>{"O"});
  EXPECT_TRUE(sim->Payloads(7).empty());
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

}  // namespace
}  // namespace doorstest
