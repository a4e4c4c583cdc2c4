#include "shell/ShellWindows.h"

// The settings window is not built yet: nothing opens.
void UkazNastavenia() {}
