// The key inventory window driven through its controls.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "AppWindowsFixture.h"
#include "apps/Inventura.h"
#include "apps/ui/frmInventuraKlucov.h"
#include "support/ui/Snimka.h"

namespace appstest {
namespace {

// Drives the key inventory window through its controls, with the clock fixed at 20 May 2026, 9:30.
// SetUp stores two devices, a group and one key that is loaded on device 1 and used there once.
// The tests switch the scope with the indexed radio buttons, then generate a report and compare
// the message box, the focus and the written text.
class frmInventuraKlucovTest : public AppsTest {
 public:
  void SetUp() override {
    AppsTest::SetUp();
    device(1, QStringLiteral("Vchod"));
    // A null name must still give a usable row: the list shows it as "2-".
    device(2, QVariant(), 2);
    group(QStringLiteral("Byt 1"));
    key("010203040506070f", QStringLiteral("Novák"));
    loaded(1, "010203040506070f");
    // This single event falls inside the default period and is the source of the "1x" in the
    // report.
    event(1, QDateTime(QDate(2026, 5, 4), QTime(8, 0)), "010203040506070f", 1);
  }
  testing_support::TestClock clock{QDateTime(QDate(2026, 5, 20), QTime(9, 30))};
};

TEST_F(frmInventuraKlucovTest, OpensOnTheLastMonthsAndShowsTheListOfTheScope) {
  frmInventuraKlucov w;
  EXPECT_EQ(w.windowTitle(), "Inventúra kľúčov");
  // From 20 May the start goes back to the first day of the month two months earlier, 1 March; the
  // end is the current moment.
  EXPECT_EQ(c<QLineEdit>(w, "txtOd")->text(), "1.3.2026");
  EXPECT_EQ(c<QLineEdit>(w, "txtDo")->text(), "20.5.2026 9:30:00");
  EXPECT_TRUE(Indexed<QRadioButton>(w, "optPriradenie", 0)->isChecked());
  EXPECT_FALSE(c<QGroupBox>(w, "fraPriradenieDoSkupiny")->isHidden());
  EXPECT_TRUE(c<QGroupBox>(w, "fraPriradenieNaZariadenie")->isHidden());
  // Index 1 swaps the group frame for the device frame.
  Indexed<QRadioButton>(w, "optPriradenie", 1)->click();
  EXPECT_TRUE(c<QGroupBox>(w, "fraPriradenieDoSkupiny")->isHidden());
  EXPECT_FALSE(c<QGroupBox>(w, "fraPriradenieNaZariadenie")->isHidden());
  EXPECT_EQ(Texty(c<QListWidget>(w, "lstZariadenia")), (QStringList{"1-Vchod", "2-"}));
  // Index 2 hides the device frame again; list texts can be read whether or not their frame is
  // displayed.
  Indexed<QRadioButton>(w, "optPriradenie", 2)->click();
  EXPECT_TRUE(c<QGroupBox>(w, "fraPriradenieNaZariadenie")->isHidden());
  EXPECT_EQ(Texty(c<QListWidget>(w, "lstSkupiny")), QStringList{"Byt 1"});
}

TEST_F(frmInventuraKlucovTest, GeneratesOrSendsTheFocusBack) {
  frmInventuraKlucov w;
  w.show();
  // May has no 32nd day, so the end date is refused and the focus returns to its field.
  c<QLineEdit>(w, "txtDo")->setText("32.5.2026");
  boxes.answer(platform::MsgResult::OK);
  c<QPushButton>(w, "cmdGeneruj")->click();
  EXPECT_EQ(boxes.texts(), QStringList{"Treba zadať korektný koncový dátum"});
  EXPECT_EQ(w.focusWidget(), c<QLineEdit>(w, "txtDo"));

  // An end without a time is accepted; the event of 4.5. lies between 1.3. and 31.5.
  c<QLineEdit>(w, "txtDo")->setText("31.5.2026");
  Indexed<QRadioButton>(w, "optPriradenie", 1)->click();
  // Row 0 is "1-Vchod", the device that holds the key.
  c<QListWidget>(w, "lstZariadenia")->item(0)->setSelected(true);
  boxes.clear();
  boxes.answer(platform::MsgResult::OK);
  c<QPushButton>(w, "cmdGeneruj")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
  EXPECT_TRUE(file("inventura_klucov.txt").contains("Kľúče sú na zariadeniach:\r\n 1-Vchod\r\n"));
  // One key with one event gives both the count in brackets and the 1x.
  EXPECT_TRUE(file("inventura_klucov.txt").contains("Použité kľúče(1):\r\nNovák (010203040506070f) 1x\r\n"));
  // The progress label must be blank again once the report is done.
  EXPECT_TRUE(c<QLabel>(w, "lblLog")->text().isEmpty());
  // One entry for two clicks: the refused attempt produced no file.
  EXPECT_EQ(desktop.files, QStringList{CestaInventury()});
}

TEST_F(frmInventuraKlucovTest, Screenshot) {
  group(QStringLiteral("Správa budovy"));
  frmInventuraKlucov w;
  c<QListWidget>(w, "lstSkupiny")->item(0)->setSelected(true);
  // Sets a progress text by hand, since nothing is generated for the picture.
  c<QLabel>(w, "lblLog")->setText("Zistenie počtov: 12/40");
  testing_support::UlozSnimku(w, QStringLiteral("frmInventuraKlucov"));
}

}  // namespace
}  // namespace appstest
