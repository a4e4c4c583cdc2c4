#include "link/ui/ModelUdalosti.h"

#include <QBrush>
#include <QColor>

#include "platform/jet/Jet.h"

namespace {

// A listing's row: the shown columns, then the row id, which places events
// written later.
std::vector<QVariant> RiadokSId(SurovaUdalost& u) {
  std::vector<QVariant> riadok(std::make_move_iterator(u.hodnoty.begin()), std::make_move_iterator(u.hodnoty.end()));
  riadok.push_back(u.id);
  return riadok;
}

// The listing's raw rows, batch by batch, each batch a read of its own.
class ZdrojUdalosti final : public ZdrojRiadkov {
 public:
  explicit ZdrojUdalosti(const PodmienkaUdalosti& podmienka) : citac_(podmienka) {}
  QStringList Nazvy() const override { return TitulkyUdalosti(); }
  bool Citaj(int n, std::vector<std::vector<QVariant>>* riadky) override {
    std::vector<SurovaUdalost> nove;
    if (!citac_.Citaj(n, &nove)) return false;
    for (SurovaUdalost& u : nove) riadky->push_back(RiadokSId(u));
    return true;
  }
  bool Koniec() const override { return citac_.Koniec(); }
  void PokracujPo(const QVariant& cas, qint64 id) { citac_.PokracujPo(cas, id); }

 private:
  CitacUdalosti citac_;
};

constexpr size_t kStlpecId = 6;

// More events written since the last reading than this: the listing is read
// anew, which reads no more than its first batch.
constexpr qint64 kNajviacNovych = 1024;

// Whether the event (time, id) is listed before the other one: newer, or of
// the same time and written later.
bool Skor(const QDateTime& ca, qint64 ida, const QDateTime& cb, qint64 idb) { return ca != cb ? ca > cb : ida > idb; }

}  // namespace

ModelUdalosti::ModelUdalosti(QObject* parent) : ModelSTitulkami(parent) { NastavTitulky(TitulkyUdalosti()); }

bool ModelUdalosti::Nacitaj(const PodmienkaUdalosti& podmienka) {
  NastavTitulky(TitulkyUdalosti());
  auto dekoder = std::make_unique<DekoderUdalosti>(podmienka);
  // The decoded rows go with the rows they were decoded from: kept when the
  // database refuses the new listing, dropped with them otherwise.
  std::vector<RiadokUdalosti> stare = std::move(riadky_);
  riadky_.clear();
  // Read before the listing: an event written in between is found again by
  // the next update, and not put in twice.
  const std::optional<qint64> posledna = PoslednaZapisanaUdalost();
  if (!NastavZdroj(std::make_unique<ZdrojUdalosti>(podmienka))) {
    riadky_ = std::move(stare);
    return false;
  }
  poslednaZapisana_ = posledna;
  podmienka_ = podmienka;
  dekoder_ = std::move(dekoder);
  Dekoduj();
  return true;
}

bool ModelUdalosti::DoplnNove(const PodmienkaUdalosti& podmienka) {
  // Another filter (or today's midnight passed) is another listing.
  if (!zdroj() || !dekoder_ || !poslednaZapisana_ || podmienka != podmienka_) return Nacitaj(podmienka);
  const std::optional<qint64> posledna = PoslednaZapisanaUdalost();
  if (!posledna) return false;
  if (*posledna == *poslednaZapisana_) return true;  // nothing written since
  // Events deleted (the ids went back), or too many written to look up one
  // by one: read anew.
  if (*posledna < *poslednaZapisana_ || *posledna - *poslednaZapisana_ > kNajviacNovych) return Nacitaj(podmienka);
  std::vector<SurovaUdalost> nove;
  if (!CitajZapisaneUdalosti(podmienka, *poslednaZapisana_, *posledna, &nove)) return false;
  poslednaZapisana_ = posledna;
  if (nove.empty()) return true;

  auto& surove = this->surove();
  const auto casRiadku = [&](int r) { return surove[size_t(r)][0].toDateTime(); };
  const auto idRiadku = [&](int r) { return surove[size_t(r)][kStlpecId].toLongLong(); };
  const int drzane = rowCount();
  // The new events, each with the row before which it goes; those after the
  // last row held come when the list is scrolled (unless none follows).
  struct Blok {
    int pred;
    std::vector<SurovaUdalost> riadky;
  };
  std::vector<Blok> bloky;
  bool zaKoncom = false;
  for (size_t i = 0; i < nove.size();) {
    size_t koniec = i + 1;
    while (koniec < nove.size() && nove[koniec].id == nove[i].id) ++koniec;
    const QDateTime cas = nove[i].hodnoty[0].toDateTime();
    const qint64 id = nove[i].id;
    int od = 0, po = drzane;  // the first held row listed after the event
    while (od < po) {
      const int m = (od + po) / 2;
      if (Skor(casRiadku(m), idRiadku(m), cas, id))
        od = m + 1;
      else
        po = m;
    }
    // An event read meanwhile by the scrolling is held already.
    const bool drzany = od < drzane && idRiadku(od) == id;
    if (od == drzane && !zdroj()->Koniec()) zaKoncom = true;
    if (!drzany && !(od == drzane && !zdroj()->Koniec())) {
      if (bloky.empty() || bloky.back().pred != od) bloky.push_back({od, {}});
      for (size_t j = i; j < koniec; ++j) bloky.back().riadky.push_back(std::move(nove[j]));
    }
    i = koniec;
  }
  // A ringing among the rows changes how the calls above it read: those
  // rows are decoded anew with the listing.
  for (const Blok& b : bloky)
    for (const SurovaUdalost& u : b.riadky)
      if (b.pred > 0 && NastavujeUtajenyHovor(u.hodnoty[3].toString())) return Nacitaj(podmienka);

  // From the bottom up, so that the places of the blocks above stay.
  for (auto b = bloky.rbegin(); b != bloky.rend(); ++b) {
    std::vector<RiadokUdalosti> dekodovane = dekoder_->DekodujOdNajnovsej(b->riadky);
    const int n = int(b->riadky.size());
    beginInsertRows({}, b->pred, b->pred + n - 1);
    std::vector<std::vector<QVariant>> riadky;
    riadky.reserve(size_t(n));
    for (SurovaUdalost& u : b->riadky) riadky.push_back(RiadokSId(u));
    surove.insert(surove.begin() + b->pred, std::make_move_iterator(riadky.begin()),
                  std::make_move_iterator(riadky.end()));
    riadky_.insert(riadky_.begin() + b->pred, std::make_move_iterator(dekodovane.begin()),
                   std::make_move_iterator(dekodovane.end()));
    endInsertRows();
  }

  // The events of one batch stay, as a reading anew would show them.
  if (!bloky.empty()) {
    int udalosti = 0, rez = rowCount();
    for (int r = 0; r < rowCount(); ++r) {
      if (r > 0 && idRiadku(r) == idRiadku(r - 1)) continue;
      if (++udalosti > davka()) {
        rez = r;
        break;
      }
    }
    if (rez < rowCount()) {
      beginRemoveRows({}, rez, rowCount() - 1);
      surove.erase(surove.begin() + rez, surove.end());
      riadky_.erase(riadky_.begin() + rez, riadky_.end());
      endRemoveRows();
      zaKoncom = true;
    }
  }
  // Scrolling goes on after the last row held.
  if (zaKoncom && rowCount() > 0)
    static_cast<ZdrojUdalosti*>(zdroj())->PokracujPo(surove.back()[0], idRiadku(rowCount() - 1));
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
