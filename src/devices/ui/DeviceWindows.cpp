#include "devices/ui/DeviceWindows.h"

// The update window, the offline communication and the export are not built
// yet: nothing opens.
void UkazAktualizaciuDBKlucovZariadeni() {}
bool AktualizovatZamok(quint8) { return false; }
void ExportujZoznamZariadeni() {}
