// Device time both ways, with the device's leap rule.

#include <gtest/gtest.h>

#include "link/CasZariadenia.h"

namespace {

constexpr qint64 kDen = 86400;

QDateTime DT(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Day numbers count from 1 January 2000 as day 0, so 29 February is day 59 and 1 March day 60.
// 0x095AB0A0 is 156938400 s, or 1816 days and 36000 s: 1461 days reach 2004, 355 more reach 21
// December, and 36000 s is 10:00.
TEST(CasZariadenia, SecondsToDate) {
  struct Case {
    const char* name;
    qint64 seconds;
    QDateTime date;
  } cases[] = {
      {"zero", 0, DT(2000, 1, 1)},
      {"one second short of a day", kDen - 1, DT(2000, 1, 1, 23, 59, 59)},
      {"one day", kDen, DT(2000, 1, 2)},
      {"leap day of 2000", 59 * kDen, DT(2000, 2, 29)},
      {"after the leap day", 60 * kDen, DT(2000, 3, 1)},
      {"366 days", 366 * kDen, DT(2001, 1, 1)},
      {"2004", (366 + 3 * 365) * kDen, DT(2004, 1, 1)},
      {"hex 095AB0A0", 0x095AB0A0, DT(2004, 12, 21, 10, 0, 0)},
      {"last day of 2000", 365 * kDen + 3661, DT(2000, 12, 31, 1, 1, 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(SekundyNaDatum(c.seconds), c.date) << c.name;
}

TEST(CasZariadenia, DateToSeconds) {
  struct Case {
    const char* name;
    QDateTime date;
    qint64 seconds;
  } cases[] = {
      {"start", DT(2000, 1, 1), 0},
      {"March 2000", DT(2000, 3, 1), 60 * kDen},
      {"2001", DT(2001, 1, 1), 366 * kDen},
      {"March 2004", DT(2004, 3, 1), (366 + 3 * 365 + 60) * kDen},
      {"worked record time", DT(2004, 12, 21, 10, 0, 0), 0x095AB0A0},
  };
  for (const Case& c : cases) EXPECT_EQ(DatumNaSekundy(c.date), c.seconds) << c.name;
}

// The range stops at 28 February 2100 because QDate is Gregorian and has no 29 February that year;
// up to there every fourth year is a leap year.
TEST(CasZariadenia, InverseOverTheCentury) {
  // Every day from 2000 to the end of February 2100, at a time with all fields set.
  for (QDate d(2000, 1, 1); d <= QDate(2100, 2, 28); d = d.addDays(1)) {
    const QDateTime dt(d, QTime(13, 47, 59));
    const qint64 s = DatumNaSekundy(dt);
    ASSERT_EQ(SekundyNaDatum(s), dt) << d.toString(Qt::ISODate).toStdString();
  }
  // Difference across the turn of 2000 to 2001 is the distance in seconds.
  const QDateTime a = DT(2000, 12, 31, 23, 59, 30), b = DT(2001, 1, 1, 0, 0, 45);
  // 30 s are left before midnight and 45 s follow it.
  EXPECT_EQ(DatumNaSekundy(b) - DatumNaSekundy(a), 75);
}

// The lookup takes a month number counted from 1 and no year, so February is 28 * 86400 = 2419200
// s; 0 and 13 give 0.
TEST(CasZariadenia, MonthLengths) {
  EXPECT_EQ(SekundyMesiaca(2), 2419200);
  EXPECT_EQ(SekundyMesiaca(1), 2678400);
  EXPECT_EQ(SekundyMesiaca(4), 2592000);
  EXPECT_EQ(SekundyMesiaca(13), 0);
  EXPECT_EQ(SekundyMesiaca(0), 0);
  InicializujDlzkyMesiacov();
  EXPECT_EQ(DlzkyMesiacov[12], 2678400);
}

// A negative count lands on the start of 2000 and the largest one in year 9999, while 0xFFFFFFFF
// s, about 136 years, must still give a valid date.
TEST(CasZariadenia, OutOfRangeCountsStayBounded) {
  EXPECT_EQ(SekundyNaDatum(-5), DT(2000, 1, 1));
  EXPECT_TRUE(SekundyNaDatum(0xFFFFFFFFLL).isValid());
  EXPECT_EQ(SekundyNaDatum(std::numeric_limits<qint64>::max()).date().year(), 9999);
}

}  // namespace
