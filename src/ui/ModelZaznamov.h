#pragma once

// The rows of a query for a grid, read as the view scrolls to them: the key
// event and journal logs hold millions of rows, so nothing reads them all at
// once. The titles are the field names.

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace jet {
class Recordset;
}

class ModelZaznamov : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ModelZaznamov(QObject* parent = nullptr);
  ~ModelZaznamov() override;

  // Shows the rows of an open recordset (ForwardOnly, so that the rows are not
  // all read when it opens) and reads its first batch; the model owns it until
  // Zatvor or the next NastavZaznamy. nullptr empties the model.
  void NastavZaznamy(std::unique_ptr<jet::Recordset> zaznamy);
  // Closes the recordset and empties the model, titles included.
  void Zatvor();
  // A recordset is held (it may have no rows).
  bool MaZaznamy() const { return zaznamy_ != nullptr; }

  // Rows read per step; the view asks for the next step as it scrolls.
  void setDavka(int riadkov) { davka_ = riadkov > 0 ? riadkov : 1; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // The stored value of a cell (Null for none), for windows that act on a row.
  QVariant hodnota(int riadok, int stlpec) const;

 private:
  std::unique_ptr<jet::Recordset> zaznamy_;
  QStringList nazvy_;
  std::vector<std::vector<QVariant>> riadky_;
  int davka_ = 256;
};
