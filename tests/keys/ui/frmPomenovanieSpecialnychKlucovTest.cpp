// The special-key names window driven through its controls: its rows made
// from the template, the save of both names, a blank name, and leaving.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "KeyWindowsFixture.h"
#include "db/PredvoleneZaznamy.h"
#include "keys/ui/KeyWindows.h"
#include "keys/ui/frmPomenovanieSpecialnychKlucov.h"
#include "support/ui/ModalWindows.h"
#include "ui/Twips.h"

namespace keystest {
namespace {

// Adds the default database records, which include the two special keys, and checks the window
// that names them. The window builds one row per key from a hidden template row, and OK writes the
// names back. Reading and saving differ: names are trimmed when shown but stored as typed. The
// name helper reads the database, so a test can tell what was stored from what a box shows.
class frmPomenovanieSpecialnychKlucovTest : public KeyWindowsTest {
 public:
  void SetUp() override {
    KeyWindowsTest::SetUp();
    // Must run before a window is constructed, because the rows are filled from these records.
    DoplnPredvoleneZaznamy();
  }
  QLineEdit* box(QWidget& w, int i) { return Indexed<QLineEdit>(&w, "txtOznacenieKluca", i); }
  QLabel* label(QWidget& w, int i) { return Indexed<QLabel>(&w, "lblIdentifikatorKluca", i); }
  QString name(const char* id) {
    return value(QStringLiteral("SELECT meno_majitela FROM zoznam_klucov WHERE identifikator_kluca = ?"),
                 {QLatin1String(id)})
        .toString();
  }
};

TEST_F(frmPomenovanieSpecialnychKlucovTest, RowsFromTheTemplate) {
  // The padded name must show without its spaces, which is checked in the second box.
  sql(
      QStringLiteral("UPDATE zoznam_klucov SET meno_majitela = '  Dvere ' WHERE identifikator_kluca = "
                     "'2222222222222222'"));
  frmPomenovanieSpecialnychKlucov w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Pomenovanie špeciálnych kľúčov"));
  // Row 0 is the template and stays hidden, so the real rows start at 1; the absence of index 3
  // shows that there are two of them.
  EXPECT_TRUE(label(w, 0)->isHidden());
  EXPECT_TRUE(box(w, 0)->isHidden());
  EXPECT_FALSE(Indexed<QLabel>(&w, "lblIdentifikatorKluca", 3));
  EXPECT_EQ(label(w, 1)->text(), QStringLiteral("1111111111111111"));
  EXPECT_EQ(label(w, 2)->text(), QStringLiteral("2222222222222222"));
  EXPECT_EQ(box(w, 1)->text(), QStringLiteral("!!! Násilné vlámanie !!!"));
  EXPECT_EQ(box(w, 2)->text(), QStringLiteral("Dvere"));
  // The row carries its identifier in the tag property, independent of the label's text.
  EXPECT_EQ(box(w, 2)->property("tag").toString(), QStringLiteral("2222222222222222"));
  // Each row directly under the one before: label tops 120 and 735, boxes 360 and 945 twips.
  EXPECT_EQ(label(w, 1)->y(), TwipsNaPixely(120));
  EXPECT_EQ(box(w, 1)->y(), TwipsNaPixely(360));
  // Measured from the pixel edge of the box above and not from 735 twips converted separately, so
  // rounding cannot open a gap of a pixel.
  EXPECT_EQ(label(w, 2)->y(), box(w, 1)->y() + box(w, 1)->height());
  EXPECT_EQ(box(w, 2)->y(), label(w, 2)->y() + label(w, 2)->height());
  EXPECT_EQ(box(w, 2)->x(), TwipsNaPixely(600));
}

TEST_F(frmPomenovanieSpecialnychKlucovTest, OkSavesBothAndCloses) {
  frmPomenovanieSpecialnychKlucov w;
  w.show();
  // The outer spaces are there to show that saving does not trim, and the apostrophe to show that
  // it does not break the SQL.
  box(w, 1)->setText(QStringLiteral(" Vlámanie O'Hara "));
  box(w, 2)->setText(QStringLiteral("Dvere"));
  w.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(name("1111111111111111"), QStringLiteral(" Vlámanie O'Hara "));
  EXPECT_EQ(name("2222222222222222"), QStringLiteral("Dvere"));
  // The next opening shows the names trimmed.
  frmPomenovanieSpecialnychKlucov znova;
  EXPECT_EQ(box(znova, 1)->text(), QStringLiteral("Vlámanie O'Hara"));
}

TEST_F(frmPomenovanieSpecialnychKlucovTest, ABlankNameKeepsTheWindowOpenAndStoresNothing) {
  frmPomenovanieSpecialnychKlucov w;
  w.show();
  w.activateWindow();
  // hasFocus() below is true only in the active window, so the test cannot go on without
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // The first name is valid and differs from the stored one. It must still not be written, so both
  // names have to be checked before either is saved.
  box(w, 1)->setText(QStringLiteral("Nový"));
  box(w, 2)->setText(QStringLiteral("  "));
  boxes.answer(platform::MsgResult::OK);
  w.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Treba zadať označenie kľúča\r\n2222222222222222")});
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(box(w, 2)->hasFocus());
  EXPECT_EQ(name("1111111111111111"), QStringLiteral("!!! Násilné vlámanie !!!"));

  // Cancel drops the edit: the stored name is still the default one.
  box(w, 1)->setText(QStringLiteral("Iné"));
  w.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(name("1111111111111111"), QStringLiteral("!!! Násilné vlámanie !!!"));
}

TEST_F(frmPomenovanieSpecialnychKlucovTest, TheSettingsEntryOpensIt) {
  // Set up before the call, because the window opens and ends within it.
  testing_support::ModalWindows okna;
  UkazPomenovanieSpecialnychKlucov();
  EXPECT_EQ(okna.shown(), QStringList{QStringLiteral("frmPomenovanieSpecialnychKlucov")});
}

}  // namespace
}  // namespace keystest
