/*
 * Dresses the query model's rows for display: mark values become letters, rows get a colour and
 * sections their header texts, while other requests pass to the source model. Letters and colours
 * are both worked out from the stored values that hodnota() reads straight from the source.
 */
#include "keys/ui/ModelZoznamuKlucov.h"

#include <QBrush>
#include <QColor>

#include "keys/ZoznamKlucov.h"
#include "ui/ModelZaznamov.h"

ModelZoznamuKlucov::ModelZoznamuKlucov(ModelZaznamov* zaznamy, QObject* parent)
    : QIdentityProxyModel(parent), zaznamy_(zaznamy) {
  // The source model is not owned by the proxy and must outlive it, since zaznamy_ points to the
  // same object.
  setSourceModel(zaznamy);
}

QVariant ModelZoznamuKlucov::hodnota(int riadok, int stlpec) const {
  // The voting column may be absent from the query; the invalid value returned then counts as an
  // unset mark.
  return stlpec < columnCount() ? zaznamy_->hodnota(riadok, stlpec) : QVariant();
}

QVariant ModelZoznamuKlucov::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int r = index.row(), c = index.column();
  if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && c >= StlpecAlarm) return TextZnacky(c, hodnota(r, c));
  // The colour depends on the row alone, so its cells all match. An empty result leaves the view's
  // normal background.
  if (role == Qt::BackgroundRole) {
    switch (FarbaRiadku(hodnota(r, StlpecHlasovaVyzva), hodnota(r, StlpecAlarm), hodnota(r, StlpecHlasovanie))) {
      case FarbaRiadkuKluca::Zelena:
        return QBrush(QColor(0, 255, 0));
      case FarbaRiadkuKluca::Cervena:
        return QBrush(QColor(255, 0, 0));
      case FarbaRiadkuKluca::Zlta:
        return QBrush(QColor(255, 255, 0));
      case FarbaRiadkuKluca::Ziadna:
        return {};
    }
  }
  return QIdentityProxyModel::data(index, role);
}

QVariant ModelZoznamuKlucov::headerData(int section, Qt::Orientation orientation, int role) const {
  // Sections without a text of their own, as before NastavHlavicky is called, fall back to the
  // base class.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < hlavicky_.size())
    return hlavicky_[section];
  return QIdentityProxyModel::headerData(section, orientation, role);
}
