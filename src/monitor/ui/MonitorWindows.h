#pragma once

// What the other subsystems open and ask of the monitoring subsystem.

#include <functional>

// The live monitoring window. bZAplikacie true: modal, opened from the
// program; false: the standalone monitoring mode (main windows hidden).
void UkazOnlineSledovanie(bool bZAplikacie);
// Whether a monitoring window is loaded.
bool JeOnlineSledovanieNacitane();
// Whether a loaded monitoring window runs as the standalone monitoring
// station (shown with UkazOnlineSledovanie(false)). The window tells it by its
// Boolean property "bZAplikacie"; one that does not is taken as standalone.
bool JeOnlineSledovanieSamostatne();

// The presence list, modal; the zone-definition button only when asked.
void UkazPritomnost(bool bDefiniciaZon);

// What the monitoring window needs of the main window, which lives above
// it; the shell fills these in at start-up. An empty member does nothing.
struct SluzbyHlavnehoOkna {
  // The About window.
  std::function<void()> oAplikacii;
  // The main window's closing question for this close (0: the close box,
  // 1: the program); true when the program must go on.
  std::function<bool(int unloadMode)> zostat;
  // The program's normal shutdown (journal line, intercom released, database
  // closed); it does not return in the program.
  std::function<void()> ukoncit;
  // The administration windows: false hides the main and background windows,
  // true shows the main window in front and the background as the settings
  // say.
  std::function<void(bool zobrazit)> administracia;
};
// Sets the services; returns the previous ones.
SluzbyHlavnehoOkna NastavSluzbyHlavnehoOkna(SluzbyHlavnehoOkna sluzby);
const SluzbyHlavnehoOkna& SluzbyHlavnehoOknaPreSledovanie();
