#pragma once

// Which devices must be reprogrammed: a device needs an update when its
// update mark `treba_aktualizovat` is set, or when what it should hold (the
// zones enabled on it as currently defined, the keys assigned to it with
// their effective codes) differs from the mirror of what was last programmed
// into it. A device recorded as having taken no zones (ZrkadloZariadenia.h)
// is compared on its keys only. The check only reads.
//
// It fails towards "needs update": a failed read, or an empty value on one
// side of a comparison and a value on the other, counts as a difference.

#include <QString>
#include <functional>
#include <vector>

#include "common/StavPrace.h"

namespace jet {
class Database;
}

struct ParametreKontrolyAktualizacie {
  bool zbierat = false;                   // examine every device and collect those that differ; else stop at the first
  bool vrataneBateriovychModulov = true;  // with all devices: false leaves out type 4
  int sietovaAdresa = -1;                 // negative: all polled devices; else this one device
};

struct VysledokKontrolyAktualizacie {
  bool trebaAktualizovat = false;
  std::vector<int> adresy;  // devices that need an update, in the order examined
};

// The run. `priebeh` receives the device being compared ("address location"),
// `pocet` how many of the devices were looked at.
VysledokKontrolyAktualizacie SkontrolujPotrebuAktualizacie(jet::Database& db,
                                                           const ParametreKontrolyAktualizacie& parametre,
                                                           const std::function<void(const QString&)>& priebeh = {},
                                                           const PriebehPrace& pocet = {});
// The same on the program's open database (no database: nothing to update).
VysledokKontrolyAktualizacie SkontrolujPotrebuAktualizacie(const ParametreKontrolyAktualizacie& parametre,
                                                           const std::function<void(const QString&)>& priebeh = {},
                                                           const PriebehPrace& pocet = {});

// The devices that can be programmed online (every type but battery modules,
// polled or not), by address: address and location.
struct ZariadenieNaAktualizaciu {
  int sietovaAdresa = 0;
  QString umiestnenie;
};
std::vector<ZariadenieNaAktualizaciu> ZariadeniaNaOnlineAktualizaciu();
