#include "monitor/ui/MonitorWindows.h"

#include "ui/LoadedWindows.h"

// The monitoring window is not built yet: nothing opens.
void UkazOnlineSledovanie(bool) {}
bool JeOnlineSledovanieNacitane() { return NacitaneOkno(QLatin1String("frmOnlineSledovanie")) != nullptr; }
