#include "monitor/MonitorWindows.h"

// The monitoring window is not built yet: nothing opens.
void UkazOnlineSledovanie(bool) {}
bool JeOnlineSledovanieNacitane() { return false; }
