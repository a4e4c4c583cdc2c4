/*
 * Builds the paired lists of groups and devices, fills them and reads the selection back. An entry
 * carries nothing but its text, so the device lines that NaplnZariadenia adds must stay in a form
 * from which AdresaZRiadkuZariadenia can get the address.
 */
#include "keys/ui/VyberPriradenia.h"

#include <QGroupBox>
#include <QListWidget>

#include "keys/VlastnostiKluca.h"
#include "ui/Twips.h"

namespace vyber {

QListWidget* ZoznamNaVyber(QWidget* rodic, const char* nazov) {
  auto* zoznam = Prvok<QListWidget>(rodic, nazov);
  zoznam->setSelectionMode(QAbstractItemView::MultiSelection);
  return zoznam;
}

RamyPriradenia VytvorRamyPriradenia(QWidget* okno, const QString& titulSkupiny, const QString& titulZariadenia, int x,
                                    int y, int sirka, int vyska) {
  RamyPriradenia r;
  r.skupiny = Prvok<QGroupBox>(okno, "fraPriradenieDoSkupiny");
  r.skupiny->setTitle(titulSkupiny);
  r.lstSkupiny = ZoznamNaVyber(r.skupiny, "lstSkupiny");
  r.zariadenia = Prvok<QGroupBox>(okno, "fraPriradenieNaZariadenie");
  r.zariadenia->setTitle(titulZariadenia);
  r.lstZariadenia = ZoznamNaVyber(r.zariadenia, "lstZariadenia");
  for (QGroupBox* ram : {r.skupiny, r.zariadenia}) {
    UmiestniVTwipoch(ram, x, y, sirka, vyska);
    ram->hide();
  }
  // The lists are placed relative to their frames, with margins of 120 twips left, right and below
  // and 300 above. A frame of 3000 by 2000 gets a list of 2760 by 1580.
  for (QListWidget* zoznam : {r.lstSkupiny, r.lstZariadenia})
    UmiestniVTwipoch(zoznam, 120, 300, sirka - 240, vyska - 420);
  return r;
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
  // Lines whose address falls outside 0 to 254 are dropped without notice, so the result can be
  // shorter than the selection: 254 is kept, 255 and negative results are not.
  for (const QString& riadok : Vybrane(zoznam))
    if (const int a = AdresaZRiadkuZariadenia(riadok); a >= 0 && a <= 254) adresy.push_back(a);
  return adresy;
}

}  // namespace vyber
