#include "ui/ZobrazStav.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>

namespace {

constexpr qint64 kKreslenieMs = 50;

// Step `i` of `n`, with the count as the bar's text.
void NastavKrok(QProgressBar* bar, int i, int n) {
  if (bar->maximum() != n) bar->setRange(0, n);
  bar->setFormat(QStringLiteral("%v/%m"));
  bar->setValue(std::clamp(i, 0, n));
  bar->setTextVisible(true);
}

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
  NastavKrok(bar, i, n);
  bar->window()->repaint();
}

void ZobrazPriebeh(QProgressBar* bar, int hotovo, int spolu) {
  if (!bar) return;
  bar->setVisible(spolu > 0);
  if (spolu <= 0) return;
  NastavKrok(bar, hotovo, spolu);
  bar->repaint();
}

QProgressBar* VytvorPriebeh(QWidget* okno) {
  auto* bar = new QProgressBar(okno);
  bar->setObjectName(QStringLiteral("prgPriebeh"));
  bar->setTextVisible(false);
  bar->hide();
  return bar;
}
