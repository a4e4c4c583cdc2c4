#include "shell/ShellWindows.h"

// The settings window and the database chooser are not built yet: nothing
// opens (the chooser opens no database).
void UkazNastavenia() {}
void UkazVolbuDatabazy() {}
