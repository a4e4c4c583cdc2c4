/*
 * Checks PrelozV against the dictionary of the fixture: what it translates, which unknown texts it
 * adds, and what happens while the file is held elsewhere. Requests come before the calls of
 * rows(), which closes the dictionary to count.
 */
#include <gtest/gtest.h>

#include "SlovnikFixture.h"
#include "common/Preloz.h"
#include "support/Harness.h"

namespace {

TEST_F(SlovnikTest, TranslatesRecordsNewTextsOnceAndFillsPlaceholders) {
  struct Case {
    const char* text;
    QVariantList args;
    const char* shown;
  } cases[] = {
      {"zariadenia", {}, "Devices"},  // the lookup ignores letter case
      {"  Zariadenia ", {}, "Devices"},
      {"Súbor ~!1~!cexistuje", {"a.txt"}, "File a.txt\r\nexists"},
      {"lblStav", {}, "State"},
      {"Kľúč 'A'", {}, "Key 'A'"},
      {"Netranslated", {}, "Netranslated"},
      {"Nový text 'x'", {}, "Nový text 'x'"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PrelozV(QString::fromUtf8(c.text), c.args), QString::fromUtf8(c.shown));
  }
  // Asked a second time, so that the count of 1 below shows the text was not added again.
  EXPECT_EQ(PrelozV(QString::fromUtf8("Nový text 'x'"), {}), QString::fromUtf8("Nový text 'x'"));
  EXPECT_EQ(rows(QString::fromUtf8("Nový text `x`")), 1);  // appended once, in key form
  EXPECT_EQ(rows("Netranslated"), 1);
  EXPECT_EQ(rows(""), 0);
}

TEST_F(SlovnikTest, PlaceholderCaptionsAreNeverRecorded) {
  // The prefixes count in either letter case. They only prevent recording: lblStav above is
  // translated because the dictionary has it.
  for (const char* text : {"lblNieco", "LBLx", "cmdOk", "Fra1", "txtMeno"}) EXPECT_EQ(PrelozV(text, {}), text);
  for (const char* text : {"lblNieco", "LBLx", "cmdOk", "Fra1", "txtMeno"}) EXPECT_EQ(rows(text), 0) << text;
}

TEST_F(SlovnikTest, DictionaryHeldByAnotherProgramLeavesTextsUntranslated) {
  auto holder = jet::Database::OpenDatabase(folder.file("slovnik.db"));
  ASSERT_TRUE(holder);
  EXPECT_EQ(PrelozV("Zariadenia", {}), "Zariadenia");
  EXPECT_FALSE(OtvorSlovnik());
  holder.reset();
  // No clock is moved here: a held file is tried again at once, unlike a missing one.
  EXPECT_EQ(PrelozV("Zariadenia", {}), "Devices");  // found at the next request
}

}  // namespace
