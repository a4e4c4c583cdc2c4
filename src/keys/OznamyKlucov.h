#pragma once

// What the key subsystem's rules tell the windows: a window that shows keys
// connects to these when it is built (pointer-to-member connect).

#include <QObject>
#include <QString>

class OznamyKlucov : public QObject {
  Q_OBJECT

 signals:
  // Keys were saved, imported or read back: the key list is redrawn with the
  // key of this identifier selected (none when it is empty).
  void zoznamKlucovZmeneny(const QString& identifikatorKluca);
};

// The program's one notifier of the key subsystem.
OznamyKlucov& OznamyKlucovSystemu();
