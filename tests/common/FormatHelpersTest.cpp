/*
 * Tables of inputs and expected texts pin down four conversions: a date and time into a literal
 * for SQL, a column heading with its alignment mark, text to hex and back, and seconds into hours
 * and minutes. The edge cases in them are rules that callers may rely on.
 */
#include <gtest/gtest.h>

#include "common/FormatHelpers.h"

namespace {

TEST(DatumCasPreSQL, NoLeadingZeros) {
  struct Case {
    QDateTime d;
    const char* literal;
  } cases[] = {{QDateTime(QDate(2004, 3, 5), QTime(7, 8, 9)), "#2004-3-5 7:8:9#"},
               {QDateTime(QDate(2004, 12, 31), QTime(23, 59, 0)), "#2004-12-31 23:59:0#"},
               {QDateTime(QDate(2005, 1, 1), QTime(0, 0, 0)), "#2005-1-1 0:0:0#"}};
  for (const auto& c : cases) EXPECT_EQ(DatumCasPreSQL(c.d), c.literal);
}

TEST(FormatujHlavickuStlpca, PadsAndMarksAlignment) {
  // Alignments 0, 1 and 2 give <, > and ^; 7 gives no mark. The width leaves the mark out: "ID" at
  // 5 becomes < and five characters. Longer text is not cut.
  struct Case {
    const char* text;
    int width, align;
    const char* result;
  } cases[] = {{"ID", 5, 0, "<ID   "},           {"", 0, 0, ""},      {"", 3, 0, "<   "},
               {"Meno", 2, 1, ">Meno"},          {"X", 3, 2, "^X  "}, {"X", 1, 7, "X"},
               {"Dlhy text", 4, 0, "<Dlhy text"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatujHlavickuStlpca(c.text, c.width, c.align), c.result);
  }
}

TEST(HexTexts, DecodeAndEncode) {
  // Digits go in pairs, and a lone last one counts by itself: "414" is 0x41 and 4. One bad
  // character empties the whole result, even a sign or blank that number parsers accept.
  struct Case {
    const char* hex;
    QString text;
  } cases[] = {{"4142", "AB"},
               {"414", QString("A") + QChar(4)},
               {"4G", ""},
               {"", ""},
               {"c8", QString::fromUtf8("Č")},
               {"C8e1", QString::fromUtf8("Čá")},
               {"+1", ""},
               {" 1", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(HexNaRetazec(c.hex), c.text);
  }
  EXPECT_EQ(RetazecNaHex("AB"), "4142");
  EXPECT_EQ(RetazecNaHex(""), "");
  EXPECT_EQ(RetazecNaHex(QString::fromUtf8("Čá") + QChar(1)), "c8e101");
  const QString phone = "+421905123456";
  EXPECT_EQ(HexNaRetazec(RetazecNaHex(phone)), phone);
}

// 90061 s is a day, an hour, a minute and a second: the day and the second drop out, leaving
// 01:01.
TEST(SekundyNaHodinyMinuty, DropsSecondsAndWrapsDays) {
  struct Case {
    qint32 s;
    const char* text;
  } cases[] = {{0, "00:00"},     {59, "00:00"},    {60, "00:01"},
               {86399, "23:59"}, {86400, "00:00"}, {86400 + 3600 + 60 + 1, "01:01"},
               {45000, "12:30"}};
  for (const auto& c : cases) EXPECT_EQ(SekundyNaHodinyMinuty(c.s), c.text) << c.s;
}

}  // namespace
