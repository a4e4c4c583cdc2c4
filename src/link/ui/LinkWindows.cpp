#include "link/ui/LinkWindows.h"

// The alarm window and the viewers are not built yet: nothing opens.
void UkazAlarmy() {}
void UkazUdalostiSKlucami() {}
void UkazZurnal() {}
