// The journal viewer: its address filter and automatic refresh.

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "link/PollingFixture.h"
#include "link/ui/frmZurnal.h"

namespace linktest {
namespace {

class frmZurnalTest : public LinkTest {
 public:
  // Joins columns 1 to 3 of each row with "|" and leaves column 0 out, so a line reads
  // "3|Vchod|first". The model is looked up afresh on every call, which lets a test poll this
  // after a refresh. Needs okno to be set.
  QStringList rows() {
    QStringList out;
    auto* m = okno->findChild<QTableView*>("grdFlexgrid")->model();
    for (int r = 0; r < m->rowCount(); ++r)
      out << m->index(r, 1).data().toString() + "|" + m->index(r, 2).data().toString() + "|" +
                 m->index(r, 3).data().toString();
    return out;
  }
  std::unique_ptr<frmZurnal> okno;
};

TEST_F(frmZurnalTest, FiltersByAddressAndFollowsNewLines) {
  device(3, 1, true, false, QStringLiteral("Vchod"));
  clock.set(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
  // The clock is set by hand and moved one second between the lines, so their times differ and the
  // newest-first order is certain.
  ZapisDoZurnalu("first", 3);
  clock.advanceSecs(1);
  ZapisDoZurnalu("system", 255);
  okno = std::make_unique<frmZurnal>();
  okno->show();
  EXPECT_EQ(okno->windowTitle(), QString::fromUtf8("Žurnál"));
  // Two lines were just written, yet the change flag must be down once the window has shown them.
  EXPECT_FALSE(gZmenaZurnalu);
  EXPECT_EQ(rows(), (QStringList{"255||system", "3|Vchod|first"}));
  auto* grid = okno->findChild<QTableView*>("grdFlexgrid");
  EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), "Popis udalosti");
  EXPECT_EQ(grid->currentIndex().row(), 0);

  auto* adresa = okno->findChild<QLineEdit*>("txtSietovaAdresa");
  QTest::keyClicks(adresa, "3");
  EXPECT_EQ(rows(), QStringList{"3|Vchod|first"});
  QTest::keyClicks(adresa, "9");  // 39: no entry
  EXPECT_TRUE(rows().isEmpty());
  // setText replaces the "39" typed above. A filter that is no number hides nothing, so both lines
  // are back.
  adresa->setText("abc");
  EXPECT_EQ(rows().size(), 2);

  // A new line shows within 100 ms.
  clock.advanceSecs(1);
  ZapisDoZurnalu("newest", 3);
  // qWaitFor keeps the event loop running, without which no timer could refresh the grid. The 1000
  // ms limit only leaves room for a slow machine.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 3; }, 1000));
  EXPECT_EQ(rows().first(), "3|Vchod|newest");

  // Off: nothing changes until it is switched on again.
  auto* chk = okno->findChild<QCheckBox*>("chkAutomatickaAktualizacia");
  // Clicked near the left edge, because a check box wider than its label ignores a click on the
  // empty part.
  QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, 5));
  clock.advanceSecs(1);
  ZapisDoZurnalu("unseen", 3);
  QTest::qWait(250);
  EXPECT_EQ(rows().size(), 3);
  QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, 5));
  // Read without a wait, so switching on must itself bring in the line that was missed.
  EXPECT_EQ(rows().size(), 4);
}

TEST_F(frmZurnalTest, TheEventTextIsNotCut) {
  const QString dlhy = QString::fromUtf8("Nebola korektná odpoveď na príkaz o zistenie pointra na najnovší záznam");
  ZapisDoZurnalu(dlhy, 255);
  okno = std::make_unique<frmZurnal>();
  okno->show();
  auto* grid = okno->findChild<QTableView*>("grdFlexgrid");
  // Measured in the grid's own font, as another font would give a different width for the same
  // text.
  EXPECT_GE(grid->columnWidth(3), QFontMetrics(grid->font()).horizontalAdvance(dlhy));
  int spolu = 0;
  for (int c = 0; c < 4; ++c) spolu += grid->columnWidth(c);
  EXPECT_GE(spolu, grid->viewport()->width());  // no strip left free at the right
}

}  // namespace
}  // namespace linktest
