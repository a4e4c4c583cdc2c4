/*
 * Draws a sunken panel and, while the no-photo flag is set, a cross over it; changing the flag
 * requests a repaint.
 */
#include "keys/ui/RamFotky.h"

#include <QPainter>

RamFotky::RamFotky(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

void RamFotky::NastavBezFotky(bool bezFotky) {
  bezFotky_ = bezFotky;
  update();
}

void RamFotky::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  if (!bezFotky_) return;
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  // Excludes the border, so the diagonals stay inside the frame.
  const QRect r = contentsRect();
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
}
