#pragma once

#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

// Sets a progress label's text and paints it at once, so that it shows while
// the caller keeps working without returning to the message loop.
void ZobrazStav(QLabel* status, const QString& text);

// Sets a progress bar to `hotovo` of `spolu` steps and paints it at once; the
// bar is hidden while the count is not known (`spolu` 0).
void ZobrazPriebeh(QProgressBar* bar, int hotovo, int spolu);

// The progress bar `prgPriebeh` of a window of long work, hidden until a
// count comes; the caller places it.
QProgressBar* VytvorPriebeh(QWidget* okno);
