#pragma once

// What the key properties window reads and fills: one key with its groups and
// direct devices, the lists to tick, the generators of a keypad-code
// identifier and of the next serial number for an owner name, and the state of
// the key's voice prompt.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A key as the window shows it (texts as stored, blanks at both ends removed).
struct KlucVOkne {
  bool najdeny = false;  // the register has a row of this identifier
  QString meno, poradoveCislo, cisloBytu, poschodie, poznamka;
  bool alarm = false, nezahrnutDoDochadzky = false, navsteva = false, nezaznamenatUdalosti = false,
       pravoNaHlasovanie = false;
  int rozhodovaciModul = 0;  // 0 none, 1 "Áno", 2 "Nie"
  QString fotka;             // the stored photo record
  QStringList skupiny;       // names of its memberships, as stored
  std::vector<int> adresy;   // addresses of its direct device rows
};
KlucVOkne NacitajKluc(const QString& identifikator);

// One device of the list to tick: "address-location" and the key's time-zone
// code on it (0 without a direct row).
struct ZariadenieKluca {
  int adresa = 0;
  QString text;
  int kodZon = 0;
};
// Every device in the order the table gives them, with the code of the key
// `identifikator` (empty for a new key: every code 0).
std::vector<ZariadenieKluca> ZariadeniaPreKluc(const QString& identifikator);
// The address at the head of a device row's text (the number before the
// first "-"); -1 when there is none.
int AdresaZRiadkuZariadenia(const QString& text);

// The names of all owner groups, in the order the table gives them.
QStringList SkupinyMajitelov();

// The defined size of a text field of zoznam_klucov (0 for a memo field or
// when it cannot be read).
int DlzkaPolaKluca(const QString& pole);

// The distinct owner names of ordinary keys, for the pick-from-list dialog.
QString DotazMienMajitelov();

// The next serial number for the owner name (blanks at both ends removed):
// empty for an empty name or a name without keys, one more than the highest
// number of its keys, or "2" when none of them has a number.
QString DalsiePoradoveCislo(const QString& meno);

// Asks for the keypad's address (0-255, offered: the one used last, kept in
// [MAIN] POSL_ADRESA_KLAVESNICE) and the code (0-65535), each asked again with
// an explanation while the answer is no whole decimal number in its range,
// and returns the keypad-code identifier; nothing when a question is left
// empty or cancelled (an accepted address is remembered even then).
std::optional<QString> GenerujKodPreKlavesnicu();

// Number of voice prompts of the identifier in the box (blanks at both ends
// removed); 0 unless it is a valid identifier.
int PocetHlasovychVyziev(const QString& textIdentifikatora);
