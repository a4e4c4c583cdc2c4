/*
 * Looks the kiosk up by its object name at each call and invokes its method by name, so this code
 * needs no kiosk type.
 */
#include "apps/OsobnaKontrolaOznam.h"

#include "shell/LoadedWindows.h"

namespace {
QWidget* Kiosk() { return NacitaneOkno(QLatin1String("frmOsobnaKontrolaUzivatel")); }
}  // namespace

bool JeOsobnaKontrolaUzivatelNacitana() { return Kiosk() != nullptr; }

void OznamPrilozenieKlucaOsobnejKontrole(qint32 sietovaAdresa, const QString& identifikatorKluca) {
  // The direct connection runs the kiosk's method before this call returns.
  if (QWidget* w = Kiosk())
    QMetaObject::invokeMethod(w, "BoloPrilozenieKluca", Qt::DirectConnection, Q_ARG(qint32, sietovaAdresa),
                              Q_ARG(QString, identifikatorKluca));
}
