#pragma once

// The key list's view of its query: the mark columns as their letters, each
// row on the colour of its last mark, and the list's own header texts. The
// rows themselves are read by the lazy query model below it as the grid
// scrolls.

#include <QIdentityProxyModel>
#include <QStringList>

class ModelZaznamov;

class ModelZoznamuKlucov : public QIdentityProxyModel {
  Q_OBJECT

 public:
  explicit ModelZoznamuKlucov(ModelZaznamov* zaznamy, QObject* parent = nullptr);

  void NastavHlavicky(const QStringList& hlavicky) { hlavicky_ = hlavicky; }
  // The stored value of a cell of the query.
  QVariant hodnota(int riadok, int stlpec) const;
  ModelZaznamov* zaznamy() const { return zaznamy_; }

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  ModelZaznamov* zaznamy_;
  QStringList hlavicky_;
};
