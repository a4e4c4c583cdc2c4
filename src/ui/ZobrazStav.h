#pragma once

#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

// Sets a progress label's text and paints it at once, so that it shows while
// the caller keeps working without returning to the message loop.
void ZobrazStav(QLabel* status, const QString& text);

// Sets a progress bar to step `i` of `n` (its text the count, "i/n") and
// paints the bar's whole window, with whatever else changed in it meanwhile,
// at the first and the last step and otherwise at most every 50 ms: a loop of
// thousands of steps that does not return to the message loop shows its
// progress without spending its time on painting.
void ZobrazPostup(QProgressBar* bar, int i, int n);

// Sets a progress bar to `hotovo` of `spolu` steps and paints it at once; the
// bar is hidden while the count is not known (`spolu` 0).
void ZobrazPriebeh(QProgressBar* bar, int hotovo, int spolu);

// The progress bar `prgPriebeh` of a window of long work, hidden until a
// count comes; the caller places it.
QProgressBar* VytvorPriebeh(QWidget* okno);
