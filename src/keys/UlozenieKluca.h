#pragma once

// Saving a key from the key properties window: the checks of what was
// entered, in a fixed order with their messages, then the key record, its
// group memberships and its direct device rows in one transaction.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What the window holds when OK is pressed (texts as typed).
struct UdajeKluca {
  bool novy = true;  // the identifier box is editable: a new key is added
  QString identifikator, meno, poradoveCislo, cisloBytu, poschodie, poznamka;
  bool alarm = false, nezahrnutDoDochadzky = false, navsteva = false, nezaznamenatUdalosti = false,
       pravoNaHlasovanie = false;
  bool rozhodovaciModul = false;
  int volbaRozhodovaciehoModulu = -1;  // -1 none chosen, 0 "Áno", 1 "Nie"
  QString fotka;                       // the photo record of the photo area; empty: no photo
  enum class Priradenie { DoSkupiny, NaZariadenie } priradenie = Priradenie::DoSkupiny;
  QStringList skupiny;  // ticked groups, in list order
  struct Zariadenie {
    QString text;  // the list row: "address-location"
    int kodZon = 0;
  };
  std::vector<Zariadenie> zariadenia;  // ticked devices, in list order, with their zone codes
};

// The control a failed check sends the user back to.
enum class PoleKluca { Identifikator, PoradoveCislo, RozhodovaciModul };

// Checks and, when everything passes, writes the key; true when it was saved,
// with the stored identifier (lower case, no blanks) in `ulozenyIdentifikator`.
// `presunFokus` is called with the offending control before its message is
// shown (after it for the identifier's own messages). A look-up of a check
// that fails stops the save with the database's error, the focus where that
// check puts it. A failed transaction is rolled back and reported. A save tells the key list to redraw itself on the
// key and raises gZmenaPriradeniaKlucov.
bool UlozKluc(const UdajeKluca& udaje, const std::function<void(PoleKluca)>& presunFokus,
              QString* ulozenyIdentifikator = nullptr);
