#include "shell/ShellWindows.h"

// The functions window, the settings window and the database chooser are not
// built yet: nothing opens (the chooser opens no database).
void UkazFunkcie() {}
void UkazNastavenia() {}
void UkazVolbuDatabazy() {}
