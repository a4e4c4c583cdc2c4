#pragma once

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
