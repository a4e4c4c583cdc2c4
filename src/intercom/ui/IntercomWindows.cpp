#include "intercom/ui/IntercomWindows.h"

// The intercom windows are not built yet: nothing opens, and the module
// counts as initialised.
void UkazZoznamTelefonov(int) {}
void UkazGSMOtvaranieDveri() {}
bool InicializujDDS() { return true; }
void UkazTypDDS() {}
