/*
 * Searches the program's top-level widgets, hidden ones included, for an object name.
 */
#include "ui/LoadedWindows.h"

#include <QApplication>

QWidget* NacitaneOkno(QLatin1String nazov) {
  if (!qApp) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == nazov) return w;
  return nullptr;
}
