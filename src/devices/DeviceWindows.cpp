#include "devices/DeviceWindows.h"

// The device windows and the update check are not built yet: nothing opens,
// and no device is reported as needing an update.
void UkazZoznamZariadeni() {}
void UkazAktualizaciuDBKlucovZariadeni() {}
bool ZistiCiTrebaAktualizovatKluceNaNiektorychZariadeniach(bool) { return false; }
