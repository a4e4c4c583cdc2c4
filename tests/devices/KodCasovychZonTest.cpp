// The effective time-zone code of a key on a device, one key at a time and
// for all keys of a device at once (both must agree).

#include "DevicesFixture.h"
#include "devices/KodCasovychZon.h"

namespace {

using devicestest::Id;

// Checks the time-zone code that is left for a key on a device: the bitwise AND of the device's
// mask, the key's direct code and the codes of its groups assigned to that device. The same rows
// are read in two ways, for one key and for all keys of the device, and the answers must match. A
// missing assignment does not narrow the code, whereas a missing parameter row or an empty code
// gives 0.
struct Pripad {
  const char* nazov;
  QVariant maska;                 // invalid: no parameter row
  QVariant priamy;                // invalid: no direct row; Null: a row with an empty code
  std::vector<QVariant> skupiny;  // codes of groups of the key assigned to the device
  int ocakavany;
};

class KodCasovychZonTest : public devicestest::DevicesTest {};

TEST_F(KodCasovychZonTest, NarrowsByEveryAssignmentTheKeyHas) {
  // Worked cases: 255 & 3 & 6 = 2, 7 & 5 & 4 = 4, and 3 & 12 = 0 because they share no bit.
  const std::vector<Pripad> pripady = {
      {"mask 255, direct 5, no groups", 255, 5, {}, 5},
      {"mask 7, direct 5, one group 4", 7, 5, {4}, 4},
      {"mask 255, two groups 3 and 6", 255, {}, {3, 6}, 2},
      {"direct 0 gives 0", 255, 0, {7}, 0},
      {"mask 3, direct 12", 3, 12, {}, 0},
      {"no parameter row", {}, 5, {5}, 0},
      {"mask 0", 0, 5, {}, 0},
      {"key on the device nowhere: the mask", 9, {}, {}, 9},
      {"empty direct code restricts to nothing", 255, QVariant(QMetaType(QMetaType::Int)), {}, 0},
      {"empty group code restricts to nothing", 255, 7, {QVariant(QMetaType(QMetaType::Int))}, 0},
  };
  // Rows are not rolled back between cases, so each case gets its own address, key and group
  // names.
  int adresa = 1;
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazov);
    device(adresa, 1);
    if (p.maska.isValid()) params(adresa, p.maska.toInt());
    const QString kluc = Id(adresa);
    if (p.priamy.isValid()) direct(adresa, kluc, p.priamy);
    for (size_t i = 0; i < p.skupiny.size(); ++i) {
      const QString skupina = QStringLiteral("S%1-%2").arg(adresa).arg(i);
      member(kluc, skupina);
      groupOn(adresa, skupina, p.skupiny[i]);
    }
    // Groups that do not meet on this device change nothing.
    member(kluc, QStringLiteral("Iba kluc"));
    groupOn(adresa, QStringLiteral("Iba zariadenie"), 1);
    // The key's own group on another device: if the address were ignored, its code 1 would turn
    // the first case's 5 into 1.
    groupOn(adresa + 100, QStringLiteral("S%1-0").arg(adresa), 1);

    EXPECT_EQ(ZistiKodCasovychZonKlucaNaZariadeni(adresa, kluc), std::optional<std::uint8_t>(p.ocakavany));
    const auto vsetky = ZistiKluceNaZariadeni(*gGlobalnaDatabaza, adresa);
    ASSERT_TRUE(vsetky);
    // A key with no assignment is absent from the device's list although the single query answers
    // with the mask, so the list is compared only for assigned keys.
    if (p.priamy.isValid() || !p.skupiny.empty()) {
      ASSERT_EQ(vsetky->kluce.size(), 1u);
      EXPECT_EQ(vsetky->kluce[0].identifikator, kluc);
      EXPECT_EQ(vsetky->kluce[0].kod, p.ocakavany);
    }
    ++adresa;
  }
}

TEST_F(KodCasovychZonTest, KeysOfADeviceAreListedOnceInIdentifierOrder) {
  device(1, 1);
  params(1, 15);
  direct(1, Id(3), 3);
  direct(1, Id(1), 15);
  // Key 3 is assigned directly and through a group, yet must be listed once, with both codes
  // applied.
  member(Id(3), QStringLiteral("A"));
  member(Id(2), QStringLiteral("A"));
  member(Id(2), QStringLiteral("B"));
  groupOn(1, QStringLiteral("A"), 6);
  groupOn(1, QStringLiteral("a"), 14);  // group names compare as the database compares them
  groupOn(1, QStringLiteral("B"), 12);
  const auto kluce = ZistiKluceNaZariadeni(*gGlobalnaDatabaza, 1);
  ASSERT_TRUE(kluce);
  ASSERT_EQ(kluce->kluce.size(), 3u);
  EXPECT_EQ(kluce->kluce[0].identifikator, Id(1));
  EXPECT_EQ(kluce->kluce[0].kod, 15);
  EXPECT_EQ(kluce->kluce[1].identifikator, Id(2));
  EXPECT_EQ(kluce->kluce[1].kod, 4);  // 15 & 6 & 14 & 12
  EXPECT_EQ(kluce->kluce[2].identifikator, Id(3));
  EXPECT_EQ(kluce->kluce[2].kod, 2);  // 15 & 3 & 6 & 14
  for (const auto& k : kluce->kluce)
    EXPECT_EQ(ZistiKodCasovychZonKlucaNaZariadeni(1, k.identifikator), std::optional<std::uint8_t>(k.kod));
}

TEST_F(KodCasovychZonTest, AFailedReadGivesNoAnswerRatherThanAWiderOne) {
  device(1, 1);
  params(1, 255);
  direct(1, Id(1), 1);
  member(Id(1), QStringLiteral("A"));
  groupOn(1, QStringLiteral("A"), 3);
  // Going on after a failed read could widen access: without the direct code 1 the result would be
  // 255 & 3 = 3 instead of 1.
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    jet::Database::FailNthCall(n);
    EXPECT_FALSE(ZistiKodCasovychZonKlucaNaZariadeni(1, Id(1)));
    // Armed again so that the count starts afresh for the second function.
    jet::Database::FailNthCall(n);
    EXPECT_FALSE(ZistiKluceNaZariadeni(*gGlobalnaDatabaza, 1));
  }
  jet::Database::FailNthCall(0);
  EXPECT_EQ(ZistiKodCasovychZonKlucaNaZariadeni(1, Id(1)), std::optional<std::uint8_t>(1));
}

}  // namespace
