/*
 * Lays the given titles over the column headers; a section without a title falls back to
 * ModelZaznamov.
 */
#include "link/ui/ModelSTitulkami.h"

void ModelSTitulkami::NastavTitulky(const QStringList& titulky) {
  titulky_ = titulky;
  // Without columns the last section would be -1, so nothing is announced.
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant ModelSTitulkami::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titulky_.size())
    return titulky_[section];
  return ModelZaznamov::headerData(section, orientation, role);
}
