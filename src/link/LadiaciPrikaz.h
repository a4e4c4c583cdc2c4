#pragma once

// A payload typed by the operator in the bus monitor and the address it goes
// to; both answers are remembered in the INI file as the next defaults.

#include <QByteArray>
#include <optional>

struct LadiaciPrikaz {
  QByteArray prikaz;  // as typed, blanks included, in the devices' code page
  int sietovaAdresa = 0;
};

// Asks for the payload and the address. Nothing when either is cancelled or
// blank, when the address is not a number (then not remembered) or when it
// rounds to a number outside 0-255 (remembered all the same).
std::optional<LadiaciPrikaz> OpytajLadiaciPrikaz();
