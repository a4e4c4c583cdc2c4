// Dates as the Slovak locale shows and reads them.

#include <gtest/gtest.h>

#include "platform/DateText.h"

namespace {

TEST(DateText, ReadsTheLocalesFormsAndRejectsTheRest) {
  struct Case {
    const char* text;
    std::optional<QDateTime> expected;
  } cases[] = {
      {"5.3.2026", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
      {" 05.03.2026 7:08 ", QDateTime(QDate(2026, 3, 5), QTime(7, 8))},
      {"5.3.2026 23:59:59", QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59))},
      {"5. 3. 26 1:02:03", QDateTime(QDate(2026, 3, 5), QTime(1, 2, 3))},
      {"5.3.99", QDateTime(QDate(1999, 3, 5), QTime(0, 0))},
      {"2026-03-05 07:08:09", QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))},
      {"31.2.2026", std::nullopt},
      {"5.3.2026 24:00", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"5.3.2026x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(platform::ParseGeneralDate(QString::fromUtf8(c.text)), c.expected);
  }
  // What the general format shows reads back as the same moment.
  const QDateTime d(QDate(2026, 12, 31), QTime(9, 5, 7));
  EXPECT_EQ(platform::ParseGeneralDate(platform::GeneralDateText(d)), d);
}

}  // namespace
