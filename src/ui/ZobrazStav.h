#pragma once

#include <QString>

class QLabel;

// Sets a progress label's text and paints it at once, so that it shows while
// the caller keeps working without returning to the message loop.
void ZobrazStav(QLabel* status, const QString& text);
