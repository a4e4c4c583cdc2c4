#include "ui/ZobrazStav.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace {

constexpr qint64 kKreslenieMs = 50;

}  // namespace

void ZobrazStav(QLabel* status, const QString& text) {
  if (!status) return;
  status->setText(text);
  status->adjustSize();
  if (QWidget* w = status->window()) w->raise();
  status->repaint();
}

void ZobrazPostup(QProgressBar* bar, int i, int n) {
  if (!bar) return;
  static QElapsedTimer hodiny;
  static qint64 naposledy = 0;
  if (!hodiny.isValid()) hodiny.start();
  const qint64 teraz = hodiny.elapsed();
  // The bar itself is not touched in between: a new value paints it at once.
  if (i > 1 && i < n && teraz - naposledy < kKreslenieMs) return;
  naposledy = teraz;
  if (bar->maximum() != n) bar->setRange(0, n);
  bar->setFormat(QStringLiteral("%v/%m"));
  bar->setValue(i);
  bar->setTextVisible(true);
  bar->window()->repaint();
}
