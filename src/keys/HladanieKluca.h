#pragma once

// The answer to "whose key is this": the owner data that the key search window
// shows for a typed or read identifier.

#include <QString>

struct VysledokHladaniaKluca {
  bool najdeny = false;  // the register holds the identifier (the properties button is enabled)
  QString text;          // what the window shows: the owner's lines or the not-found text; empty for no identifier
};

// Looks the identifier (blanks around it removed, letter case ignored) up in
// the key register. A key found gives one line ("label: value", CR LF) for
// each of name, serial number, floor and flat that has a value, or a text
// saying that the key belongs to nobody in particular; a key not found the
// text that it is not in the database. An empty identifier gives nothing.
VysledokHladaniaKluca HladajKluc(const QString& textIdentifikatora);
