#pragma once

// Window layouts are drawn in twips; at 96 dots per inch 15 twips are one pixel.

#include <QRect>
#include <QWidget>

constexpr int TwipsNaPixely(double twips) { return static_cast<int>(twips / 15.0 + 0.5); }
constexpr double PixelyNaTwipy(int pixely) { return pixely * 15.0; }

// Places a control by its design position and size in twips.
inline void UmiestniVTwipoch(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(TwipsNaPixely(left), TwipsNaPixely(top), TwipsNaPixely(width), TwipsNaPixely(height));
}
