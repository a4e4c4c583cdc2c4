#pragma once

// What the group properties window reads and saves: the devices to tick with
// the group's time-zone code on each, the devices the group has, the member
// keys (read only here), and the save of the group row with one device row
// per ticked device in one transaction.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "keys/VlastnostiKluca.h"

// Every device in the order the table gives them, "address-location", with
// the group's code on it (0 without a row; every code 0 for a new group).
std::vector<ZariadenieKluca> ZariadeniaPreSkupinu(const QString& nazovSkupiny);

// The addresses of the group's device rows whose device exists.
std::vector<int> AdresyZariadeniSkupiny(const QString& nazovSkupiny);

// One line per member key that is in the register, ordered by owner name and
// serial number: the name, a blank and the number (each when present) without
// blanks around, or the identifier when both are missing.
QStringList ClenoviaSkupiny(const QString& nazovSkupiny);

// What the window holds when OK is pressed.
struct UdajeSkupiny {
  bool nova = true;  // the name box is editable: a new group is added
  QString nazov;     // as typed
  struct Zariadenie {
    QString text;  // the list row: "address-location"
    int kodZon = 0;
  };
  std::vector<Zariadenie> zariadenia;  // ticked devices, in list order, with their zone codes
};

// Checks and writes the group: a new group whose name another group already
// has (letter case ignored) is refused with its message after `fokusNaNazov`
// moved the focus (a look-up that fails stops the save the same way, with the
// database's error); with no device ticked the user is asked whether to go on.
// Then the group row, and one row per ticked device instead of the old ones,
// in one transaction; a failure is rolled back and reported. A save raises
// gZmenaPriradeniaKlucov. True when saved.
bool UlozSkupinu(const UdajeSkupiny& udaje, const std::function<void()>& fokusNaNazov);
