#include "link/ui/LinkWindows.h"

// The alarm window, the viewers and the bus monitor are not built yet:
// nothing opens.
void UkazAlarmy() {}
void UkazUdalostiSKlucami() {}
void UkazZurnal() {}
void UkazCommDebug() {}
void UkazUdalostiSKlucami(const QString&) {}
void UkazZurnal(const QString&) {}
void UkazUdalostiSKlucami(const QString&, const QString&) {}
