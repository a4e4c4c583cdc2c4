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
