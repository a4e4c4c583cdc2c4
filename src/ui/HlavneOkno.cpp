/*
 * Keeps the main window in a QPointer, which reads null once that window is destroyed.
 */
#include "ui/HlavneOkno.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& Okno() {
  static QPointer<QWidget> okno;
  return okno;
}
}  // namespace

QWidget* HlavneOknoAplikacie() { return Okno(); }
void NastavHlavneOknoAplikacie(QWidget* okno) { Okno() = okno; }
