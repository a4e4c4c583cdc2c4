#pragma once

// Voice prompts: a sound file tied to one key, played when the key is
// presented at one of the prompt's devices.

#include <QString>
#include <QVariant>
#include <optional>

#include "platform/jet/Jet.h"

// Creates one voice prompt with its device rows in a transaction of its own
// (nested in the caller's, when one is open) and returns its number, the
// largest stored `id_hlasovej_vyzvy` plus 1, or 0 when nothing was created.
//
// `platnostOd`/`platnostDo`: a date-time, a text that reads as one, or
// anything else for none. `maxPocetPrehravani`: a number, or anything else
// for 0 (unlimited). `zariadenia`: network addresses separated by ",", "" for
// none (the prompt then plays at every device); a piece that is not a whole
// number 0-255 fails the whole prompt. Unless `bezHlasenia`, the outcome is
// shown: the error number, CR LF and description with the critical icon, or
// "Hlasová výzva bola úspešne nastavená". `chyba`, when given, receives the
// error that made the creation fail (number 0 on success), for callers that
// report it themselves.
int NastavHlasovuVyzvu(jet::Database& db, const QString& identifikatorKluca, const QVariant& platnostOd,
                       const QVariant& platnostDo, const QString& subor, const QVariant& maxPocetPrehravani,
                       const QString& zariadenia, bool bezHlasenia, jet::Error* chyba = nullptr);

// The same on the program's open database.
int NastavHlasovuVyzvu(const QString& identifikatorKluca, const QVariant& platnostOd, const QVariant& platnostDo,
                       const QString& subor, const QVariant& maxPocetPrehravani, const QString& zariadenia,
                       bool bezHlasenia, jet::Error* chyba = nullptr);

namespace doors {
// The play limit a value stands for: a number rounded to a whole one (halves
// to the even neighbour), 0 for anything that is not numeric. A number the
// field (a Long) cannot hold gives none and sets `chyba` to the overflow
// error: the save fails rather than store some other limit.
std::optional<qint32> LimitPrehravani(const QVariant& hodnota, jet::Error* chyba);
// The date-time a value stands for, or an invalid one: a date or date-time,
// or a text in the day.month.year form (with an optional time) or the stored
// year-month-day form.
QDateTime DatumCasZHodnoty(const QVariant& hodnota);
}  // namespace doors
