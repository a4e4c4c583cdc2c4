#pragma once

// A grid model of a query whose column titles are the window's own texts
// rather than the query's field names.

#include <QStringList>

#include "ui/ModelZaznamov.h"

class ModelSTitulkami : public ModelZaznamov {
  Q_OBJECT

 public:
  using ModelZaznamov::ModelZaznamov;

  void NastavTitulky(const QStringList& titulky);
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  QStringList titulky_;
};
