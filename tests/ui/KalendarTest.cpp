// The date picker: the day buttons of a month, moving between months and
// years, and the date it returns.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "platform/Dialogs.h"
#include "support/Harness.h"
#include "support/ui/ModalWindows.h"
#include "ui/KalendarMesiaca.h"
#include "ui/frmCalendar.h"

namespace {

// Visible buttons (1-based) as "first-last", the chosen and today's button.
struct Layout {
  int first, last, chosen, today;
};

// Index i is button i + 1. As numbers start at 1, a 0 in the result can stand for "none", as when
// today lies in another month.
Layout Describe(const std::array<DenKalendara, 42>& dni) {
  Layout l{0, 0, 0, 0};
  for (int i = 0; i < 42; ++i) {
    if (!dni[size_t(i)].viditelny) continue;
    if (!l.first) l.first = i + 1;
    l.last = i + 1;
    if (dni[size_t(i)].oznacenie == OznacenieDna::Zvoleny) l.chosen = i + 1;
    if (dni[size_t(i)].oznacenie == OznacenieDna::Dnes) l.today = i + 1;
  }
  return l;
}

TEST(KalendarMesiaca, DayButtonsOfAMonth) {
  struct Case {
    const char* name;
    QDate date, today;
    // Weeks start on Monday, so the first day's button is its weekday number: 1 February 2004 is a
    // Sunday, button 7. The 10th is then 7 + 9 = 16, the 15th 21 and the 29th 35.
    Layout expected;
  } cases[] = {
      {"leap February starting on Sunday", QDate(2004, 2, 10), QDate(2004, 2, 15), {7, 35, 16, 21}},
      {"leap February, the 29th chosen", QDate(2004, 2, 29), QDate(2026, 1, 1), {7, 35, 35, 0}},
      {"starting on Monday", QDate(2004, 3, 1), QDate(2004, 3, 31), {1, 31, 1, 31}},
      {"31 days from Saturday: six rows", QDate(2004, 5, 31), QDate(2004, 4, 1), {6, 36, 36, 0}},
      {"31 days from Sunday", QDate(2004, 8, 1), QDate(2004, 8, 1), {7, 37, 7, 0}},  // chosen wins over today
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dni = DniKalendara(c.date, c.today);
    const Layout l = Describe(dni);
    EXPECT_EQ(l.first, c.expected.first);
    EXPECT_EQ(l.last, c.expected.last);
    EXPECT_EQ(l.chosen, c.expected.chosen);
    EXPECT_EQ(l.today, c.expected.today);
    // Ties the outer buttons to dates: the first must carry the 1st of the month and the last its
    // final day, which the positions alone would not show.
    EXPECT_EQ(dni[size_t(l.first - 1)].datum, QDate(c.date.year(), c.date.month(), 1));
    EXPECT_EQ(dni[size_t(l.last - 1)].datum.day(), c.date.daysInMonth());
  }
}

TEST(KalendarMesiaca, MovesBetweenMonthsAndYears) {
  // Forward lands on the first day and back on the last, so no 31 February can arise: 31 January
  // goes to 1 February, and 1 March 2004 back to 29 February.
  EXPECT_EQ(NasledujuciMesiac(QDate(2004, 1, 31)), QDate(2004, 2, 1));
  EXPECT_EQ(NasledujuciMesiac(QDate(2004, 12, 21)), QDate(2005, 1, 1));
  EXPECT_EQ(PredchadzajuciMesiac(QDate(2004, 3, 1)), QDate(2004, 2, 29));
  EXPECT_EQ(PredchadzajuciMesiac(QDate(2005, 1, 15)), QDate(2004, 12, 31));
  struct Case {
    const char* text;
    int month;
    QDate expected;
  } cases[] = {
      {"2005", 3, QDate(2005, 3, 1)},
      {"1999", 12, QDate(1999, 12, 1)},
      {"abc", 3, QDate()},
      {"20", 3, QDate()},
      {"", 3, QDate()},
      {"0000", 1, QDate()},
      {"20.5", 1, QDate()},
      {"2005", 13, QDate()},
  };
  // Four digits and a real month are needed. "20.5" has four characters but not four digits,
  // "0000" fails because QDate has no year 0, and the refusal is an invalid QDate.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PrvyDenMesiaca(c.text, c.month), c.expected);
  }
  EXPECT_EQ(TextRoka(QDate(2004, 1, 1)), "2004");
}

// The clock stands at 5 December 2004, which makes that day "today". A window opened by
// frmCalendar::Ukaz blocks until it is closed, so a test first queues with modals.then what to do
// inside it.
class CalendarTest : public ::testing::Test {
 protected:
  testing_support::TestClock clock{QDateTime(QDate(2004, 12, 5), QTime(9, 0))};
  testing_support::ModalWindows modals;
  static QPushButton* day(QWidget* w, int n) { return w->findChild<QPushButton*>(QStringLiteral("cmdDni(%1)").arg(n)); }
  // The visible button showing that day of the month.
  static QPushButton* dayOfMonth(QWidget* w, int d) {
    // Hidden buttons are passed over, whatever text they hold. The result is null for a day the
    // month lacks, so ask for days of the month on show.
    for (int n = 1; n <= 42; ++n)
      if (!day(w, n)->isHidden() && day(w, n)->text() == QString::number(d)) return day(w, n);
    return nullptr;
  }
  static QColor colour(QPushButton* b) { return b->palette().color(QPalette::Button); }
  static QString shown(QWidget* w) {
    return w->findChild<QComboBox*>("cboMesiac")->currentText() + ' ' + w->findChild<QLineEdit*>("txtRok")->text();
  }
  static QString month(int m, int y) {
    return QLocale().standaloneMonthName(m, QLocale::LongFormat) + ' ' + QString::number(y);
  }
};

TEST_F(CalendarTest, EscapeReturnsTheGivenDayWithoutTime) {
  QString caption, month12;
  QColor chosen, today, other;
  // Runs inside Ukaz, while the window is open; the values are copied out here and compared after
  // Ukaz has returned.
  modals.then([&](QWidget* w) {
    caption = w->windowTitle();
    month12 = shown(w);
    chosen = colour(dayOfMonth(w, 21));
    today = colour(dayOfMonth(w, 5));
    other = colour(dayOfMonth(w, 6));
    QTest::keyClick(w->findChild<QLineEdit*>("txtRok"), Qt::Key_Escape);
  });
  EXPECT_EQ(frmCalendar::Ukaz(QDateTime(QDate(2004, 12, 21), QTime(15, 30))), QDate(2004, 12, 21));
  EXPECT_EQ(modals.shown(), QStringList{"frmCalendar"});
  EXPECT_EQ(caption, platform::ApplicationTitle());
  EXPECT_EQ(month12, month(12, 2004));
  EXPECT_EQ(chosen, QColor(255, 0, 0));
  EXPECT_EQ(today, QColor(0, 255, 0));
  EXPECT_NE(other, chosen);
  EXPECT_NE(other, today);
}

TEST_F(CalendarTest, ClickedDayAfterMovingIsReturned) {
  modals.then([&](QWidget* w) {
    // From 21 December the next month opens on 1 January, which is marked; the click on the 5th
    // then ends the window with its result.
    w->findChild<QPushButton*>("cmdNext")->click();
    EXPECT_EQ(shown(w), month(1, 2005));
    EXPECT_EQ(colour(dayOfMonth(w, 1)), QColor(255, 0, 0));
    dayOfMonth(w, 5)->click();
  });
  EXPECT_EQ(frmCalendar::Ukaz(QDateTime(QDate(2004, 12, 21), QTime(23, 59))), QDate(2005, 1, 5));
}

TEST_F(CalendarTest, NavigationMarksTheDayItLandsOn) {
  frmCalendar w;
  w.NastavDatum(QDate(2004, 3, 1));
  w.findChild<QPushButton*>("cmdPrev")->click();
  EXPECT_EQ(w.Datum(), QDate(2004, 2, 29));
  EXPECT_EQ(shown(&w), month(2, 2004));
  // isHidden and not isVisible: the window is never shown here, so isVisible would be false for
  // each of its buttons.
  EXPECT_TRUE(day(&w, 6)->isHidden());
  EXPECT_EQ(day(&w, 7)->text(), "1");
  EXPECT_EQ(colour(day(&w, 35)), QColor(255, 0, 0));
  EXPECT_TRUE(day(&w, 36)->isHidden());

  // The upper arrow of the year spin: the same month a year later, its first day.
  auto* spin = w.findChild<QScrollBar*>("vscRok");
  // The upper arrow lowers a scroll bar's value, yet here it means a later year. The value is back
  // at 0 after the step, which leaves room to step again either way.
  spin->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(spin->value(), 0);
  EXPECT_EQ(w.Datum(), QDate(2005, 2, 1));
  spin->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(w.Datum(), QDate(2004, 2, 1));

  // Letters, or a year still being typed, change nothing; four digits do.
  auto* year = w.findChild<QLineEdit*>("txtRok");
  year->clear();
  QTest::keyClicks(year, "ab");
  EXPECT_EQ(w.Datum(), QDate(2004, 2, 1));
  year->clear();
  // Keys arrive one at a time. "199" is not yet a year and the date stays; the fourth digit makes
  // 1999, with the month kept and the day at the 1st.
  QTest::keyClicks(year, "199");
  EXPECT_EQ(w.Datum(), QDate(2004, 2, 1));
  QTest::keyClicks(year, "9");
  EXPECT_EQ(w.Datum(), QDate(1999, 2, 1));
  EXPECT_EQ(shown(&w), month(2, 1999));

  w.findChild<QComboBox*>("cboMesiac")->setCurrentIndex(6);
  EXPECT_EQ(w.Datum(), QDate(1999, 7, 1));
}

TEST_F(CalendarTest, SevenColumnsFillTheStripAndSixRowsTheWindow) {
  frmCalendar w;
  w.NastavDatum(QDate(2004, 5, 1));
  const QRect strip = w.findChild<QWidget*>("picMenu")->geometry();
  EXPECT_EQ(w.width(), strip.width());
  EXPECT_EQ(day(&w, 1)->geometry().left(), 0);
  // QRect::right() and bottom() give the last pixel inside, hence width - 1 here and height - 1
  // below.
  EXPECT_EQ(day(&w, 7)->geometry().right(), w.width() - 1);
  EXPECT_EQ(day(&w, 42)->geometry().bottom(), w.height() - 1);
  EXPECT_EQ(day(&w, 1)->geometry().top(), strip.height() + w.findChild<QWidget*>("picDenVTyzdni(1)")->height());
  EXPECT_EQ(day(&w, 8)->geometry().top() - day(&w, 1)->geometry().top(), 33);  // 495 twips
}

}  // namespace
