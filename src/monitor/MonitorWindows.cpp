#include "monitor/MonitorWindows.h"

#include "shell/LoadedWindows.h"

// The monitoring window is not built yet: nothing opens.
void UkazOnlineSledovanie(bool) {}
bool JeOnlineSledovanieNacitane() { return NacitaneOkno(QLatin1String("frmOnlineSledovanie")) != nullptr; }
