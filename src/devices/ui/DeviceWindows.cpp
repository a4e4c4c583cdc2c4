#include "devices/ui/DeviceWindows.h"

// The device windows are not built yet: nothing opens.
void UkazZoznamZariadeni() {}
