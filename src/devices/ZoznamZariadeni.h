#pragma once

// Rules of the device list: the address of a new device, the number of keys a
// device should hold, its type, and deleting a device with everything keyed to
// its address.

#include <QString>
#include <optional>

#include "platform/jet/Jet.h"

// At most this many devices exist (addresses 0..254) and are listed.
inline constexpr int kNajviacZariadeni = 255;

// The operator's answer to the new-device address prompt.
struct NovaSietovaAdresa {
  enum class Vysledok { Prazdna, Nekorektna, Existuje, Volna } vysledok = Vysledok::Prazdna;
  int adresa = -1;
  QString umiestnenie;  // Existuje: the location of the device at that address
  // The message for Nekorektna and Existuje (translated), empty otherwise.
  QString Sprava() const;
};

// The answer must be a number (in the user's number format), rounded to the
// nearest whole number with halves to the even neighbour, within 0..254, and
// no device may have it already.
NovaSietovaAdresa OverNovuSietovuAdresu(const QString& odpoved);

// The number of distinct keys assigned to the device, directly or through
// its owner groups; a key assigned both ways counts once.
int PocetKlucovNaZariadeni(int sietovaAdresa);

// The stored type code of a device; 0 without a row.
int TypZariadenia(int sietovaAdresa);

// The stored location of a device, trimmed; empty without a row.
QString UmiestnenieZariadenia(int sietovaAdresa);

// The question asked before a device is deleted.
QString OtazkaVymazaniaZariadenia(int sietovaAdresa, const QString& umiestnenie);

// Deletes the device and every row keyed to its address (parameters, names
// of its event codes, both mirrors, group and direct key assignments, remote
// opening buttons and the rules that open its door, phone codes, GSM callers,
// patrol stops, monitoring definitions, alarms) and writes a journal line, all
// in one transaction, so that a device added later at the address inherits
// nothing of it (nor the polling's pointer on the disk, forgotten once the
// rows are gone). The key events and the journal keep their history, and the
// voice prompts their devices: a prompt left without any would play at every
// device. Returns the failure that rolled everything back (number 0: done).
jet::Error VymazZariadenie(int sietovaAdresa);
