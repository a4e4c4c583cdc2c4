#pragma once

// The voice-prompt list and the properties of one prompt: the list's query
// and marking, the deletion of marked prompts, and the checks and the save of
// the properties dialog.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "platform/jet/Jet.h"

// The list's query: plays, limit, start, end, file, key, owner ("name
// serial", a single blank for a key missing from the register) and id,
// ordered by owner name and serial (prompts of unregistered keys first);
// with `lenKluc`, only the prompts of the key given as the one parameter
// (letter case not regarded).
QString DotazHlasovychVyziev(bool lenKluc);

// A prompt that can no longer play: exhausted (limit above 0 and the plays at
// or above it) or expired (an end that `teraz` has passed). A prompt not yet
// valid is not marked.
bool VyzvaJeNeplatna(const QVariant& pocet, const QVariant& limit, const QVariant& koniec, const QDateTime& teraz);

// Deletes the prompts and their device rows in one transaction; the error
// after a rollback.
std::optional<jet::Error> VymazHlasoveVyzvy(jet::Database& db, const std::vector<int>& idVyziev);

// The fields of the properties dialog as typed.
struct UdajeHlasovejVyzvy {
  QString kluc, subor, od, do_, limit;
  std::vector<int> zariadenia;  // the marked devices' addresses, none for all
};

// A stored prompt as the dialog shows it: dates in the general date format,
// a limit of 0 as an empty box. Nothing when the prompt is missing.
std::optional<UdajeHlasovejVyzvy> CitajHlasovuVyzvu(jet::Database& db, int id);

// The checks after the key's: the first failing one, with the box that gets
// the focus and its message (translated); nothing when all pass.
struct ChybaUdajov {
  enum class Pole { Subor, Od, Do, Limit } pole;
  QString sprava;
};
std::optional<ChybaUdajov> SkontrolujHlasovuVyzvu(const UdajeHlasovejVyzvy& udaje);

// Saves the prompt in one transaction: a new one (`id` 0) through
// NastavHlasovuVyzvu, an existing one by rewriting its row with the play
// count back at 0; then its device rows. On success the prompt's id; on a
// failure everything is rolled back, the error returned, and the id of a new
// prompt is not kept (the row it named is gone).
struct VysledokUlozenia {
  int id = 0;
  std::optional<jet::Error> chyba;
};
VysledokUlozenia UlozHlasovuVyzvu(jet::Database& db, int id, const UdajeHlasovejVyzvy& udaje);
