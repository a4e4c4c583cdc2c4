/*
 * Helpers for list windows: building a side button, selecting a row and searching a list that is
 * still being read.
 */
#include "ui/OknoZoznamu.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

#include "ui/WrapButton.h"

QPushButton* TlacidloStlpca(QWidget* rodic, const char* nazov, const QString& text, const QString& tip) {
  auto* b = new WrapButton(text, rodic);
  b->setObjectName(QLatin1String(nazov));
  b->setToolTip(tip);
  b->setAutoDefault(false);
  return b;
}

void VyberRiadokZoznamu(QTableView* grid, int riadok) {
  const QModelIndex prva = grid->model()->index(riadok, 0);
  // Moves only the current cell; the selection is left to the next call, which replaces it with
  // the whole row.
  grid->selectionModel()->setCurrentIndex(prva, QItemSelectionModel::NoUpdate);
  grid->selectionModel()->select(prva, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grid->scrollTo(prva);
}

int NajdiRiadok(QAbstractItemModel& model, const std::function<bool(int riadok)>& zhoda) {
  // A batch is fetched only when r passes the rows present: with batches of 256, a match in row
  // 300 takes two.
  for (int r = 0;; ++r) {
    while (r >= model.rowCount() && model.canFetchMore({})) model.fetchMore({});
    if (r >= model.rowCount()) return -1;
    if (zhoda(r)) return r;
  }
}
