// The two log viewers left open while the log grows: scrolled past their
// first batch and following new lines, they hold no read of the database,
// so the write-ahead log starts over at every checkpoint and its file never
// grows far beyond the checkpoint's size.

#include <QCheckBox>
#include <QFileInfo>
#include <QTableView>
#include <QTest>
#include <algorithm>

#include "link/PollingFixture.h"
#include "link/ui/frmUdalostiSKlucami.h"
#include "link/ui/frmZurnal.h"

namespace linktest {
namespace {

class ViewersHoldNoReadTest : public LinkTest {
 public:
  qint64 walSize() const { return QFileInfo(folder.file("kalvort.mdb") + "-wal").size(); }
  // Events of the given number and one journal line, in one transaction, as
  // a burst of polled records stores them; the viewers are then told.
  void store(int from, int count) {
    ASSERT_TRUE(gGlobalnaDatabaza->BeginTrans());
    for (int i = from; i < from + count; ++i)
      sql("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) VALUES "
          "(?, ?, ?, 1)",
          {1 + i % 20, platform::Now(), QStringLiteral("%1").arg(i * 7919 % 50000, 16, 16, QLatin1Char('0'))});
    ZapisDoZurnalu(QStringLiteral("záznamy %1").arg(from), 1 + from % 20);
    ASSERT_TRUE(gGlobalnaDatabaza->CommitTrans());
    for (int i = 0; i < count; ++i) emit Oznamy().udalostSKlucomSpracovana();
  }
  // Reads one batch further in a grid, as scrolling down does.
  static void scroll(QDialog& okno) {
    QAbstractItemModel* m = okno.findChild<QTableView*>("grdFlexgrid")->model();
    if (m->canFetchMore({})) m->fetchMore({});
  }
  static int rows(QDialog& okno) { return okno.findChild<QTableView*>("grdFlexgrid")->model()->rowCount(); }
};

TEST_F(ViewersHoldNoReadTest, TheLogStartsOverWhileBothViewersFollowIt) {
  for (int a = 1; a <= 20; ++a) device(a, 1, true, false, QStringLiteral("Dvere %1").arg(a));
  ASSERT_TRUE(gGlobalnaDatabaza->SetDurableCommits(false));  // the disk's flushes are not what is tested
  for (int i = 0; i < 1000; i += 50) store(i, 50);
  for (int i = 0; i < 600; ++i) ZapisDoZurnalu(QStringLiteral("riadok %1").arg(i), 255);

  frmUdalostiSKlucami udalosti;
  frmZurnal zurnal;
  udalosti.show();
  zurnal.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows(udalosti) > 0; }, 5000));
  for (int i = 0; i < 2; ++i) {
    scroll(udalosti);
    scroll(zurnal);
  }
  ASSERT_GT(rows(udalosti), 256);
  ASSERT_GT(rows(zurnal), 256);

  // The checkpoint's size: 8 000 pages of the log, each with its frame
  // header; one burst may go beyond it before the checkpoint runs.
  const qint64 checkpoint = 8000LL * (4096 + 24) + 32;
  const qint64 margin = 4LL * 1024 * 1024;
  qint64 najviac = 0, predtym = walSize();
  int zmensenia = 0;
  for (int i = 1000; i < 21000; i += 20) {
    store(i, 20);
    QCoreApplication::processEvents();
    if (i % 400 == 0) {
      // Scrolled again after the refreshes put both lists back at the top.
      QTest::qWait(110);
      scroll(udalosti);
      scroll(zurnal);
    }
    const qint64 velkost = walSize();
    najviac = std::max(najviac, velkost);
    if (velkost < predtym) ++zmensenia;
    predtym = velkost;
  }
  EXPECT_LE(najviac, checkpoint + margin);
  EXPECT_GT(najviac, checkpoint / 2);  // the log did fill up meanwhile
  // It started over, and was cut back to a small file each time.
  EXPECT_GE(zmensenia, 2);
  // Both lists still follow the log: the newest event and line on top.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QAbstractItemModel* m = udalosti.findChild<QTableView*>("grdFlexgrid")->model();
        return m->index(0, 3).data().toString() ==
               QStringLiteral("%1").arg(20999 * 7919 % 50000, 16, 16, QLatin1Char('0'));
      },
      3000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return zurnal.findChild<QTableView*>("grdFlexgrid")->model()->index(0, 3).data().toString() == "záznamy 20980";
      },
      3000));
}

}  // namespace
}  // namespace linktest
