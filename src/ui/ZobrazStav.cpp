#include "ui/ZobrazStav.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>

void ZobrazStav(QLabel* status, const QString& text) {
  if (!status) return;
  status->setText(text);
  status->adjustSize();
  if (QWidget* w = status->window()) w->raise();
  status->repaint();
}

void ZobrazPriebeh(QProgressBar* bar, int hotovo, int spolu) {
  if (!bar) return;
  bar->setVisible(spolu > 0);
  if (spolu <= 0) return;
  bar->setRange(0, spolu);
  bar->setValue(std::clamp(hotovo, 0, spolu));
  bar->repaint();
}

QProgressBar* VytvorPriebeh(QWidget* okno) {
  auto* bar = new QProgressBar(okno);
  bar->setObjectName(QStringLiteral("prgPriebeh"));
  bar->setTextVisible(false);
  bar->hide();
  return bar;
}
