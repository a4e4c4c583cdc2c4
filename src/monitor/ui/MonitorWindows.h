#pragma once

// The live monitoring window. bZAplikacie true: modal, opened from the
// program; false: the standalone monitoring mode (main windows hidden).
void UkazOnlineSledovanie(bool bZAplikacie);
// Whether a monitoring window is loaded.
bool JeOnlineSledovanieNacitane();
