#include "intercom/ui/IntercomWindows.h"

// The intercom windows are not built yet: nothing opens.
void UkazZoznamTelefonov(int) {}
void UkazGSMOtvaranieDveri() {}
