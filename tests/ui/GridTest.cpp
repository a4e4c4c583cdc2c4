// The grid helpers every list window uses: the lazy model of a query's rows
// and the fitting of column widths to the header titles.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "UiFixture.h"
#include "platform/Numeric.h"
#include "ui/ModelZaznamov.h"
#include "ui/PrisposobSirkyStlpcov.h"

namespace {

using uitest::UiDbTest;

TEST(SirkyStlpcov, ShareTheWidthByTitlesAndLeaveTheShareOfWFree) {
  struct Case {
    double grid;
    std::vector<double> titles;
    double w, margin;
    std::vector<int> expected;
  } cases[] = {
      {300, {20, 40}, 10, 8, {98, 167}},  // 300/86 * 28 = 97.7, 300/86 * 48 = 167.4
      {5, {1, 1}, 0, 1, {2, 2}},          // 2.5 each: halves go to the even neighbour
      {7, {1, 1}, 0, 1, {4, 4}},          // 3.5 each
      {500, {}, 10, 8, {}},               // no columns, no widths
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    EXPECT_EQ(SirkyStlpcov(c.grid, c.titles, c.w, c.margin), c.expected);
  }
}

class GridTest : public UiDbTest {
 protected:
  void SetUp() override {
    UiDbTest::SetUp();
    view.resize(600, 300);
    view.setModel(&model);
  }
  void open(const QString& query) {
    auto rs = gGlobalnaDatabaza->OpenRecordset(query, {}, jet::RecordsetType::ForwardOnly);
    ASSERT_TRUE(rs) << gGlobalnaDatabaza->lastError().description.toStdString();
    model.NastavZaznamy(std::move(rs));
  }
  void journal(int n, const QString& text) {
    ASSERT_TRUE(gGlobalnaDatabaza->BeginTrans());
    for (int i = 0; i < n; ++i)
      sql("INSERT INTO zurnal (datumcas, udalost, sietova_adresa) VALUES (#2026-1-1 10:0:0#, ?, ?)", {text, i % 255});
    ASSERT_TRUE(gGlobalnaDatabaza->CommitTrans());
  }
  std::vector<int> widths() const {
    std::vector<int> out;
    for (int c = 0; c < model.columnCount(); ++c) out.push_back(view.columnWidth(c));
    return out;
  }
  ModelZaznamov model;
  QTableView view;
};

TEST_F(GridTest, ModelReadsRowsOnlyAsTheViewScrollsToThem) {
  journal(1000, "riadok");
  model.setDavka(100);
  open("SELECT sietova_adresa, udalost FROM zurnal");
  EXPECT_EQ(model.rowCount(), 100);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "sietova_adresa");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "udalost");
  EXPECT_EQ(model.data(model.index(99, 0)).toString(), "99");
  EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
            Qt::AlignRight);

  view.show();
  QApplication::processEvents();
  const int shownFirst = model.rowCount();
  EXPECT_LT(shownFirst, 1000);
  for (int i = 0; i < 50 && model.canFetchMore({}); ++i) {
    view.scrollToBottom();
    QApplication::processEvents();
  }
  EXPECT_EQ(model.rowCount(), 1000);
  EXPECT_FALSE(model.canFetchMore({}));
  EXPECT_EQ(model.hodnota(999, 0).toInt(), 999 % 255);
}

// Each batch is a read of its own: between two, the database is not being
// read (a table can be dropped, which SQLite refuses while any statement
// still reads), and the batches still add up to every row in order.
TEST_F(GridTest, NothingIsReadBetweenBatches) {
  journal(1000, "riadok");
  model.setDavka(300);
  open("SELECT sietova_adresa, udalost FROM zurnal");
  ASSERT_EQ(model.rowCount(), 300);
  jet::TableDef t;
  t.name = "pomocna";
  t.fields = {jet::FieldDef{"a", jet::FieldType::Long}};
  ASSERT_TRUE(gGlobalnaDatabaza->CreateTableDef(t)) << gGlobalnaDatabaza->lastError().description.toStdString();
  EXPECT_TRUE(gGlobalnaDatabaza->DeleteTableDef("pomocna")) << gGlobalnaDatabaza->lastError().description.toStdString();
  while (model.canFetchMore({})) model.fetchMore({});
  ASSERT_EQ(model.rowCount(), 1000);
  for (int r = 0; r < 1000; ++r) ASSERT_EQ(model.hodnota(r, 0).toInt(), r % 255) << r;

  // A new query replaces the old one, which is read no more.
  model.setDavka(10);
  open("SELECT udalost FROM zurnal WHERE sietova_adresa = 3");
  EXPECT_EQ(model.columnCount(), 1);
  ASSERT_TRUE(gGlobalnaDatabaza->CreateTableDef(t));
  EXPECT_TRUE(gGlobalnaDatabaza->DeleteTableDef("pomocna")) << gGlobalnaDatabaza->lastError().description.toStdString();
}

TEST_F(GridTest, QueryWithoutRowsShowsTheTitlesAndClosingEmptiesTheModel) {
  open("SELECT datumcas, udalost FROM zurnal");
  EXPECT_TRUE(model.MaZaznamy());
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 2);
  model.Zatvor();
  EXPECT_FALSE(model.MaZaznamy());
  EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(GridTest, WidthsFollowTheTitlesWhateverTheData) {
  const QFontMetricsF fm(view.font());
  const double margin = platform::RoundHalfEven(fm.horizontalAdvance(" - "));
  const double id = fm.horizontalAdvance("ID") + margin, meno = fm.horizontalAdvance("Meno") + margin;

  // Data narrower than the titles, then far wider: the same widths.
  journal(1, "x");
  open("SELECT sietova_adresa AS ID, udalost AS Meno FROM zurnal");
  PrisposobSirkyStlpcov(&view);
  const std::vector<int> narrow = widths();
  sql("UPDATE zurnal SET udalost = ?", {QString(100, 'M')});
  open("SELECT sietova_adresa AS ID, udalost AS Meno FROM zurnal");
  PrisposobSirkyStlpcov(&view);
  EXPECT_EQ(widths(), narrow);

  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_NEAR(double(narrow[0]) / narrow[1], id / meno, 0.02);
  // Together a little narrower than the grid: the share of "W" stays free.
  const double free = view.width() - narrow[0] - narrow[1];
  EXPECT_NEAR(free, view.width() * fm.horizontalAdvance("W") / (fm.horizontalAdvance("W") + id + meno), 1.5);
  EXPECT_EQ(view.horizontalHeader()->defaultAlignment(), Qt::AlignCenter);

  // Fitted again after a column was set apart, or the grid grew.
  view.setColumnWidth(0, 5);
  PrisposobSirkyStlpcov(&view);
  EXPECT_EQ(widths(), narrow);
  view.resize(view.width() + 200, view.height());
  PrisposobSirkyStlpcov(&view);
  EXPECT_GT(widths()[1], narrow[1]);
}

TEST_F(GridTest, FirstDataRowIsSelectedAcrossAllColumns) {
  journal(3, "x");
  open("SELECT datumcas, udalost, sietova_adresa FROM zurnal");
  view.setCurrentIndex(model.index(2, 1));
  PrisposobSirkyStlpcov(&view);
  EXPECT_EQ(view.currentIndex(), model.index(0, 0));
  const QModelIndexList selected = view.selectionModel()->selectedIndexes();
  ASSERT_EQ(selected.size(), 3);
  for (const QModelIndex& i : selected) EXPECT_EQ(i.row(), 0);

  // Only the titles: nothing is selected.
  open("SELECT datumcas, udalost FROM zurnal WHERE sietova_adresa = 200");
  PrisposobSirkyStlpcov(&view);
  EXPECT_TRUE(view.selectionModel()->selectedIndexes().isEmpty());
  EXPECT_GT(view.columnWidth(0), 0);
}

TEST_F(GridTest, GridWithoutColumnsIsLeftAsItIs) {
  PrisposobSirkyStlpcov(&view);  // no recordset at all
  EXPECT_EQ(model.columnCount(), 0);
  PrisposobSirkyStlpcov(nullptr);
}

}  // namespace
