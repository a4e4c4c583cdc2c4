/*
 * Checks the watched zones of the monitoring plan: the text form of their definitions, their
 * placement on the canvas, and loading and saving. A definition is a list of items ended by
 * commas, in which the first character is the direction and the rest the lock address. Loading
 * builds that text from the table rows, and saving parses it back into rows and numbers the zones
 * anew. The database tests compare the tables directly and ask which zones answer to an event.
 */
#include "MonitorFixture.h"
#include "monitor/ZonySledovania.h"

namespace monitortest {
namespace {

using ZonySledovaniaTest = MonitorTest;

TEST(DefiniciaZony, ParseStopsAtAnEmptyOrOneCharacterItem) {
  // "115" is direction 1 at address "15", and the last comma may be missing. In "1,215," the first
  // item has no address, so parsing ends there and the valid item after it is lost. The address
  // stays text and is not checked here, as "3x" shows.
  struct Case {
    const char* definicia;
    std::vector<PolozkaDefinicie> polozky;
  } cases[] = {
      {"115,223,", {{1, "15"}, {2, "23"}}},
      {"115", {{1, "15"}}},
      {"", {}},
      {"1,215,", {}},
      {"115,,223,", {{1, "15"}}},
      {"1 7 ,", {{1, "7"}}},
      {"3x,", {{3, "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definicia);
    EXPECT_EQ(RozlozDefiniciuZony(QString::fromUtf8(c.definicia)), c.polozky);
  }
  // All entry items come first, then the exit items: 3 and 15 give "13,115,", and the exit 15 adds
  // "215,".
  EXPECT_EQ(ZlozDefiniciuZony({3, 15}, {15}), QStringLiteral("13,115,215,"));
  EXPECT_EQ(ZlozDefiniciuZony({}, {}), QString());
}

TEST(DefiniciaZony, ZoneIsClampedIntoTheCanvasThenToZero) {
  const QSize plocha(800, 600);
  // At 750 a zone 100 wide would end at 850, so it moves back to 800 - 100 = 700; likewise 600 -
  // 80 = 520. For the large zone the first step gives 800 - 900 = -100, and only the second brings
  // it to 0, so the steps cannot be swapped.
  struct Case {
    QRect ulozena, umiestnena;
  } cases[] = {
      {{10, 20, 100, 80}, {10, 20, 100, 80}},      // inside
      {{750, 560, 100, 80}, {700, 520, 100, 80}},  // over the right and bottom edges
      {{-30, -5, 100, 80}, {0, 0, 100, 80}},       // a stored negative position
      {{50, 50, 900, 700}, {0, 0, 900, 700}},      // larger than the canvas keeps its size
  };
  for (const auto& c : cases) EXPECT_EQ(UmiestniZonuNaPlochu(c.ulozena, plocha), c.umiestnena);
}

TEST(DefiniciaZony, GridSnapsTowardZero) {
  // The remainder is cut off, so -37 becomes -30 and -9 becomes 0; rounding down would give -40
  // and -10.
  for (auto [v, g] : std::vector<std::pair<int, int>>{{0, 0}, {9, 0}, {10, 10}, {149, 140}, {-37, -30}, {-9, 0}})
    EXPECT_EQ(ZarovnajNaMriezku(v), g) << v;
}

TEST_F(ZonySledovaniaTest, LoadReadsRowsInTableOrderWithTheirDefinitions) {
  zone(5, QStringLiteral("Vchod"), {10, 20, 145, 137});
  // Stored without a name, so loading must supply the default one.
  sql(
      QStringLiteral("INSERT INTO online_sledovanie_udalosti_zony (id_zony, px_left, px_top, px_width, px_height) "
                     "VALUES (2, 0, 0, 50, 60)"));
  watch(5, 1, 15);
  watch(5, 2, 23);
  watch(2, 1, 7);
  // Has no lock address and must add no item to the definition of zone 5.
  sql(QStringLiteral("INSERT INTO online_sledovanie_udalosti_definicie (id_zony, smer_vstupu_kod) VALUES (5, 1)"));

  const auto zony = NacitajZonySledovania(db());
  // Stops the test here if the count is wrong, because the lines below index both elements.
  ASSERT_EQ(zony.size(), 2u);
  EXPECT_EQ(zony[0].id, 5);
  EXPECT_EQ(zony[0].oznacenie, QStringLiteral("Vchod"));
  EXPECT_EQ(zony[0].rect, QRect(10, 20, 145, 137));
  EXPECT_EQ(zony[0].definicia, QStringLiteral("115,223,"));
  EXPECT_EQ(zony[1].id, 2);
  EXPECT_EQ(zony[1].oznacenie, QString::fromUtf8("Nedefinovaná zóna"));
  EXPECT_EQ(zony[1].definicia, QStringLiteral("17,"));
}

TEST_F(ZonySledovaniaTest, SaveRenumbersInWindowOrderAndReplacesTheLayout) {
  zone(9, QStringLiteral("stará"), {0, 0, 10, 10});
  watch(9, 1, 1);
  // The identifiers 5 and 2 are dropped and the zones become 1 and 2 by their position. In the
  // first definition parsing stops at the empty item, so 223 is not saved for it.
  std::vector<ZonaSledovania> zony{{5, QStringLiteral("B"), {30, 40, 100, 90}, QStringLiteral("115,,223,")},
                                   {2, QStringLiteral("A"), {0, 0, 60, 10}, QStringLiteral("223")}};
  ASSERT_TRUE(UlozZonySledovania(db(), zony));
  EXPECT_EQ(column(QStringLiteral("SELECT id_zony, oznacenie, px_left, px_top, px_width, px_height FROM "
                                  "online_sledovanie_udalosti_zony ORDER BY id_zony")),
            QStringList({"1|B|30|40|100|90", "2|A|0|0|60|10"}));
  EXPECT_EQ(column(QStringLiteral("SELECT id_zony, smer_vstupu_kod, sietova_adresa FROM "
                                  "online_sledovanie_udalosti_definicie ORDER BY id_zony, smer_vstupu_kod")),
            QStringList({"1|1|15", "2|2|23"}));
  // Found under the new number. The direction has to match as well: an entry at lock 23 belongs to
  // no zone.
  EXPECT_EQ(ZonyPreUdalost(db(), 2, 23), std::vector<int>{2});
  EXPECT_TRUE(ZonyPreUdalost(db(), 1, 23).empty());
}

TEST_F(ZonySledovaniaTest, AFailedSaveKeepsTheStoredLayoutAndSaysWhy) {
  zone(1, QStringLiteral("pôvodná"), {0, 0, 10, 10});
  watch(1, 1, 4);
  // Three reasons to refuse: an address that is no number, an empty name, and address 300. The
  // faulty zone comes second, after a valid one, so anything already written for the first must be
  // undone.
  struct Case {
    const char* nazov;
    const char* definicia;
  } cases[] = {{"A", "1x5,"}, {"", "115,"}, {"A", "1300,"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definicia);
    jet::Error chyba;
    EXPECT_FALSE(UlozZonySledovania(db(),
                                    {{1, QStringLiteral("ok"), {0, 0, 5, 5}, {}},
                                     {2, QString::fromUtf8(c.nazov), {1, 1, 5, 5}, QString::fromUtf8(c.definicia)}},
                                    &chyba));
    EXPECT_TRUE(chyba.failed());
    EXPECT_EQ(db().TransactionLevel(), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT oznacenie FROM online_sledovanie_udalosti_zony")),
              QStringList({QString::fromUtf8("pôvodná")}));
    // The old definition must survive along with the old zone row, since a save replaces both
    // tables.
    EXPECT_EQ(ZonyPreUdalost(db(), 1, 4), std::vector<int>{1});
  }
}

}  // namespace
}  // namespace monitortest
