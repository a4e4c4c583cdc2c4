#pragma once

// A stall of the polling's storing: the database refuses the record (a full
// disk, a failing file) or the INI file refuses the record pointer and the
// last reply. The polling goes on trying at every pass; this keeps the stall
// visible while it lasts instead of letting the log silently stop growing:
// - when it begins, a journal line with the cause (when the database takes
//   it) and an alarm (its row when the database takes it, otherwise the
//   siren, which sounds until the stall ends);
// - while it lasts, UkladanieUdalostiZlyhava() for the main window's label;
// - when every write works again, a journal line of the recovery (with the
//   beginning, when that line could not be written then), the alarm ends and
//   the siren stops.

#include <QString>

enum class DruhPoruchyUkladania {
  Databaza,    // storing the record in the log
  Ini,         // the INI file: record pointer, last reply
  LogNaDisku,  // flushing the log to the disk: a record stored meanwhile is
               // not safe yet, so only a flush that holds ends this one
};

// A write of this kind failed; `popis` is the cause in the failing layer's
// own words.
void HlasPoruchuUkladania(DruhPoruchyUkladania druh, const QString& popis);
// A write of this kind succeeded.
void HlasUspesneUkladanie(DruhPoruchyUkladania druh);

// Records are not being stored (or their pointers not kept) right now.
bool UkladanieUdalostiZlyhava();
// The cause of the current stall, empty when there is none.
QString PopisPoruchyUkladania();

// Forgets a stall without any line or alarm (a new database, tests).
void VynulujPoruchuUkladania();
