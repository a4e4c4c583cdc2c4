#include "apps/OsobnaKontrolaOznam.h"

#include <QApplication>
#include <QWidget>

namespace {
QWidget* Kiosk() {
  if (!qApp) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmOsobnaKontrolaUzivatel")) return w;
  return nullptr;
}
}  // namespace

bool JeOsobnaKontrolaUzivatelNacitana() { return Kiosk() != nullptr; }

void OznamPrilozenieKlucaOsobnejKontrole(qint32 sietovaAdresa, const QString& identifikatorKluca) {
  if (QWidget* w = Kiosk())
    QMetaObject::invokeMethod(w, "BoloPrilozenieKluca", Qt::DirectConnection, Q_ARG(qint32, sietovaAdresa),
                              Q_ARG(QString, identifikatorKluca));
}
