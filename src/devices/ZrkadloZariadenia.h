#pragma once

// What the programming of a device (online or offline) writes besides the
// commands: the update mark `treba_aktualizovat` set before the keys are
// erased and cleared when the run succeeded, the mirror of what the device
// now holds (keys with their codes, the zones enabled on it as defined), and
// the checks of the keys before anything is erased. Failures are shown as
// the database reports them (number, line break, description).

#include <QHash>
#include <QString>
#include <optional>

#include "common/ChybaDatabazy.h"
#include "devices/KodCasovychZon.h"
#include "devices/PriznakyCasovejZony.h"
#include "platform/jet/Jet.h"

// Sets the mark of the device in one transaction; the one row of the device
// must change. False after the failure was rolled back and shown.
bool NastavZnackuAktualizacie(jet::Database& db, int sietovaAdresa, bool hodnota);

// A device that refused the time zones (the operator went on past its
// repeated-alarm step) was sent none: its zone mirror then holds one row with
// this number and nothing else, and the update check takes its zones as
// agreeing, whatever its mask and the system zones say.
inline constexpr int kZonyNeboliPoslane = 0;

// What the zone mirror is to say: the zones of the mask as defined, or that
// the device took none.
enum class ZonyVZrkadle { PodlaMasky, NeboliPoslane };

// Rewrites both mirrors of the device in one transaction: its keys as sent,
// and a copy of every system zone its mask enables and that is defined (or
// the one row of a device that took no zones); with `zrusZnacku` the update
// mark is cleared in the same transaction. False after the failure was
// rolled back and shown.
bool ZapisZrkadloZariadenia(jet::Database& db, int sietovaAdresa, int maska,
                            const QHash<int, SystemovaCasovaZona>& zony, const KluceNaZariadeni& kluce,
                            bool zrusZnacku = false, ZonyVZrkadle zonyVZrkadle = ZonyVZrkadle::PodlaMasky);

// What the device is to hold, read once before anything is erased: its zone
// mask, the defined zones and its keys with their codes. nullopt after a
// failed read was shown (access fails closed: no key is sent).
struct ObsahZariadenia {
  int maska = 0;
  QHash<int, SystemovaCasovaZona> zony;
  KluceNaZariadeni kluce;
};
std::optional<ObsahZariadenia> NacitajObsahZariadenia(jet::Database& db, int sietovaAdresa);

// The first key whose identifier fails its check is shown (identifier, line
// break, the reason); false then.
bool SkontrolujKluceZariadenia(const KluceNaZariadeni& kluce);
