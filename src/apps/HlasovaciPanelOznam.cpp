#include "apps/HlasovaciPanelOznam.h"

#include <QApplication>
#include <QWidget>

namespace {
QWidget* Panel() {
  if (!qApp) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmHlasovaciSystem")) return w;
  return nullptr;
}
}  // namespace

bool JeHlasovaciSystemNacitany() { return Panel() != nullptr; }

void ObnovHlasovaciPanel() {
  if (QWidget* w = Panel()) QMetaObject::invokeMethod(w, "VypisStavHlasovaciehoSystemu", Qt::DirectConnection);
}
