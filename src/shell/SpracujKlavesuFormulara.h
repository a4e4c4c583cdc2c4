#pragma once

// The shared key handler: the program-wide shortcut keys of every window that
// passes its key presses on (see KlavesaFormulara.h).

#include <QtGlobal>
#include <functional>

// One key press (key code and shift state, see KodKlavesy.h):
// - Ctrl+Q shows the SQL console and Ctrl+D the bus monitor, each modally,
//   unless the administration is locked (below);
// - F2 alone shows the functions window modally, unless the functions window
//   or a monitoring window is loaded;
// - Ctrl alone or Alt alone with any key, also after the console or the bus
//   monitor has closed: a keypad digit becomes the digit of the main keyboard
//   (in kodKlavesy too), then each door-opening button whose shortcut the key
//   is asks whether to open its door: Yes opens it for a moment and goes on,
//   No goes on, Cancel stops.
// A failing lookup asks nothing. The key press itself is not consumed.
// While the personal-check kiosk is loaded the handler does nothing at all:
// no console, bus monitor or functions window, no door.
void SpracujKlavesuFormulara(int& kodKlavesy, int& shift);

// The administration stays behind the monitoring station's password: while
// the standalone monitoring window or the personal-check kiosk is loaded, the
// SQL console and the bus monitor do not open.
bool JeAdministraciaZamknuta();

// What the handler opens. An empty member opens the program's own window;
// tests put recorders in place of windows that are not built yet.
struct CieleKlavesyFormulara {
  std::function<void()> sqlKonzola;
  std::function<void()> monitorZbernice;
  std::function<void()> funkcie;
  std::function<bool(quint8 sietovaAdresa, qint32 minuty, bool bezHlasenia)> otvoritDvere;
};
// Sets the targets; returns the previous ones.
CieleKlavesyFormulara NastavCieleKlavesyFormulara(CieleKlavesyFormulara ciele);
