#pragma once

#include <QWidget>

// The window of this name (its object name, e.g. "frmOnlineSledovanie") that
// is loaded now, or nullptr. Subsystems reach each other's open windows this
// way without depending on their classes.
QWidget* NacitaneOkno(QLatin1String nazov);
