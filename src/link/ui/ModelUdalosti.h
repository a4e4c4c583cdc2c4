#pragma once

// The key-event list's rows for its grid: the query's rows as the grid reads
// them, each batch decoded into the texts the list shows (pseudo-identifiers
// in words, forced-entry and door-left-open rows red).

#include <optional>
#include <vector>

#include "link/UdalostiSKlucami.h"
#include "link/ui/ModelSTitulkami.h"

class ModelUdalosti : public ModelSTitulkami {
  Q_OBJECT

 public:
  explicit ModelUdalosti(QObject* parent = nullptr);

  // Shows the listing of this condition; a refused query leaves the rows
  // shown so far. False when the database refused it.
  bool Nacitaj(const PodmienkaUdalosti& podmienka);
  // The same listing brought up to date: only the events written since the
  // last reading are read and put among the rows at their places (the first
  // batch's worth of events stays, later ones drop off as at a reading
  // anew); another condition is read anew. False when the database refused,
  // the rows shown staying as they were.
  bool DoplnNove(const PodmienkaUdalosti& podmienka);
  // The condition of the rows shown (the export writes the same listing).
  const PodmienkaUdalosti& Podmienka() const { return podmienka_; }

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  void fetchMore(const QModelIndex& parent) override;

  // The shown row (its texts after decoding); nullptr outside the rows.
  const RiadokUdalosti* Riadok(int riadok) const;

 private:
  void Dekoduj();

  PodmienkaUdalosti podmienka_;
  std::unique_ptr<DekoderUdalosti> dekoder_;
  std::vector<RiadokUdalosti> riadky_;
  // The row id of the event written last when the listing was last read up
  // to date; nothing when it is not known.
  std::optional<qint64> poslednaZapisana_;
};
