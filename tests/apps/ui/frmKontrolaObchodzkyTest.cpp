// The patrol window driven through its controls: editing the stops, saving
// the route and the group, closing with unsaved edits and the evaluation.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "AppWindowsFixture.h"
#include "apps/Obchodzka.h"
#include "apps/ui/frmKontrolaObchodzky.h"
#include "support/ui/Snimka.h"

namespace appstest {
namespace {

// Drives the patrol window through editing, saving, deleting, closing and evaluating a route. A
// stop is held as one line of text: minutes padded to two digits, the device name, fifty blanks
// and a dash with the device number, so the list rows and the stored route can be compared
// directly. Tests that need a stored route save it before they construct the window. The timer
// handler is called by hand wherever the state it refreshes is checked, and box answers are queued
// in the order the questions will come.
const QString k50 = QString(50, ' ');

class frmKontrolaObchodzkyTest : public AppsTest {
 public:
  void SetUp() override {
    AppsTest::SetUp();
    device(3, QStringLiteral("Brána"));
    device(12, QStringLiteral("Sklad - zadný"));
    group(QStringLiteral("Strážnici"));
    // The evaluation test records its event under "a1", which counts because it belongs to the
    // group stored with the route.
    member("a1", QStringLiteral("Strážnici"));
  }
  QListWidget* stops(QWidget& w) { return c<QListWidget>(w, "lstPoradieZariadeni"); }
  // The text must match a whole entry, such as "12-Sklad - zadný"; findText gives -1 otherwise,
  // and the combo box would end up with no choice.
  void chooseDevice(QWidget& w, const QString& text) {
    auto* cbo = c<QComboBox>(w, "cboZoznamZariadeni");
    cbo->setCurrentIndex(cbo->findText(text));
  }
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
  // emitted here by hand. That also covers choosing the group that is already current, where the
  // index does not change at all.
  void chooseGroup(QWidget& w, const QString& text) {
    auto* cbo = c<QComboBox>(w, "cboSkupinaObchodzkarov");
    cbo->setCurrentIndex(cbo->findText(text));
    emit cbo->activated(cbo->currentIndex());
  }
  // At 10:00 on 15.1.2026 the evaluation fields default to that whole day, not up to the current
  // moment.
  testing_support::TestClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0))};
};

TEST_F(frmKontrolaObchodzkyTest, EditsTheStopsAndSavesThemWithTheGroup) {
  frmKontrolaObchodzky w;
  EXPECT_EQ(w.windowTitle(), "Kontrola obchôdzky");
  EXPECT_TRUE(Indexed<QRadioButton>(w, "optFrame", 1)->isChecked());
  EXPECT_FALSE(c<QGroupBox>(w, "fraParametreObchodzky")->isHidden());
  EXPECT_TRUE(c<QGroupBox>(w, "fraVyhodnotenieObchodzky")->isHidden());
  EXPECT_EQ(c<QComboBox>(w, "cboSkupinaObchodzkarov")->currentIndex(), -1);  // the stored group is one blank
  EXPECT_EQ(c<QLineEdit>(w, "txtOd")->text(), "15.1.2026 0:00:00");
  EXPECT_EQ(c<QLineEdit>(w, "txtDo")->text(), "15.1.2026 23:59:59");
  // Calls the handler directly, as no event loop runs here to fire the timer.
  w.timEnableDisable_Timer();
  EXPECT_EQ(c<QLabel>(w, "lblPocetZastavok")->text(), "Počet zastávok: 0");
  EXPECT_TRUE(c<QPushButton>(w, "cmdUlozitNastavenia")->isHidden());
  EXPECT_TRUE(c<QGroupBox>(w, "fraVlastnostiZastavky")->isHidden());

  // Adding an empty row already counts as a change, before any field is filled.
  c<QPushButton>(w, "cmdNovaZastavka")->click();
  EXPECT_TRUE(w.ZmenaZastavok());
  // Two refusals follow, in this order: first no device is chosen, then the minutes are not
  // accepted.
  boxes.answer(platform::MsgResult::OK).answer(platform::MsgResult::OK);
  c<QPushButton>(w, "cmdAktualizovatZastavku")->click();
  chooseDevice(w, "12-Sklad - zadný");
  // Minutes with a leading zero are refused, although the row itself is written with one.
  c<QLineEdit>(w, "txtCasDorazeniaMin")->setText("05");
  c<QPushButton>(w, "cmdAktualizovatZastavku")->click();
  EXPECT_EQ(boxes.texts(), (QStringList{"Zvoľte si zariadenie", "Treba zadať čas dorazenia k zastávke v minutách"}));
  // Surrounding blanks are tolerated: " 5 " is taken as 5 and padded to "05" in the row.
  c<QLineEdit>(w, "txtCasDorazeniaMin")->setText(" 5 ");
  c<QPushButton>(w, "cmdAktualizovatZastavku")->click();
  EXPECT_EQ(stops(w)->item(0)->text(), "05 Sklad - zadný" + k50 + "-12");

  c<QPushButton>(w, "cmdNovaZastavka")->click();
  chooseDevice(w, "3-Brána");
  // Two digits are a minimum width, so 120 is written in full.
  c<QLineEdit>(w, "txtCasDorazeniaMin")->setText("120");
  c<QPushButton>(w, "cmdAktualizovatZastavku")->click();
  w.timEnableDisable_Timer();
  EXPECT_EQ(c<QLabel>(w, "lblPocetZastavok")->text(), "Počet zastávok: 2");
  // The new stop is the last row and the current one: it can move up but not down.
  EXPECT_TRUE(c<QPushButton>(w, "cmdHore")->isEnabled());
  EXPECT_FALSE(c<QPushButton>(w, "cmdDole")->isEnabled());
  // The selection moves with the stop, so a repeated click would go on moving the same one.
  c<QPushButton>(w, "cmdHore")->click();
  EXPECT_EQ(Texty(stops(w)), (QStringList{"120 Brána" + k50 + "-3", "05 Sklad - zadný" + k50 + "-12"}));
  EXPECT_EQ(Texty(stops(w), true), QStringList{"120 Brána" + k50 + "-3"});

  // Reselecting the stop fills its fields: no leading zero in the minutes.
  stops(w)->setCurrentRow(1);
  // The device is found again from the row even though its name contains a dash of its own.
  EXPECT_EQ(c<QComboBox>(w, "cboZoznamZariadeni")->currentText(), "12-Sklad - zadný");
  EXPECT_EQ(c<QLineEdit>(w, "txtCasDorazeniaMin")->text(), "5");

  boxes.clear();
  boxes.answer(platform::MsgResult::OK);
  // Without a group the save is refused, and the route stays marked as changed until the second
  // attempt.
  c<QPushButton>(w, "cmdUlozitNastavenia")->click();
  EXPECT_EQ(boxes.texts(), QStringList{"Zvoľte si skupinu obchôdzkárov"});
  chooseGroup(w, "Strážnici");
  c<QPushButton>(w, "cmdUlozitNastavenia")->click();
  EXPECT_FALSE(w.ZmenaZastavok());
  // The stored route comes back in the list's order and with identical row texts, padding
  // included.
  EXPECT_EQ(NacitajTrasuObchodzky(), Texty(stops(w)));
  EXPECT_EQ(SkupinaObchodzkarov(), "Strážnici");
  chooseGroup(w, "Strážnici");  // the stored group again: nothing to save
  EXPECT_FALSE(w.ZmenaZastavok());
}

TEST_F(frmKontrolaObchodzkyTest, DeletesAsksFirstAndAnUnsavedRouteAsksBeforeClosing) {
  // Arguments are minutes, name and device number, giving rows like "10 Brána", the blanks and
  // "-3".
  ASSERT_TRUE(UlozTrasuObchodzky({RiadokZastavky(10, "Brána", 3), RiadokZastavky(5, "Sklad - zadný", 12)},
                                 QStringLiteral("Strážnici")));
  frmKontrolaObchodzky w;
  w.show();
  EXPECT_EQ(c<QComboBox>(w, "cboSkupinaObchodzkarov")->currentText(), "Strážnici");
  stops(w)->setCurrentRow(0);
  // Answers are used up in order: No keeps both stops, Yes on the second click removes the first.
  boxes.answer(platform::MsgResult::No).answer(platform::MsgResult::Yes);
  c<QPushButton>(w, "cmdVymazat")->click();
  EXPECT_EQ(stops(w)->count(), 2);
  c<QPushButton>(w, "cmdVymazat")->click();
  // The question shows the row without its blanks and device number.
  EXPECT_EQ(boxes.texts(), (QStringList{"Odstrániť zastávku?\r\n10 Brána", "Odstrániť zastávku?\r\n10 Brána"}));
  // The stop that moves up into the freed row becomes the selected one.
  EXPECT_EQ(Texty(stops(w), true), QStringList{"05 Sklad - zadný" + k50 + "-12"});

  // An empty row goes without a question; the last row removed selects the new last.
  c<QPushButton>(w, "cmdNovaZastavka")->click();
  // Clears the two earlier questions, so an empty list proves that none was asked for the empty
  // row.
  boxes.clear();
  c<QPushButton>(w, "cmdVymazat")->click();
  EXPECT_TRUE(boxes.texts().isEmpty());
  EXPECT_EQ(Texty(stops(w), true), QStringList{"05 Sklad - zadný" + k50 + "-12"});

  // One answer for each attempt to close: No for the button, Cancel for close(), Yes for the
  // button again. The first two must leave the window open.
  boxes.answer(platform::MsgResult::No).answer(platform::MsgResult::Cancel).answer(platform::MsgResult::Yes);
  c<QPushButton>(w, "cmdCancel")->click();
  w.close();
  EXPECT_TRUE(w.isVisible());
  c<QPushButton>(w, "cmdCancel")->click();
  EXPECT_FALSE(w.isVisible());
  // Three attempts, three questions: closing the window directly asks just as the button does.
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[0].text, "Zmena bola v zozname zastávok obchôdzky. Zatvoriť okno bez uloženia zmien?");
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  EXPECT_EQ(NacitajTrasuObchodzky().size(), 2);  // the stored route is as it was
}

TEST_F(frmKontrolaObchodzkyTest, TheEvaluationPage) {
  ASSERT_TRUE(UlozTrasuObchodzky({RiadokZastavky(10, "Brána", 3)}, QStringLiteral("Strážnici")));
  // 20:00 is later than the clock's 10:00 but still inside the default period, which runs to
  // 23:59:59.
  event(3, QDateTime(QDate(2026, 1, 15), QTime(20, 0)), "a1", 1);
  frmKontrolaObchodzky w;
  w.show();
  Indexed<QRadioButton>(w, "optFrame", 0)->click();
  EXPECT_FALSE(c<QGroupBox>(w, "fraVyhodnotenieObchodzky")->isHidden());
  EXPECT_TRUE(c<QGroupBox>(w, "fraParametreObchodzky")->isHidden());
  auto* od = c<QLineEdit>(w, "txtOd");
  od->setText("nie");
  // The field turns red as soon as its text stops being a date, without waiting for the evaluation
  // button.
  EXPECT_EQ(od->palette().color(od->backgroundRole()), QColor(255, 0, 0));
  boxes.answer(platform::MsgResult::OK);
  c<QPushButton>(w, "cmdVyhodnotenie")->click();
  EXPECT_EQ(boxes.texts(), QStringList{"Zadajte začiatočný dátum/čas"});
  EXPECT_EQ(w.focusWidget(), od);
  // A refused evaluation must not bring up the result box.
  EXPECT_TRUE(c<QPlainTextEdit>(w, "txtVyhodnotenie")->isHidden());

  od->setText("15.1.2026 0:00:00");
  // A readable date takes the red away at once.
  EXPECT_NE(od->palette().color(od->backgroundRole()), QColor(255, 0, 0));
  c<QPushButton>(w, "cmdVyhodnotenie")->click();
  auto* vysledok = c<QPlainTextEdit>(w, "txtVyhodnotenie");
  EXPECT_FALSE(vysledok->isHidden());
  // The only event is both the first and the last one, so it is listed twice, with the last event
  // on top.
  EXPECT_EQ(vysledok->toPlainText(),
            "15.1.2026 20:00:00 Posledná udalosť - Brána\n15.1.2026 20:00:00 Prvá udalosť - Brána\n");
  Indexed<QRadioButton>(w, "optFrame", 1)->click();
  // Returning to the route page hides the result as well.
  EXPECT_TRUE(vysledok->isHidden());
}

TEST_F(frmKontrolaObchodzkyTest, Screenshot) {
  device(20, QStringLiteral("Garáž pod budovou"));
  ASSERT_TRUE(UlozTrasuObchodzky({RiadokZastavky(10, "Brána", 3), RiadokZastavky(15, "Sklad - zadný", 12),
                                  RiadokZastavky(7, "Garáž pod budovou", 20)},
                                 QStringLiteral("Strážnici")));
  event(3, QDateTime(QDate(2026, 1, 15), QTime(20, 0)), "a1", 1);
  event(12, QDateTime(QDate(2026, 1, 15), QTime(20, 30)), "a1", 1);
  frmKontrolaObchodzky w;
  stops(w)->setCurrentRow(1);
  // The added stop leaves the route unsaved, which brings up the save button for the picture and
  // the closing question at the end.
  c<QPushButton>(w, "cmdNovaZastavka")->click();
  stops(w)->setCurrentRow(1);
  clock.advanceSecs(1);  // the save button blinks from the next second on
  w.timEnableDisable_Timer();
  testing_support::UlozSnimku(w, QStringLiteral("frmKontrolaObchodzky"));
  Indexed<QRadioButton>(w, "optFrame", 0)->click();
  c<QPushButton>(w, "cmdVyhodnotenie")->click();
  testing_support::UlozSnimku(w, QStringLiteral("frmKontrolaObchodzky_vyhodnotenie"), false);
  // The unsaved stop makes reject() ask, so the Yes has to be queued first.
  boxes.answer(platform::MsgResult::Yes);
  w.reject();
}

}  // namespace
}  // namespace appstest
