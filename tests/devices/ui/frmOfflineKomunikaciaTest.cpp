// The offline communication window, opened from the device list's button
// against the battery module of the bus simulator: its caption and step
// texts while it runs, and the interruption through its button.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <set>

#include "devices/BateriovyModulFixture.h"
#include "devices/ui/frmOfflineKomunikacia.h"
#include "devices/ui/frmZoznamZariadeni.h"

namespace {

using devicestest::kModul;
using devicestest::kStavovyKluc;
using platform::MsgResult;

class frmOfflineKomunikaciaTest : public devicestest::BateriovyModulTest {
 public:
  void SetUp() override {
    BateriovyModulTest::SetUp();
    sim->AddEvent(kModul, CasZaznamu(0), kStavovyKluc, '0');
    zapisZaznamy(1, 2, 1);
    params(kModul, 0);
    // Watches the window while it runs: its caption and every step shown.
    QObject::connect(&hodinky, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("frmOfflineKomunikacia") || !w->isVisible()) continue;
        nadpisy.insert(w->windowTitle());
        if (auto* l = w->findChild<QLabel*>(QStringLiteral("lblLog"))) kroky.insert(l->text());
        if (pri && pri(w)) pri = {};
      }
    });
    hodinky.start(5);
  }
  // The device list with the module selected, and its offline button.
  void spustiZoZoznamu() {
    frmZoznamZariadeni zoznam;
    zoznam.show();
    sim->ClearLog();
    auto* tlacidlo = zoznam.findChild<QPushButton*>(QStringLiteral("cmdOfflineKomunikacia"));
    ASSERT_TRUE(tlacidlo);
    ASSERT_TRUE(tlacidlo->isVisible());
    QTest::mouseClick(tlacidlo, Qt::LeftButton);
  }
  QStringList drot() {
    QStringList out;
    for (const bussim::ReceivedFrame& f : sim->Frames())
      out << QString::fromLatin1(f.framed ? f.payload.left(2) : f.raw);
    return out;
  }

  QTimer hodinky;
  std::set<QString> nadpisy, kroky;
  std::function<bool(QWidget*)> pri;  // done once when it returns true
};

TEST_F(frmOfflineKomunikaciaTest, RunsFromTheDeviceListAndShowsEachStep) {
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  spustiZoZoznamu();
  EXPECT_EQ(boxes.texts().last(), QStringLiteral("Záznamník bol úspešne načítaný"));
  EXPECT_EQ(udalosti(), QStringList(QStringList{"cccccccccccccccc/50"} + cakane(1, 2)));
  EXPECT_EQ(drot(), QStringList({"A", "?", "D=", "C=", "A=", "M?", "P?", "B0", "!"}));
  EXPECT_TRUE(nadpisy.count(QStringLiteral("Offline komunikácia:9-Sklad"))) << nadpisy.size();
  // The wake-up lasts long enough to be seen (half a second at least).
  EXPECT_TRUE(kroky.count(QStringLiteral("Zobudenie zariadenia")));
  EXPECT_TRUE(sim->DeviceState(kModul).asleep);
}

TEST_F(frmOfflineKomunikaciaTest, TheInterruptButtonEndsTheRunAndTheModuleSleeps) {
  // Pressed while the module wakes up, confirmed.
  pri = [](QWidget* okno) {
    if (okno->findChild<QLabel*>(QStringLiteral("lblLog"))->text() != QStringLiteral("Zobudenie zariadenia"))
      return false;
    okno->findChild<QPushButton*>(QStringLiteral("cmdPrerusit"))->click();
    return true;
  };
  boxes.answer(MsgResult::Yes).answer(MsgResult::Yes);
  EXPECT_FALSE(frmOfflineKomunikacia::AktualizovatZamok(kModul));
  EXPECT_EQ(boxes.texts().last(), QStringLiteral("Prerušiť konfiguráciu zámku?"));
  EXPECT_EQ(boxes.shown().back().defaultButton, 1);
  EXPECT_EQ(boxes.shown().back().icon, platform::MsgIcon::None);
  EXPECT_EQ(drot(), QStringList({"A", "!"}));
  EXPECT_TRUE(udalosti().isEmpty());
}

TEST_F(frmOfflineKomunikaciaTest, TheInterruptQuestionAnsweredNoLetsTheRunGoOn) {
  pri = [](QWidget* okno) {
    if (okno->findChild<QLabel*>(QStringLiteral("lblLog"))->text() != QStringLiteral("Zobudenie zariadenia"))
      return false;
    okno->findChild<QPushButton*>(QStringLiteral("cmdPrerusit"))->click();
    return true;
  };
  boxes.answer(MsgResult::Yes).answer(MsgResult::No).answer(MsgResult::OK);
  EXPECT_TRUE(frmOfflineKomunikacia::AktualizovatZamok(kModul));
  EXPECT_EQ(boxes.texts().last(), QStringLiteral("Záznamník bol úspešne načítaný"));
  EXPECT_EQ(udalosti().size(), 3);
}

}  // namespace
