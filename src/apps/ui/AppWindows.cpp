#include "apps/ui/AppWindows.h"

// The application windows are not built yet: nothing opens.
void UkazVyhodnotenieDlhodobehoHlasovania() {}
void UkazHlasovaciSystem() {}
