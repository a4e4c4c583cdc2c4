// The lunch-order window driven through its controls.

#include <QLineEdit>
#include <QPushButton>

#include "AppWindowsFixture.h"
#include "apps/ui/frmObjednavanieObedov.h"
#include "support/ui/Snimka.h"

namespace appstest {
namespace {

// Two lunch terminals, 7 and 8, an entrance 1 that must stay out of the list, and one order for
// the summary to count.
class frmObjednavanieObedovTest : public AppsTest {
 public:
  void SetUp() override {
    AppsTest::SetUp();
    device(7, QStringLiteral("Jedáleň"), 2);
    // A null name leaves nothing after the dash, so the list shows "8 -".
    device(8, QVariant(), 2);
    device(1, QStringLiteral("Vchod"));
    sql(QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (7, 1, 'Menu A')"));
    key("a1", QStringLiteral("Adam"));
    // 9:00 lies between the window's default bounds, midnight and 10:00:05, so the summary counts
    // this order.
    event(7, QDateTime(QDate(2026, 1, 15), QTime(9, 0)), "a1", 1);
  }
  testing_support::TestClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0, 5))};
};

TEST_F(frmObjednavanieObedovTest, OffersEveryTerminalMarkedAndWritesTheSummary) {
  frmObjednavanieObedov w;
  EXPECT_EQ(w.windowTitle(), "Objednávanie obedov");
  auto* terminaly = c<QListWidget>(w, "lstZoznamObjednavacovObedov");
  EXPECT_EQ(Texty(terminaly, true), (QStringList{"7 - Jedáleň", "8 -"}));
  EXPECT_EQ(c<QLineEdit>(w, "txtOd")->text(), "15.1.2026");
  EXPECT_EQ(c<QLineEdit>(w, "txtDo")->text(), "15.1.2026 10:00:05");

  w.show();
  terminaly->clearSelection();
  // Queued before the click, because the box is answered while click() is still running.
  boxes.answer(platform::MsgResult::OK);
  c<QPushButton>(w, "cmdGenerovatSumar")->click();
  EXPECT_EQ(boxes.texts(), QStringList{"Treba označiť aspoň jedno zariadenie"});
  EXPECT_EQ(w.focusWidget(), terminaly);

  terminaly->item(0)->setSelected(true);
  boxes.clear();
  boxes.answer(platform::MsgResult::OK);
  c<QPushButton>(w, "cmdGenerovatSumar")->click();
  // Both bounds go into the name as year to second: "15.1.2026" has no time and gives
  // 20260115000000, "15.1.2026 10:00:05" gives 20260115100005.
  const QString nazov = "EXPORT/obed.20260115000000_20260115100005.txt";
  EXPECT_TRUE(file(nazov).contains("#1\t1\tMenu A\r\nCelkový počet objednávok: 1\r\n"));
  EXPECT_EQ(desktop.files, QStringList{folder.file(nazov)});
}

TEST_F(frmObjednavanieObedovTest, Screenshot) {
  device(9, QStringLiteral("Bufet na prízemí"), 2);
  frmObjednavanieObedov w;
  testing_support::UlozSnimku(w, QStringLiteral("frmObjednavanieObedov"));
}

}  // namespace
}  // namespace appstest
