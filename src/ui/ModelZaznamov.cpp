#include "ui/ModelZaznamov.h"

#include "common/QueryHelpers.h"
#include "platform/jet/Jet.h"

ModelZaznamov::ModelZaznamov(QObject* parent) : QAbstractTableModel(parent) {}
ModelZaznamov::~ModelZaznamov() = default;

void ModelZaznamov::NastavZaznamy(std::unique_ptr<jet::Recordset> zaznamy) {
  beginResetModel();
  if (zaznamy_) zaznamy_->Close();
  zaznamy_ = std::move(zaznamy);
  riadky_.clear();
  nazvy_.clear();
  if (zaznamy_)
    for (int i = 0; i < zaznamy_->FieldCount(); ++i) nazvy_ << zaznamy_->FieldName(i);
  endResetModel();
  if (canFetchMore({})) fetchMore({});
}

void ModelZaznamov::Zatvor() { NastavZaznamy(nullptr); }

int ModelZaznamov::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(riadky_.size());
}

int ModelZaznamov::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : nazvy_.size(); }

QVariant ModelZaznamov::hodnota(int riadok, int stlpec) const {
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
  return section + 1;
}

bool ModelZaznamov::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && zaznamy_ && !zaznamy_->Eof();
}

void ModelZaznamov::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  std::vector<std::vector<QVariant>> nove;
  const int stlpce = nazvy_.size();
  while (int(nove.size()) < davka_ && !zaznamy_->Eof()) {
    std::vector<QVariant> riadok;
    riadok.reserve(size_t(stlpce));
    for (int i = 0; i < stlpce; ++i) riadok.push_back(zaznamy_->Fields(i));
    nove.push_back(std::move(riadok));
    zaznamy_->MoveNext();
  }
  if (nove.empty()) return;
  const int prvy = rowCount();
  beginInsertRows({}, prvy, prvy + int(nove.size()) - 1);
  for (auto& r : nove) riadky_.push_back(std::move(r));
  endInsertRows();
}
