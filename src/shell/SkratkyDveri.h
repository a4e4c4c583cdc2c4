#pragma once

// The door-opening buttons that a Ctrl or Alt shortcut key names, for the
// shared key handler.

#include <QString>
#include <QtGlobal>
#include <vector>

namespace jet {
class Database;
}

struct SkratkaDveri {
  quint8 sietovaAdresa;  // the device whose door the button opens
  QString popis;         // the button's caption; empty when it has none
};

// The rows of `dialkove_otvaranie_dveri` whose `shortcut_keycode` is the key
// code; when there are none, those whose code is that of the upper-case form
// of the character with that code, and then of its lower-case form
// (characters of the Windows-1250 page; only the keys of letters and digits
// stand for their characters), in the order the database returns them. Empty when there are none or the lookup fails. A
// row whose address is not a byte is left out.
std::vector<SkratkaDveri> NajdiSkratkyDveri(jet::Database& db, int kodKlavesy);
