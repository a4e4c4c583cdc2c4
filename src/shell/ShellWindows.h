#pragma once

// Windows of the shell that are opened modally from the main window or at
// start-up.

void UkazNastavenia();  // the settings window (shell/frmNastavenia)
// The database chooser (shell/frmVolbaDatabazy); when it closes,
// gGlobalnaDatabaza is the database it opened, or empty.
void UkazVolbuDatabazy();
