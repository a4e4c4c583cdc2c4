/*
 * Feeds a grid with rows read in batches from a source. NastavZdroj reads the first batch and
 * resets the model around it; after that the view drives the reading through canFetchMore and
 * fetchMore, which append to riadky_. One kind of source walks an open recordset and pauses it in
 * between, the other asks the global database for each batch. Cells are served from the rows in
 * memory, so drawing reads nothing.
 */
#include "ui/ModelZaznamov.h"

#include "common/GlobalnaDatabaza.h"
#include "common/QueryHelpers.h"
#include "platform/jet/Jet.h"

namespace {

// A recordset read in stretches: paused after each, so that it holds no
// read of the database while the grid waits for the next scroll.
class ZdrojZRecordsetu final : public ZdrojRiadkov {
 public:
  explicit ZdrojZRecordsetu(std::unique_ptr<jet::Recordset> rs) : rs_(std::move(rs)) {
    for (int i = 0; i < rs_->FieldCount(); ++i) nazvy_ << rs_->FieldName(i);
    // Paused from the start, so that a source whose first batch has not been asked for holds no
    // read either.
    rs_->Pause();
  }
  ~ZdrojZRecordsetu() override { rs_->Close(); }
  QStringList Nazvy() const override { return nazvy_; }
  bool Citaj(int n, std::vector<std::vector<QVariant>>* riadky) override {
    // The end is tested before each row, so the last batch may be short: 600 rows in steps of 256
    // come as 256, 256 and 88.
    for (int r = 0; r < n && !rs_->Eof(); ++r) {
      std::vector<QVariant> riadok;
      riadok.reserve(size_t(nazvy_.size()));
      for (int i = 0; i < nazvy_.size(); ++i) riadok.push_back(rs_->Fields(i));
      riadky->push_back(std::move(riadok));
      rs_->MoveNext();
    }
    rs_->Pause();
    return true;
  }
  bool Koniec() const override { return rs_->Eof(); }

 private:
  std::unique_ptr<jet::Recordset> rs_;
  QStringList nazvy_;
};

class ZdrojLogu final : public ZdrojRiadkov {
 public:
  ZdrojLogu(DotazOdNajnovsich dotaz, QStringList nazvy) : citac_(std::move(dotaz)), nazvy_(std::move(nazvy)) {}
  QStringList Nazvy() const override { return nazvy_; }
  bool Citaj(int n, std::vector<std::vector<QVariant>>* riadky) override {
    // The database is looked up at every batch, not kept; without one the read counts as refused.
    if (!gGlobalnaDatabaza) return false;
    std::vector<std::vector<QVariant>> nove;
    if (!citac_.Citaj(*gGlobalnaDatabaza, n, &nove)) return false;
    for (auto& r : nove) {
      // Makes each row exactly as wide as the titles, because hodnota checks a column against the
      // titles and then indexes the row. Further columns of the query are dropped here.
      r.resize(size_t(nazvy_.size()));
      riadky->push_back(std::move(r));
    }
    return true;
  }
  bool Koniec() const override { return citac_.Koniec(); }

 private:
  CitacOdNajnovsich citac_;
  QStringList nazvy_;
};

}  // namespace

std::unique_ptr<ZdrojRiadkov> ZdrojOdNajnovsich(DotazOdNajnovsich dotaz, QStringList nazvy) {
  return std::make_unique<ZdrojLogu>(std::move(dotaz), std::move(nazvy));
}

ModelZaznamov::ModelZaznamov(QObject* parent) : QAbstractTableModel(parent) {}
ModelZaznamov::~ModelZaznamov() = default;

bool ModelZaznamov::NastavZdroj(std::unique_ptr<ZdrojRiadkov> zdroj) {
  std::vector<std::vector<QVariant>> prve;
  // Read before the reset begins, so that a refusal leaves the old source, rows and titles
  // untouched; the refused source is destroyed on return.
  if (zdroj && !zdroj->Citaj(davka_, &prve)) return false;
  beginResetModel();
  zdroj_ = std::move(zdroj);
  riadky_ = std::move(prve);
  // Asked of the member, since the parameter was moved from above and is now null.
  nazvy_ = zdroj_ ? zdroj_->Nazvy() : QStringList();
  endResetModel();
  return true;
}

void ModelZaznamov::NastavZaznamy(std::unique_ptr<jet::Recordset> zaznamy) {
  // The result can be ignored because a recordset source never refuses a batch. A null recordset
  // becomes a null source, which empties the model.
  NastavZdroj(zaznamy ? std::make_unique<ZdrojZRecordsetu>(std::move(zaznamy)) : nullptr);
}

void ModelZaznamov::Zatvor() { NastavZdroj(nullptr); }

int ModelZaznamov::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(riadky_.size());
}

int ModelZaznamov::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : nazvy_.size(); }

QVariant ModelZaznamov::hodnota(int riadok, int stlpec) const {
  // Positions outside the rows read so far give an empty value, also for rows the source still has
  // to deliver.
  if (riadok < 0 || riadok >= rowCount() || stlpec < 0 || stlpec >= columnCount()) return {};
  return riadky_[size_t(riadok)][size_t(stlpec)];
}

QVariant ModelZaznamov::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const QVariant v = hodnota(index.row(), index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return TextHodnoty(v);
    case Qt::TextAlignmentRole: {
      // Numbers to the right, everything else to the left.
      const int typ = v.typeId();
      const bool cislo = typ == QMetaType::Int || typ == QMetaType::LongLong || typ == QMetaType::Double;
      return QVariant::fromValue(Qt::Alignment((cislo ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
      return {};
  }
}

QVariant ModelZaznamov::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) return section >= 0 && section < nazvy_.size() ? nazvy_[section] : QVariant();
  // Row titles count from 1, sections from 0.
  return section + 1;
}

bool ModelZaznamov::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && zdroj_ && !zdroj_->Koniec();
}

void ModelZaznamov::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  std::vector<std::vector<QVariant>> nove;
  zdroj_->Citaj(davka_, &nove);
  // Must return before the insertion is announced: with no new rows the last row announced would
  // lie before the first.
  if (nove.empty()) return;
  const int prvy = rowCount();
  // The range is inclusive: 10 new rows after 256 are 256 to 265. The view must be told before
  // riadky_ grows.
  beginInsertRows({}, prvy, prvy + int(nove.size()) - 1);
  for (auto& r : nove) riadky_.push_back(std::move(r));
  endInsertRows();
}
