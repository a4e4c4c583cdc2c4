#pragma once

// What a device is told about the system time zones: the flags byte of one
// zone and the zone command for each of the eight slots.

#include <QByteArray>
#include <QHash>
#include <QVariantList>
#include <optional>

namespace jet {
class Database;
}

// One row of `casove_zony_systemu`, its fields as stored (Null kept), so that
// the mirror can copy them exactly.
struct SystemovaCasovaZona {
  int poradoveCislo = 0;
  QVariant odSekundy, doSekundy, dvereOtvorene, dniVTyzdni, zakazanyVstup, zakazanyVystup;
};

// The defined system zones by number; nullopt when the read failed.
std::optional<QHash<int, SystemovaCasovaZona>> NacitajSystemoveCasoveZony(jet::Database& db);

// Bit 0 door open, bit 1 normal locking (exactly one of them), bit 2 entry
// forbidden, bit 3 exit forbidden, bits 4-7 the day set (0 every day,
// 1 Monday-Friday, 2 Saturday-Sunday).
int PriznakyCasovejZony(const SystemovaCasovaZona& zona);

// The command of zone 1-8 for a device with this zone mask: the zone's data
// when the mask enables it and it is defined, all zeros otherwise.
QByteArray PrikazCasovejZonyPreZariadenie(int zona, int maskaZariadenia, const QHash<int, SystemovaCasovaZona>& zony);
