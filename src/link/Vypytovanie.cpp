#include "link/Vypytovanie.h"

bool gPrvyCyklusVypytovania = false;
bool gNacitavanieStarychZaznamov = false;

// The polling is not built yet: a step does nothing.
void KrokVypytovania() {}
