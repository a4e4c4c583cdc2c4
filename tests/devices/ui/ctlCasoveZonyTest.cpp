// The time-zone check list control.

#include "OknaFixture.h"
#include "devices/ui/ctlCasoveZony.h"

namespace devicestest {
namespace {

// The control under test is a plain member, so each test gets a fresh one and drives it without a
// window around it, except where focus matters.
class ctlCasoveZonyTest : public OknaTest {
 protected:
  QStringList polozky() {
    QStringList out;
    for (int i = 0; i < ctl.lstCasoveZony()->count(); ++i) {
      const QListWidgetItem* p = ctl.lstCasoveZony()->item(i);
      out << p->text() + (p->checkState() == Qt::Checked ? " [x]" : "");
    }
    return out;
  }
  ctlCasoveZony ctl;
};

TEST_F(ctlCasoveZonyTest, StartsEmptyAndHiddenWithItsCaption) {
  EXPECT_EQ(prvok<QLabel>(&ctl, "lblCasoveZony")->text(), QString::fromUtf8("Preverované časové zóny:"));
  EXPECT_TRUE(ctl.lstCasoveZony()->isHidden());
  EXPECT_EQ(ctl.ZistiKodOznacenychCasovychZon(), 0);
  // All eight bits are set, yet nothing is listed or read back, because a tick needs a defined
  // zone to sit on.
  ctl.ZobrazZonyZariadenia(1, 0xFF, true, true);  // no zone defined
  EXPECT_TRUE(ctl.lstCasoveZony()->isHidden());
  EXPECT_EQ(ctl.ZistiKodOznacenychCasovychZon(), 0);
}

TEST_F(ctlCasoveZonyTest, ShowsTheZonesTicksTheCodeAndReadsTheTicksBack) {
  zona(1, 8 * 3600, 16 * 3600 + 59 * 60 + 59, false, true);
  zona(2, 0, 86399, true);
  zona(4, 60, 119, false, false, true);
  parametre(3, 0x03);
  // The ticks come from the code passed in, not from the device's stored mask 0x03. In 0x0C the
  // bits of zones 3 and 4 are set, and as zone 3 is not defined only row 4 is ticked.
  ctl.ZobrazZonyZariadenia(3, 0x0C, true, true);
  EXPECT_FALSE(ctl.lstCasoveZony()->isHidden());
  EXPECT_EQ(polozky(), QStringList({QString::fromUtf8("1.   08:00-16:59 zakázaný vstup"),
                                    QString::fromUtf8("2.   00:00-23:59 stále otvorené"),
                                    QString::fromUtf8("4.   00:01-00:01 zakázaný výstup [x]")}));
  EXPECT_EQ(ctl.lstCasoveZony()->currentItem(), nullptr);
  ctl.lstCasoveZony()->item(0)->setCheckState(Qt::Checked);
  // Bit n-1 stands for zone n: zone 1 gives 0x01 and zone 4 gives 0x08, together 0x09.
  EXPECT_EQ(ctl.ZistiKodOznacenychCasovychZon(), 0x09);
  // A second call keeps only the ticks of its own code; the key windows list
  // the device's zones without the open door.
  ctl.ZobrazZonyZariadenia(3, 0x02, false, false);
  EXPECT_EQ(polozky(), QStringList({QString::fromUtf8("1.   08:00-16:59 zakázaný vstup")}));
  // Code 0x02 asks for zone 2, which is not listed here, so its bit is not read back.
  EXPECT_EQ(ctl.ZistiKodOznacenychCasovychZon(), 0);
}

TEST_F(ctlCasoveZonyTest, LeavingTheListDropsTheHighlightButKeepsTheTicks) {
  zona(1, 0, 59);
  zona(2, 60, 119);
  QWidget okno;
  ctl.setParent(&okno);
  auto* ine = new QLineEdit(&okno);
  ctl.resize(300, 120);
  okno.show();
  okno.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&okno));
  ctl.ZobrazZonyZariadenia(0, 0x02, true, true);
  ctl.lstCasoveZony()->setFocus();
  ctl.lstCasoveZony()->setCurrentRow(1);
  ine->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(ctl.lstCasoveZony()->currentItem(), nullptr);
  EXPECT_EQ(ctl.ZistiKodOznacenychCasovychZon(), 0x02);
  // The list fills the control below the caption, never with a negative height.
  EXPECT_EQ(ctl.lstCasoveZony()->width(), 300);
  EXPECT_EQ(ctl.lstCasoveZony()->geometry().bottom(), 119);
  ctl.resize(300, 5);
  EXPECT_GE(ctl.lstCasoveZony()->height(), 0);
  // The control is a member of the fixture, so it must leave okno before that local window is
  // destroyed and deletes its children.
  ctl.setParent(nullptr);
}

}  // namespace
}  // namespace devicestest
