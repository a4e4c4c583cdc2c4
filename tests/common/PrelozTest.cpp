/*
 * Checks how PrelozV turns a Slovak text and its arguments into the text shown when there is no
 * dictionary to translate it. The first test covers the form of the text itself, the second a
 * dictionary that appears while the program runs. The state of the dictionary is shared by the
 * whole process, so ZatvorSlovnik clears it around the second test.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "common/Preloz.h"
#include "common/Slovnik.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

namespace {

// Blanks at the ends are cut, '`' becomes an apostrophe, and ~!c in either letter case breaks the
// line. A placeholder stays as written when its argument is missing or null. A date with the time
// 0:00 is shown without its time.
TEST(PrelozWithoutDictionary, KeyFormPlaceholdersAndLineBreaks) {
  testing_support::TempProgramFolder folder;
  struct Case {
    const char* text;
    QVariantList args;
    const char* shown;
  } cases[] = {
      {"", {}, ""},
      {"   ", {}, ""},
      {"  Otváranie globálnej databázy  ", {}, "Otváranie globálnej databázy"},
      {"Súbor ~!1~!cexistuje. Prepísať?", {"a.txt"}, "Súbor a.txt\r\nexistuje. Prepísať?"},
      {"Poslanie kľúča(~!1/~!2)", {3, 10}, "Poslanie kľúča(3/10)"},
      {"Stlačte toto tlačítko, ak si želáte diaľkovo otvoriť '~!1'",
       {"Vchod"},
       "Stlačte toto tlačítko, ak si želáte diaľkovo otvoriť 'Vchod'"},
      {"a`b", {}, "a'b"},
      {"~!1 a ~!1", {"x"}, "x a x"},
      {"riadok~!Cdruhy", {}, "riadok\r\ndruhy"},
      {"bez ~!2", {"x"}, "bez ~!2"},
      {"null ~!1", {QVariant()}, "null ~!1"},
      // Arguments read as they always did under the Slovak locale.
      {"~!1", {QDateTime(QDate(2004, 3, 5), QTime(7, 8, 9))}, "5.3.2004 7:08:09"},
      {"~!1", {QDateTime(QDate(2004, 12, 25), QTime(0, 0))}, "25.12.2004"},
      {"~!1", {QDate(2004, 3, 5)}, "5.3.2004"},
      {"~!1", {QTime(17, 5, 0)}, "17:05:00"},
      {"~!1 ~!2 ~!3", {1.5, -0.25, 2.0}, "1,5 -0,25 2"},
      {"~!1/~!2", {true, false}, "True/False"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PrelozV(QString::fromUtf8(c.text), c.args), QString::fromUtf8(c.shown));
  }
  EXPECT_FALSE(OtvorSlovnik());
}

}  // namespace

namespace {

// Without a dictionary the file is not looked for at every text; one put in
// place is found once the while has passed.
TEST(PrelozWithoutDictionary, ADictionaryPutInPlaceIsFoundAfterAWhile) {
  testing_support::TempProgramFolder folder;
  testing_support::TestClock clock;
  // Drops what an earlier test left, so that the next request looks for the file and its miss
  // starts the wait.
  ZatvorSlovnik();
  EXPECT_EQ(PrelozV(QStringLiteral("Zariadenia"), {}), QStringLiteral("Zariadenia"));
  {
    // Closed at the end of this block, because PrelozV cannot open a dictionary that is still
    // held.
    auto db = jet::Database::CreateDatabase(folder.file("slovnik.db"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->CreateTableDef(
        {"slovnik",
         {{"slovensky", jet::FieldType::Text, 255, false, true}, {"cudzi", jet::FieldType::Text, 255, false, true}},
         {}}));
    ASSERT_TRUE(db->Execute("INSERT INTO slovnik (slovensky, cudzi) VALUES ('Zariadenia', 'Devices')"));
  }
  clock.advanceMs(1500);
  // Still too early 1500 ms after the miss, while 2000 ms are enough. This request must not start
  // the wait anew, or the further 500 ms would not do.
  EXPECT_EQ(PrelozV(QStringLiteral("Zariadenia"), {}), QStringLiteral("Zariadenia"));
  clock.advanceMs(500);
  EXPECT_EQ(PrelozV(QStringLiteral("Zariadenia"), {}), QStringLiteral("Devices"));
  // Lets go of the file before its folder is destroyed.
  ZatvorSlovnik();
}

}  // namespace
