#pragma once

// What the import, export and read-back windows share: controls named as
// their designs name them, and the lists of groups and devices in which each
// click toggles one entry.

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QGroupBox;
class QListWidget;

namespace vyber {

// A control of the window, named (and indexed, for a member of a control array).
template <typename T>
T* Prvok(QWidget* rodic, const char* nazov, int index = -1) {
  auto* w = new T(rodic);
  w->setObjectName(QLatin1String(nazov));
  if (index >= 0) w->setProperty("index", index);
  return w;
}

// A list in which every click toggles the entry it hits.
QListWidget* ZoznamNaVyber(QWidget* rodic, const char* nazov);

// The frames of the group list (fraPriradenieDoSkupiny, lstSkupiny) and of
// the device list (fraPriradenieNaZariadenie, lstZariadenia), both at the
// same spot of the window (in twips) and hidden: the chosen option shows one.
struct RamyPriradenia {
  QGroupBox* skupiny;
  QListWidget* lstSkupiny;
  QGroupBox* zariadenia;
  QListWidget* lstZariadenia;
};
RamyPriradenia VytvorRamyPriradenia(QWidget* okno, const QString& titulSkupiny, const QString& titulZariadenia, int x,
                                    int y, int sirka, int vyska);
// Fills it (emptied first) with the owner groups / the devices as
// "address-location", in the order the tables give them.
void NaplnSkupiny(QListWidget* zoznam);
void NaplnZariadenia(QListWidget* zoznam);
// The selected entries, top down.
QStringList Vybrane(const QListWidget* zoznam);
// The addresses of the selected device entries, top down.
std::vector<int> VybraneAdresy(const QListWidget* zoznam);

}  // namespace vyber
