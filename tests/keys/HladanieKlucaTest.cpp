// What the key search shows for a typed identifier.

#include "KeysFixture.h"
#include "keys/HladanieKluca.h"

namespace keystest {
namespace {

// Stores four keys whose owner data is filled to different degrees and compares what HladajKluc
// returns for a typed identifier: a found flag and a text with one line per filled field. A key
// without owner data and an unknown key each get a sentence of their own, and blank input gets no
// text.
class HladanieKlucaTest : public KeysTest {};

TEST_F(HladanieKlucaTest, OwnerLinesOrTheirAbsence) {
  key(kKlucA, QStringLiteral(" Ján O'Neil "), 2);
  // The floor must come out trimmed, and the empty flat number must produce no line.
  sql(QStringLiteral("UPDATE zoznam_klucov SET poschodie = ' 3 ', cislo_bytu = '' WHERE identifikator_kluca = ?"),
      {kKlucA});
  // A name made of blanks counts as no name.
  key(kKlucB.toUpper(), QStringLiteral("  "));
  // Sequence number 0 is a value and is shown, unlike a missing one.
  key(kKlucC, QString(), 0);
  key(kKlucD, QStringLiteral("Eva"));
  sql(QStringLiteral("UPDATE zoznam_klucov SET cislo_bytu = '12' WHERE identifikator_kluca = ?"), {kKlucD});

  const QString nikomu = QStringLiteral("Tento kľúč nie je priradený\r\nku konkrétnemu užívateľovi");
  const QString nenajdeny = QStringLiteral("Žiaľ, tento kľúč\r\nsa nenachádza v databáze");
  struct Case {
    QString typed;
    bool found;
    QString text;
  } cases[] = {
      {kKlucA, true, QStringLiteral("Meno: Ján O'Neil\r\nPoradové číslo: 2\r\nPoschodie: 3\r\n")},
      {"  " + kKlucA.toUpper() + " ", true,
       QStringLiteral("Meno: Ján O'Neil\r\nPoradové číslo: 2\r\nPoschodie: 3\r\n")},
      {kKlucB, true, nikomu},  // stored in capitals, typed in lower case
      {kKlucC, true, QStringLiteral("Poradové číslo: 0\r\n")},
      {kKlucD, true, QStringLiteral("Meno: Eva\r\nČ.bytu: 12\r\n")},
      {kKlucA.left(10), false, nenajdeny},
      {QStringLiteral("' OR 1=1 --"), false, nenajdeny},
      {QStringLiteral("   "), false, QString()},
      {QString(), false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const VysledokHladaniaKluca v = HladajKluc(c.typed);
    EXPECT_EQ(v.najdeny, c.found);
    EXPECT_EQ(v.text, c.text);
  }
}

}  // namespace
}  // namespace keystest
