/*
 * Draws a photo's frame, with a diagonal cross while there is no photo, and holds two helpers: one
 * turns a photo's bytes into a pixmap, the other works out the size that a picture takes in a
 * given area.
 */
#include "ui/RamFotky.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "common/FotkaMajitela.h"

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
  const QRect r = contentsRect();
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
}

QSize VelkostFotkyVPloche(const QSize& obrazok, const QSize& plocha) {
  if (obrazok.width() <= 0 || obrazok.height() <= 0) return {};
  // A 400 x 300 picture in a 200 x 200 area has the ratios 0.5 and 0.67; the smaller one gives 200
  // x 150.
  const double s = std::min(static_cast<double>(plocha.width()) / obrazok.width(),
                            static_cast<double>(plocha.height()) / obrazok.height());
  return {static_cast<int>(std::lround(obrazok.width() * s)), static_cast<int>(std::lround(obrazok.height() * s))};
}

QPixmap ObrazokFotky(const FotkaMajitela& fotka, QString* chyba) {
  QBuffer buffer;
  buffer.setData(fotka.data);
  QImageReader citac(&buffer);
  QImage obrazok = citac.read();
  if (obrazok.isNull() && !fotka.pripona.isEmpty()) {
    // The first reader opened the buffer and may have read from it; closing it lets the second one
    // open it again and start at the first byte.
    buffer.close();
    QImageReader podlaPripony(&buffer, fotka.pripona.toLatin1());
    obrazok = podlaPripony.read();
  }
  if (obrazok.isNull() && chyba) *chyba = citac.errorString();
  return QPixmap::fromImage(obrazok);
}
