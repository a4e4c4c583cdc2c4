#include "devices/ui/DeviceWindows.h"

// The offline communication with a battery module and the device list
// export are not built yet: nothing opens.
namespace frmOfflineKomunikacia {
bool AktualizovatZamok(quint8) { return false; }
}  // namespace frmOfflineKomunikacia
void ExportujZoznamZariadeni() {}
