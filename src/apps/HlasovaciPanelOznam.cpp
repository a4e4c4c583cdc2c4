/*
 * Finds the voting panel by object name at each call and runs its method by name, synchronously,
 * before returning.
 */
#include "apps/HlasovaciPanelOznam.h"

#include "shell/LoadedWindows.h"

namespace {
QWidget* Panel() { return NacitaneOkno(QLatin1String("frmHlasovaciSystem")); }
}  // namespace

bool JeHlasovaciSystemNacitany() { return Panel() != nullptr; }

void ObnovHlasovaciPanel() {
  if (QWidget* w = Panel()) QMetaObject::invokeMethod(w, "VypisStavHlasovaciehoSystemu", Qt::DirectConnection);
}
