#pragma once

// The rows of a query for a grid, read as the view scrolls to them: the key
// event and journal logs hold millions of rows, so nothing reads them all at
// once. Each batch is a read of its own: between batches (and across a
// refresh) the grid holds nothing open in the database, so that the
// write-ahead log can start over however long the window stays open. The
// titles are the field names.

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "common/CitacOdNajnovsich.h"

namespace jet {
class Recordset;
}

// Where a grid's rows come from, batch by batch.
class ZdrojRiadkov {
 public:
  virtual ~ZdrojRiadkov() = default;
  // The names of the columns.
  virtual QStringList Nazvy() const = 0;
  // Appends up to `n` rows that follow those read so far (a source may give
  // a few more to keep a record's rows together); nothing may stay open in
  // the database when it returns. False when the database refused the read.
  virtual bool Citaj(int n, std::vector<std::vector<QVariant>>* riadky) = 0;
  // No row follows.
  virtual bool Koniec() const = 0;
};

// A log on the program's database listed newest first (CitacOdNajnovsich),
// its first columns shown under these names (one name a column).
std::unique_ptr<ZdrojRiadkov> ZdrojOdNajnovsich(DotazOdNajnovsich dotaz, QStringList nazvy);

class ModelZaznamov : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ModelZaznamov(QObject* parent = nullptr);
  ~ModelZaznamov() override;

  // Shows the rows of a source and reads its first batch; the model owns it
  // until Zatvor or the next NastavZdroj. nullptr empties the model. When
  // the first batch is refused, the model stays as it was: false.
  bool NastavZdroj(std::unique_ptr<ZdrojRiadkov> zdroj);
  // The same for an open recordset (ForwardOnly, so that the rows are not all
  // read when it opens): it is paused after every batch.
  void NastavZaznamy(std::unique_ptr<jet::Recordset> zaznamy);
  // Closes the source and empties the model, titles included.
  void Zatvor();
  // A source is held (it may have no rows).
  bool MaZaznamy() const { return zdroj_ != nullptr; }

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

 protected:
  // The source shown (nullptr for none).
  ZdrojRiadkov* zdroj() const { return zdroj_.get(); }
  // The rows read so far, for a model that changes them in place: between
  // its own begin... and end... of the change.
  std::vector<std::vector<QVariant>>& surove() { return riadky_; }
  int davka() const { return davka_; }

 private:
  std::unique_ptr<ZdrojRiadkov> zdroj_;
  QStringList nazvy_;
  std::vector<std::vector<QVariant>> riadky_;
  int davka_ = 256;
};
