#include "link/ui/ModelUdalosti.h"

#include <QBrush>
#include <QColor>

#include "platform/jet/Jet.h"

namespace {

// The listing's raw rows, batch by batch, each batch a read of its own.
class ZdrojUdalosti final : public ZdrojRiadkov {
 public:
  explicit ZdrojUdalosti(const PodmienkaUdalosti& podmienka) : citac_(podmienka) {}
  QStringList Nazvy() const override { return TitulkyUdalosti(); }
  bool Citaj(int n, std::vector<std::vector<QVariant>>* riadky) override {
    std::vector<SurovaUdalost> nove;
    if (!citac_.Citaj(n, &nove)) return false;
    for (SurovaUdalost& u : nove) riadky->emplace_back(u.hodnoty.begin(), u.hodnoty.end());
    return true;
  }
  bool Koniec() const override { return citac_.Koniec(); }

 private:
  CitacUdalosti citac_;
};

}  // namespace

ModelUdalosti::ModelUdalosti(QObject* parent) : ModelSTitulkami(parent) { NastavTitulky(TitulkyUdalosti()); }

bool ModelUdalosti::Nacitaj(const PodmienkaUdalosti& podmienka) {
  NastavTitulky(TitulkyUdalosti());
  auto dekoder = std::make_unique<DekoderUdalosti>(podmienka);
  // The decoded rows go with the rows they were decoded from: kept when the
  // database refuses the new listing, dropped with them otherwise.
  std::vector<RiadokUdalosti> stare = std::move(riadky_);
  riadky_.clear();
  if (!NastavZdroj(std::make_unique<ZdrojUdalosti>(podmienka))) {
    riadky_ = std::move(stare);
    return false;
  }
  podmienka_ = podmienka;
  dekoder_ = std::move(dekoder);
  Dekoduj();
  return true;
}

void ModelUdalosti::fetchMore(const QModelIndex& parent) {
  ModelSTitulkami::fetchMore(parent);
  Dekoduj();
}

void ModelUdalosti::Dekoduj() {
  const int od = static_cast<int>(riadky_.size()), po = rowCount();
  if (od >= po || !dekoder_) return;
  std::vector<SurovaUdalost> davka;
  davka.reserve(size_t(po - od));
  for (int r = od; r < po; ++r) {
    SurovaUdalost u;
    for (int c = 0; c < 6; ++c) u.hodnoty[size_t(c)] = hodnota(r, c);
    davka.push_back(std::move(u));
  }
  for (RiadokUdalosti& riadok : dekoder_->DekodujOdNajnovsej(davka)) riadky_.push_back(std::move(riadok));
  emit dataChanged(index(od, 0), index(po - 1, columnCount() - 1));
}

const RiadokUdalosti* ModelUdalosti::Riadok(int riadok) const {
  if (riadok < 0 || riadok >= static_cast<int>(riadky_.size())) return nullptr;
  return &riadky_[size_t(riadok)];
}

QVariant ModelUdalosti::data(const QModelIndex& index, int role) const {
  const RiadokUdalosti* r = index.isValid() ? Riadok(index.row()) : nullptr;
  if (!r || index.column() < 0 || index.column() >= 6) return ModelSTitulkami::data(index, role);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return r->bunky[size_t(index.column())];
    case Qt::BackgroundRole:
      return r->cervena ? QVariant(QBrush(QColor(255, 0, 0))) : QVariant();
    default:
      return ModelSTitulkami::data(index, role);
  }
}
