#include "keys/ui/VyberPriradenia.h"

#include <QListWidget>

#include "keys/VlastnostiKluca.h"

namespace vyber {

QListWidget* ZoznamNaVyber(QWidget* rodic, const char* nazov) {
  auto* zoznam = Prvok<QListWidget>(rodic, nazov);
  zoznam->setSelectionMode(QAbstractItemView::MultiSelection);
  return zoznam;
}

void NaplnSkupiny(QListWidget* zoznam) {
  zoznam->clear();
  zoznam->addItems(SkupinyMajitelov());
}

void NaplnZariadenia(QListWidget* zoznam) {
  zoznam->clear();
  for (const ZariadenieKluca& z : ZariadeniaPreKluc(QString())) zoznam->addItem(z.text);
}

QStringList Vybrane(const QListWidget* zoznam) {
  QStringList vybrane;
  for (int i = 0; i < zoznam->count(); ++i)
    if (zoznam->item(i)->isSelected()) vybrane << zoznam->item(i)->text();
  return vybrane;
}

std::vector<int> VybraneAdresy(const QListWidget* zoznam) {
  std::vector<int> adresy;
  for (const QString& riadok : Vybrane(zoznam))
    if (const int a = AdresaZRiadkuZariadenia(riadok); a >= 0 && a <= 254) adresy.push_back(a);
  return adresy;
}

}  // namespace vyber
