#pragma once

// Device types: their codes, the entries of the type list and what the
// properties window shows for each type.

#include <QString>
#include <optional>
#include <vector>

enum TypZariadeniaKod {
  kTypSietovyZamok = 1,
  kTypObjednavacObedov = 2,
  kTypDochadzkovyModul = 3,
  kTypBateriovyModul = 4,
};

// The entry of the type list: the description, 40 blanks, "-" and the code,
// so that the wide list shows the description and keeps the code out of sight.
QString TextPolozkyTypu(const QString& popis, int typ);
// The type code of an entry (the whole number after its last "-"); nothing
// when the text has none.
std::optional<int> KodTypuZTextu(const QString& text);

// The entries of every row of `cis_typy_zariadeni` in the order the table
// gives them; rows without a description are left out, a failing read gives
// none.
std::vector<QString> PolozkyTypovZariadeni();

// What the properties window shows for a type.
struct ViditelnostTypu {
  QString panel;         // object name of the panel shown; empty: none
  bool menitCasoveZony;  // the zone check list changes its visibility
  bool casoveZony;       // ... to this
  bool boxyKomunikacie;  // polling, alarm and communication boxes
};
ViditelnostTypu ViditelnostPreTyp(int typ);

// The object names of the four type panels, in type order.
const std::vector<QString>& PaneleTypov();
