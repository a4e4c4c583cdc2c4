// The board's stored buttons, their placing and snapping, the devices a
// button may open and the minutes of a longer opening.

#include "DoorsFixture.h"
#include "doors/TlacidlaDveri.h"

namespace doorstest {
namespace {

TEST(BoardPlacingTest, LoadedButtonsArePulledInsideAtTheRightAndBottomOnly) {
  // The furthest position that still fits is 474 - 89 = 385 across and 318 - 57 = 261 down. So
  // (460, 300) becomes (385, 261), while negative coordinates stay as stored.
  const QSize klient(474, 318), tlacidlo(89, 57);
  const struct {
    QPoint ulozena, nacitana;
  } pripady[] = {{{460, 300}, {385, 261}}, {{20, 40}, {20, 40}},     {{385, 261}, {385, 261}},
                 {{-30, -10}, {-30, -10}}, {{-30, 400}, {-30, 261}}, {{500, -5}, {385, -5}}};
  for (const auto& p : pripady)
    EXPECT_EQ(PosunDoOkna(QRect(p.ulozena, tlacidlo), klient), p.nacitana) << p.ulozena.x() << "," << p.ulozena.y();
}

TEST(BoardPlacingTest, ADraggedButtonSnapsToFivePixelsTowardZero) {
  // The new position is snapped, not the distance dragged: 20 + 7 = 27 gives 25, and 20 - 2 = 18
  // gives 15. Toward zero shows below it: 3 - 9 = -6 gives -5, not -10.
  const struct {
    QPoint zaciatok, posun, koniec;
  } pripady[] = {{{20, 40}, {7, 3}, {25, 40}},
                 {{20, 40}, {-2, 0}, {15, 40}},
                 {{20, 40}, {0, 0}, {20, 40}},
                 {{20, 40}, {4, 4}, {20, 40}},
                 {{3, 3}, {-9, -9}, {-5, -5}}};
  for (const auto& p : pripady) EXPECT_EQ(PrichytenaPozicia(p.zaciatok, p.posun), p.koniec);
}

TEST(BoardPlacingTest, MinutesOfALongerOpening) {
  const struct {
    const char* text;
    // Here rounding comes before the range check: 240.5 goes to the even 240 and is accepted, and
    // -0.4 becomes 0. A comma serves as the decimal sign as well, so "3,5" gives 4, and blanks
    // around the number are ignored.
    std::optional<int> minuty;
  } pripady[] = {{"30", 30},           {"0", 0},           {"240", 240},          {"241", std::nullopt},
                 {"-1", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"2.5", 2},
                 {"3,5", 4},           {"240.4", 240},     {"240.5", 240},        {"-0.4", 0},
                 {" 12 ", 12}};
  for (const auto& p : pripady) EXPECT_EQ(MinutyOtvorenia(QString::fromUtf8(p.text)), p.minuty) << p.text;
}

using BoardTableTest = DoorsTest;

TEST_F(BoardTableTest, ButtonsAreStoredWholeInOneTransaction) {
  sql(
      QStringLiteral("INSERT INTO dialkove_otvaranie_dveri (sietova_adresa, popis, pozicia_tlacitka_pixel_x, "
                     "pozicia_tlacitka_pixel_y, shortcut_keycode) VALUES (3, 'Old', 1, 2, 0)"));
  // Covers a plain letter, a letter outside ASCII and a new button with address 0 and no shortcut.
  const std::vector<TlacidloDveri> nove{{5, QStringLiteral("Vchod"), 20, 40, QStringLiteral("a")},
                                        {7, QStringLiteral("Brána č. 2"), 385, 261, QStringLiteral("Č")},
                                        {0, QStringLiteral("Nové tlačítko"), 0, 0, QString()}};
  // A failure on the last insertion leaves the old table.
  jet::Database::FailNthCall(5);  // begin, delete, three insertions
  const auto chyba = UlozTlacidlaDveri(*gGlobalnaDatabaza, nove);
  jet::Database::FailNthCall(0);
  ASSERT_TRUE(chyba);
  EXPECT_EQ(chyba->number, 3999);
  // The delete had already run when the last insertion failed, so the old row is here only because
  // the transaction was rolled back.
  EXPECT_EQ(column(QStringLiteral("SELECT popis FROM dialkove_otvaranie_dveri")), QStringList{"Old"});

  ASSERT_FALSE(UlozTlacidlaDveri(*gGlobalnaDatabaza, nove));
  // "a" is stored as 97 and "Č" as 200; a button without a shortcut gets 0, which loads as an
  // empty string again.
  EXPECT_EQ(column(QStringLiteral("SELECT shortcut_keycode FROM dialkove_otvaranie_dveri")),
            (QStringList{"97", "200", "0"}));  // Windows-1250 codes
  const auto nacitane = NacitajTlacidlaDveri(*gGlobalnaDatabaza);
  ASSERT_EQ(nacitane.size(), 3u);
  for (size_t i = 0; i < nove.size(); ++i) {
    EXPECT_EQ(nacitane[i].sietovaAdresa, nove[i].sietovaAdresa);
    EXPECT_EQ(nacitane[i].popis, nove[i].popis);
    EXPECT_EQ(QPoint(nacitane[i].x, nacitane[i].y), QPoint(nove[i].x, nove[i].y));
    EXPECT_EQ(nacitane[i].skratka, nove[i].skratka);
  }
  // A shortcut code left without a value gives no shortcut.
  sql(QStringLiteral("UPDATE dialkove_otvaranie_dveri SET shortcut_keycode = Null"));
  for (const auto& t : NacitajTlacidlaDveri(*gGlobalnaDatabaza)) EXPECT_TRUE(t.skratka.isEmpty());
}

TEST_F(BoardTableTest, OnlyLocksAndAttendanceModulesAreOfferedByAddress) {
  // Inserted out of address order, with a hyphen inside the place name, to test both the sorting
  // and the reading of the address from the text.
  device(17, 1, QStringLiteral("Blok-2"));
  device(5, 3, QStringLiteral("Vchod"));
  device(2, 2, QStringLiteral("Jedáleň"));
  device(9, 4, QStringLiteral("Batéria"));
  // No place is given, so the column is Null and the item text is just " -0".
  device(0, 1);
  QStringList texty;
  for (const auto& z : ZariadeniaNaOtvorenie(*gGlobalnaDatabaza)) {
    texty << z.text;
    // Reads the address back from the item text: "Blok-2 -17" must give 17, so the hyphen in the
    // name may not be taken for the separator.
    EXPECT_EQ(AdresaPolozky(z.text), z.sietovaAdresa);
  }
  // Types 1 and 3 are kept and types 2 and 4 left out, in the order 0, 5, 17.
  EXPECT_EQ(texty, (QStringList{" -0", "Vchod -5", "Blok-2 -17"}));
}

}  // namespace
}  // namespace doorstest
