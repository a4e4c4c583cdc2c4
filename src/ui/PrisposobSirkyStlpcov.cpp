#include "ui/PrisposobSirkyStlpcov.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include "platform/Numeric.h"

std::vector<int> SirkyStlpcov(double sirkaGridu, const std::vector<double>& sirkyTitulkov, double sirkaW,
                              double okraj) {
  // The total is summed in single precision, the shares in double, as the
  // widths have always been worked out.
  float spolu = static_cast<float>(sirkaW);
  for (double titulok : sirkyTitulkov) spolu += static_cast<float>(okraj + titulok);
  std::vector<int> sirky;
  if (sirkyTitulkov.empty() || spolu <= 0) return sirky;
  const double grid = static_cast<float>(sirkaGridu);
  for (double titulok : sirkyTitulkov)
    sirky.push_back(static_cast<int>(platform::RoundHalfEven(grid / double(spolu) * (titulok + okraj))));
  return sirky;
}

void PrisposobSirkyStlpcov(QTableView* grid) {
  if (!grid || !grid->model()) return;
  QAbstractItemModel* model = grid->model();
  const int stlpce = model->columnCount();
  if (stlpce <= 0) return;

  // A grid refreshed many times a second (a viewer while events arrive)
  // keeps its titles, font and width: the widths are measured again only
  // when one of them, or a column's width set in between, has changed.
  QStringList nazvy;
  for (int c = 0; c < stlpce; ++c) nazvy << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  const auto odtlacok = [&] {
    QStringList o = nazvy;
    o << QString::number(grid->width()) << grid->font().toString();
    for (int c = 0; c < stlpce; ++c) o << QString::number(grid->columnWidth(c));
    return o;
  };
  static const char* const kOdtlacok = "kalvortSirkyStlpcov";
  if (grid->property(kOdtlacok).toStringList() != odtlacok()) {
    const QFontMetricsF fm(grid->font());
    const double okraj = platform::RoundHalfEven(fm.horizontalAdvance(QStringLiteral(" - ")));
    std::vector<double> titulky;
    for (const QString& nazov : nazvy) titulky.push_back(fm.horizontalAdvance(nazov));
    const std::vector<int> sirky =
        SirkyStlpcov(grid->width(), titulky, fm.horizontalAdvance(QStringLiteral("W")), okraj);
    for (int c = 0; c < stlpce; ++c) grid->setColumnWidth(c, sirky[size_t(c)]);
    grid->setProperty(kOdtlacok, odtlacok());
  }

  grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  QItemSelectionModel* vyber = grid->selectionModel();
  if (!vyber) return;
  if (model->rowCount() >= 1) {
    const QModelIndex prva = model->index(0, 0);
    vyber->setCurrentIndex(prva, QItemSelectionModel::NoUpdate);
    vyber->select(QItemSelection(prva, model->index(0, stlpce - 1)), QItemSelectionModel::ClearAndSelect);
  } else {
    vyber->clearSelection();
  }
}

void NastavMriezkuZoznamu(QTableView* grid, QAbstractItemModel* model, QAbstractItemView::SelectionMode rezim) {
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(rezim);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
  grid->setWordWrap(false);
}
