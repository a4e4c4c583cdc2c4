#pragma once

class QWidget;

// The program's main window, the parent of the modal windows that every
// subsystem opens; nullptr before it is built and after it is gone.
QWidget* HlavneOknoAplikacie();
// Called by the main window when it is built.
void NastavHlavneOknoAplikacie(QWidget* okno);
