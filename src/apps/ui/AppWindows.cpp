#include "apps/ui/AppWindows.h"

// The application windows are not built yet: nothing opens.
void UkazDochadzkaKonfiguracia() {}
void UkazInventuraKlucov() {}
void UkazObjednavanieObedov() {}
void UkazOsobnaKontrolaStart() {}
void UkazKontrolaObchodzky() {}
