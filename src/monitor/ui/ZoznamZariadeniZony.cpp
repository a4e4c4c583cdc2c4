/*
 * Fills check lists with one entry per device and reads the ticked ones back as numbers. An entry
 * holds nothing but its text, so AdresaZaznamuZariadenia must be able to find the address in it.
 */
#include "monitor/ui/ZoznamZariadeniZony.h"

#include <QListWidget>

void NaplnZoznamyZariadeni(const std::vector<ZariadenieZony>& zariadenia, std::initializer_list<QListWidget*> zoznamy) {
  for (QListWidget* l : zoznamy) l->clear();
  for (const ZariadenieZony& z : zariadenia) {
    for (QListWidget* l : zoznamy) {
      auto* item = new QListWidgetItem(z.text, l);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
}

std::vector<int> OznaceneAdresy(const QListWidget* zoznam) {
  std::vector<int> out;
  for (int i = 0; i < zoznam->count(); ++i)
    if (zoznam->item(i)->checkState() == Qt::Checked)
      out.push_back(AdresaZaznamuZariadenia(zoznam->item(i)->text()).toInt());
  return out;
}
