// The attendance window driven through its controls: the default period,
// the offered devices, the group toggle, the calendar buttons and a report.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "AppWindowsFixture.h"
#include "apps/Dochadzka.h"
#include "apps/ui/frmDochadzkaKonfiguracia.h"
#include "support/ui/ModalWindows.h"
#include "support/ui/Snimka.h"

namespace appstest {
namespace {

// Drives the attendance window through its child controls, on data seeded per test. SetUp stores
// three devices and marks device 2 as offered for attendance, while the fixed clock of 15 January
// 2026 makes the default period predictable. Each test adds its extra groups, keys and events
// before it constructs the window. Answers to message boxes are queued before the click that
// raises them, and a finished report is read back from its file.
class frmDochadzkaKonfiguraciaTest : public AppsTest {
 public:
  void SetUp() override {
    AppsTest::SetUp();
    device(1, QStringLiteral("Vchod"));
    device(2, QStringLiteral("Dochádzkový modul"), 3);
    device(3, QStringLiteral("Obedy"), 5);
    // The address 2 ties this row to the second device above; no other device gets such a row, so
    // it alone starts out marked.
    sql(
        QStringLiteral("INSERT INTO parametre_zamkov (sietova_adresa, ponuknut_pri_generovani_dochadzky) "
                       "VALUES (2, True)"));
  }
  // Being a member, the clock is set before SetUp and before a window can read the current time.
  testing_support::TestClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0))};
};

TEST_F(frmDochadzkaKonfiguraciaTest, OpensOnThePreviousMonthWithTheOfferedDevicesMarked) {
  frmDochadzkaKonfiguracia w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Konfigurácia parametrov dochádzky"));
  // From 15.1.2026 the previous month crosses the year: the start is 1.12.2025 without a time, the
  // end carries the month's last second.
  EXPECT_EQ(c<QLineEdit>(w, "txtZaciatokHladania")->text(), "1.12.2025");
  EXPECT_EQ(c<QLineEdit>(w, "txtKoniecHladania")->text(), "31.12.2025 23:59:59");
  // Device 3, seeded with 5 as its third argument, is left out of the list.
  EXPECT_EQ(Texty(c<QListWidget>(w, "lstZoznamZamkov")), (QStringList{"1-Vchod", "2-Dochádzkový modul"}));
  // With true, Texty returns just the marked rows.
  EXPECT_EQ(Texty(c<QListWidget>(w, "lstZoznamZamkov"), true), QStringList{"2-Dochádzkový modul"});
  // No owner group: no toggle, no group frame.
  EXPECT_TRUE(c<QPushButton>(w, "chkPonuknutSkupiny")->isHidden());
  // The window is never shown here, so isVisible() would be false for every child; isHidden()
  // tells what was hidden explicitly.
  EXPECT_TRUE(c<QGroupBox>(w, "fraZoznamSkupin")->isHidden());
  EXPECT_TRUE(c<QLabel>(w, "lblLog")->text().isEmpty());
}

TEST_F(frmDochadzkaKonfiguraciaTest, TheToggleShowsTheGroupsAndNamesWhatCounts) {
  group(QStringLiteral("Sklad"));
  group(QStringLiteral("Kancelária"));
  frmDochadzkaKonfiguracia w;
  auto* toggle = c<QPushButton>(w, "chkPonuknutSkupiny");
  EXPECT_FALSE(toggle->isHidden());
  EXPECT_EQ(toggle->text(), "Zahrnúť všetky kľúče ktoré otvárajú označené zámky");
  // The groups come sorted, not in the order they were stored.
  EXPECT_EQ(Texty(c<QListWidget>(w, "lstZoznamSkupin")), (QStringList{"Kancelária", "Sklad"}));
  toggle->click();
  EXPECT_FALSE(c<QGroupBox>(w, "fraZoznamSkupin")->isHidden());
  EXPECT_EQ(toggle->text(), "Len kľúče, ktoré otvárajú označené zámky a patria do označených skupín");
  toggle->click();
  EXPECT_TRUE(c<QGroupBox>(w, "fraZoznamSkupin")->isHidden());
}

TEST_F(frmDochadzkaKonfiguraciaTest, TheCalendarButtonsGiveMidnightAndTheDaysLastSecond) {
  frmDochadzkaKonfiguracia w;
  // The date in the field is kept and only the time replaced: 7:30 becomes 0:00:00.
  c<QLineEdit>(w, "txtZaciatokHladania")->setText("4.5.2026 7:30");
  // Text that is no date falls back to the clock's day, hence 15.1.2026 in the last check.
  c<QLineEdit>(w, "txtKoniecHladania")->setText("nie je dátum");
  testing_support::ModalWindows okna;  // each calendar closed without a choice
  c<QPushButton>(w, "cmdOdKalendar")->click();
  c<QPushButton>(w, "cmdDoKalendar")->click();
  EXPECT_EQ(okna.shown(), (QStringList{"frmCalendar", "frmCalendar"}));
  EXPECT_EQ(c<QLineEdit>(w, "txtZaciatokHladania")->text(), "4.5.2026 0:00:00");
  EXPECT_EQ(c<QLineEdit>(w, "txtKoniecHladania")->text(), "15.1.2026 23:59:59");
}

TEST_F(frmDochadzkaKonfiguraciaTest, GeneratesFromTheMarkedDevicesOrSendsTheFocusBack) {
  // The key is loaded on device 1 and has two events there on one day of the default period, 8:00
  // and 16:00, which give the 08:00:00 expected in the report.
  key(QStringLiteral("010203040506070f"), QStringLiteral("Novák"));
  loaded(1, QStringLiteral("010203040506070f"));
  event(1, QDateTime(QDate(2025, 12, 1), QTime(8, 0)), QStringLiteral("010203040506070f"), 1);
  event(1, QDateTime(QDate(2025, 12, 1), QTime(16, 0)), QStringLiteral("010203040506070f"), 2);
  frmDochadzkaKonfiguracia w;
  w.show();
  auto* zamky = c<QListWidget>(w, "lstZoznamZamkov");
  // Row 1 is device 2, the only marked one, so nothing is left selected and the click must be
  // refused.
  zamky->item(1)->setSelected(false);
  boxes.answer(platform::MsgResult::OK);
  c<QPushButton>(w, "cmdDochadzka")->click();
  EXPECT_EQ(boxes.texts(), QStringList{"Treba si zvoliť zámok, na ktorom má byť vygenerovaná dochádzka"});
  EXPECT_EQ(w.focusWidget(), zamky);

  zamky->item(0)->setSelected(true);
  c<QCheckBox>(w, "chkLenSumar")->setChecked(true);
  // Drops the refusal, so the count below covers only the second click.
  boxes.clear();
  boxes.answer(platform::MsgResult::OK);
  c<QPushButton>(w, "cmdDochadzka")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
  const QString text = file("dochadzka.txt");
  EXPECT_TRUE(text.contains(" 1-Vchod\r\n\r\nOd: po-1.12.2025\r\n"));
  // 16:00 less 8:00 is 08:00:00; with a single key and day, the key's figure and the closing one
  // are equal.
  EXPECT_TRUE(text.contains("(010203040506070f)\r\n\r\n\tPrítomnosť: 08:00:00\r\n\r\n** Prítomnosť: 08:00:00 **"));
  EXPECT_TRUE(c<QLabel>(w, "lblLog")->isHidden());
  // An exact list, so the refused click must have added no file.
  EXPECT_EQ(desktop.files, QStringList{CestaDochadzky()});
}

TEST_F(frmDochadzkaKonfiguraciaTest, Screenshot) {
  device(4, QStringLiteral("Zadný vchod hlavnej budovy"));
  device(5, QStringLiteral("Garáž"), 4);
  group(QStringLiteral("Kancelária"));
  group(QStringLiteral("Údržba"));
  frmDochadzkaKonfiguracia w;
  // The group frame starts hidden, so one click brings it into the picture.
  c<QPushButton>(w, "chkPonuknutSkupiny")->click();
  c<QListWidget>(w, "lstZoznamSkupin")->item(0)->setSelected(true);
  // No report is running, so the progress text is set by hand.
  c<QLabel>(w, "lblLog")->setText("42%");
  testing_support::UlozSnimku(w, QStringLiteral("frmDochadzkaKonfiguracia"));
}

}  // namespace
}  // namespace appstest
