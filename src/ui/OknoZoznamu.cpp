#include "ui/OknoZoznamu.h"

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
  grid->selectionModel()->setCurrentIndex(prva, QItemSelectionModel::NoUpdate);
  grid->selectionModel()->select(prva, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grid->scrollTo(prva);
}
