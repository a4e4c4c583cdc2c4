// The bus monitor's prompts for a payload and an address.

#include "PollingFixture.h"
#include "link/LadiaciPrikaz.h"

namespace linktest {
namespace {

using LadiaciPrikazTest = LinkTest;

// The payload is stored before the address is asked for, so cancelling the second box still leaves
// "M?" remembered. An address is stored once it is a number, even 300, which is then not sent;
// "abc" is not stored.
TEST_F(LadiaciPrikazTest, AnswersAreRememberedAndOnlyAnAddressFrom0To255Sends) {
  const QString kPrikaz = "POSLEDNY_COMM_DEBUG_PRIKAZ", kAdresa = "POSLEDNY_COMM_DEBUG_SIETOVA_ADRESA";
  struct Case {
    const char* name;
    std::optional<QString> prikaz, adresa;  // nullopt: cancelled
    // The rounded address: 2.5 gives 2 and 255.4 gives 255; nullopt means that nothing is sent.
    std::optional<int> sent;
    // After the case, starting from "P0" and "1"; the INI file gives values
    // back without their outer blanks.
    QString storedPrikaz, storedAdresa;
  } cases[] = {
      {"cancel at the payload", std::nullopt, std::nullopt, std::nullopt, "P0", "1"},
      {"blank payload", "   ", std::nullopt, std::nullopt, "P0", "1"},
      {"cancel at the address", " M?", std::nullopt, std::nullopt, "M?", "1"},
      {"letters", "M?", "abc", std::nullopt, "M?", "1"},
      {"blanks around", " M?", " 7 ", 7, "M?", "7"},
      {"out of range, remembered", "M?", "300", std::nullopt, "M?", "300"},
      {"a half goes to the even neighbour", "M?", "2.5", 2, "M?", "2.5"},
      {"255 is the last", "M?", "255.4", 255, "M?", "255.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both values are reset for each row, as the row before may have changed them and they are the
    // defaults the boxes must offer.
    gIniSubor.setIniString("MAIN", kPrikaz, "P0");
    gIniSubor.setIniString("MAIN", kAdresa, "1");
    boxes.clear();
    if (c.prikaz)
      boxes.answerInput(*c.prikaz);
    else
      boxes.cancelInput();
    // The second answer is queued only if the address box will appear; after a cancelled or blank
    // payload it would stay pending and fail the check below.
    if (c.prikaz && !c.prikaz->trimmed().isEmpty()) {
      if (c.adresa)
        boxes.answerInput(*c.adresa);
      else
        boxes.cancelInput();
    }
    const auto p = OpytajLadiaciPrikaz();
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("Zadajte príkaz"));
    EXPECT_EQ(boxes.shown()[0].defaultText, "P0");
    if (boxes.shown().size() > 1) {
      EXPECT_EQ(boxes.shown()[1].text, QString::fromUtf8("Zadajte sieťovú adresu"));
      EXPECT_EQ(boxes.shown()[1].defaultText, "1");
    }
    // ASSERT, because *c.sent is read below whenever a command came back.
    ASSERT_EQ(p.has_value(), c.sent.has_value());
    if (p) {
      EXPECT_EQ(p->sietovaAdresa, *c.sent);
      // The payload goes out untrimmed: " M?" keeps its leading blank, although the INI file gives
      // back "M?".
      EXPECT_EQ(p->prikaz, c.prikaz->toLatin1());
    }
    EXPECT_EQ(gIniSubor.IniString("MAIN", kPrikaz), c.storedPrikaz);
    EXPECT_EQ(gIniSubor.IniString("MAIN", kAdresa), c.storedAdresa);
  }
}

}  // namespace
}  // namespace linktest
