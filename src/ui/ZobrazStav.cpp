#include "ui/ZobrazStav.h"

#include <QLabel>
#include <QWidget>

void ZobrazStav(QLabel* status, const QString& text) {
  if (!status) return;
  status->setText(text);
  status->adjustSize();
  if (QWidget* w = status->window()) w->raise();
  status->repaint();
}
