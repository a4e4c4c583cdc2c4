#pragma once

// The monitoring zones: rectangles of the monitoring window's canvas, each
// watching a set of (device, direction) pairs. The layout is stored whole in
// online_sledovanie_udalosti_zony (one row a zone, in screen pixels) and
// online_sledovanie_udalosti_definicie (one row a watched pair); while the
// window is open a zone carries its pairs as its definition string: items of
// a direction digit (1 entry, 2 exit), the decimal address and a comma.

#include <QRect>
#include <QString>
#include <vector>

#include "platform/jet/Jet.h"

// One (direction, address) item of a definition string; the address as its
// text (trimmed), not yet read as a number.
struct PolozkaDefinicie {
  int smer = 0;  // the direction digit's value (its character minus '0')
  QString adresa;
  bool operator==(const PolozkaDefinicie&) const = default;
};

// The items of a definition string. The parse stops at the first empty item
// and at the first item of one character; an item's first character is the
// direction, the rest (trimmed) the address.
std::vector<PolozkaDefinicie> RozlozDefiniciuZony(const QString& definicia);

// The definition string of the marked devices: every entry first, then every
// exit, each group in the order given.
QString ZlozDefiniciuZony(const std::vector<int>& vstupy, const std::vector<int>& vystupy);

// A zone as stored.
struct ZonaSledovania {
  int id = 0;
  QString oznacenie;  // "Nedefinovaná zóna" when the stored name is Null
  QRect rect;         // pixels of the canvas
  QString definicia;
};

// Every stored zone in the table's own order, each with the definition
// string of its rows in the order the query returns them (a row with a Null
// value adds nothing). A failed read leaves what was read.
std::vector<ZonaSledovania> NacitajZonySledovania(jet::Database& db);

// Stores the layout in place of the old one, in one transaction: the zones
// get the ids 1..n in the order given (their own ids are ignored). False
// (with *chyba) when anything fails; the stored layout is then unchanged.
bool UlozZonySledovania(jet::Database& db, const std::vector<ZonaSledovania>& zony, jet::Error* chyba = nullptr);

// A zone placed on a canvas of this inner size: moved left or up until its
// right or bottom edge meets the canvas's edge, then no further than 0, so
// a zone larger than the canvas starts at 0 and overflows right or down.
QRect UmiestniZonuNaPlochu(QRect zona, const QSize& plocha);

// A position or size (pixels) snapped to the editor's grid of 10 pixels:
// toward zero.
int ZarovnajNaMriezku(int pixely);

// The ids of the zones that watch the event code `smer` at the device
// `adresa`, from the stored definitions.
std::vector<int> ZonyPreUdalost(jet::Database& db, int smer, int adresa);
