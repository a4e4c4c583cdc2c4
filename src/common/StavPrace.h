#pragma once

// How long work below the windows (opening, creating, compacting the
// database) tells what it is doing: the caller passes a function that shows
// the text, e.g. on the splash window's status line; an empty one shows nothing.

#include <QString>
#include <functional>

using StavPrace = std::function<void(const QString& text)>;

inline void OznamStav(const StavPrace& stav, const QString& text) {
  if (stav) stav(text);
}

// How far counted work has got: `hotovo` of `spolu` steps, for a progress
// bar; `spolu` 0 while the step at work is not counted.
using PriebehPrace = std::function<void(int hotovo, int spolu)>;

inline void OznamPriebeh(const PriebehPrace& priebeh, int hotovo, int spolu) {
  if (priebeh) priebeh(hotovo, spolu);
}
