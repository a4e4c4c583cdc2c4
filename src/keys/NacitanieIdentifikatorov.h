#pragma once

// The read-back of key identifiers from one device on the bus, to rebuild a
// lost register: the device says how many it holds ("M?"), each is read by
// its position ("K000?" / "K0000?"), then every valid one is added as a key
// when missing and joined to the chosen groups or devices, all in one
// transaction. Nothing is written unless the whole reading succeeded.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "common/StavPrace.h"

namespace jet {
class Database;
}

// The most identifiers a device may report; a larger count is no device's.
inline constexpr int kMaxIdentifikatorovZariadenia = 10000;

struct PocetIdentifikatorov {
  int pocet = 0;     // identifiers held
  int kapacita = 0;  // identifiers the device can hold
};
// A reply to "M?" that can be used: "M=" and ",", the count within
// 0..kapacita and within kMaxIdentifikatorovZariadenia.
std::optional<PocetIdentifikatorov> PlatnyPocetIdentifikatorov(const QByteArray& odpoved);

// What the configuration window chose. Only the list of the chosen option is
// passed on; the other one stays empty.
struct PoziadavkaNacitania {
  int zdrojovaAdresa = 0;
  QStringList skupiny;
  std::vector<int> adresy;
};

struct PriebehNacitania {
  StavPrace stav;                   // the progress line
  PriebehPrace postup;              // identifier i of n is being read, then written
  std::function<bool()> prerusene;  // a stop was asked for (looked at after each reply)
};

struct VysledokNacitania {
  bool ulozene = false;        // read and committed
  QStringList identifikatory;  // as the device sent them, in its order
  int novych = 0;              // keys added to the register
  int odmietnutych = 0;        // not 16 hexadecimal digits with a right check byte: skipped
};

// The whole read-back on the bus port, with the polling paused throughout.
// A wrong or missing reply asks whether to try again (No ends it, nothing
// written); the first database failure rolls everything back and is shown.
// After a commit the key list is told to redraw itself, gZmenaPriradeniaKlucov
// is raised, and skipped identifiers are reported.
VysledokNacitania NacitanieIdentifikatorovZoZariadeni(const PoziadavkaNacitania& poziadavka,
                                                      const PriebehNacitania& priebeh = {});

// The writing part: every valid identifier (lower case) added to the register
// when missing and joined to the chosen groups or devices it lacks, in one
// transaction, each look-up by an index. Nothing (after the rollback and its
// box) when a database step failed.
struct ZapisIdentifikatorov {
  int novych = 0;
  int odmietnutych = 0;
};
std::optional<ZapisIdentifikatorov> ZapisNacitaneIdentifikatory(jet::Database& db, const QStringList& identifikatory,
                                                                const PoziadavkaNacitania& poziadavka,
                                                                const PriebehNacitania& priebeh = {});
