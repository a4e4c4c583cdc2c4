#include "keys/ui/KeyWindows.h"

// The key windows are not built yet: nothing opens.
void UkazZoznamKlucov() {}
void UkazZoznamSkupinMajitelov() {}
