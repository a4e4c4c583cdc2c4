/*
 * Runs each window as a local object over the main window: exec() returns only when the window is
 * closed, and the window is destroyed with the call. The calls without a filter pass empty texts
 * to those that take one.
 */
#include "link/ui/LinkWindows.h"

#include <QLineEdit>

#include "link/ui/frmAlarmy.h"
#include "link/ui/frmCommDebug.h"
#include "link/ui/frmUdalostiSKlucami.h"
#include "link/ui/frmZurnal.h"
#include "ui/HlavneOkno.h"

void UkazAlarmy() {
  frmAlarmy okno(HlavneOknoAplikacie());
  okno.setWindowState(Qt::WindowMaximized);
  okno.exec();
}

void UkazUdalostiSKlucami() { UkazUdalostiSKlucamiSFiltrom({}, {}); }

void UkazUdalostiSKlucamiSFiltrom(const QString& sietovaAdresa, const QString& identifikatorKluca) {
  frmUdalostiSKlucami okno(HlavneOknoAplikacie());
  // The filters the caller gives apply at the first refresh.
  okno.txtSietovaAdresa()->setText(sietovaAdresa);
  okno.txtIdentifikatorKluca()->setText(identifikatorKluca);
  okno.setWindowState(Qt::WindowMaximized);
  okno.exec();
}

void UkazZurnal() { UkazZurnalZariadenia({}); }

void UkazZurnalZariadenia(const QString& sietovaAdresa) {
  frmZurnal okno(HlavneOknoAplikacie());
  // Set before exec(), which does not return until the window is closed.
  okno.txtSietovaAdresa()->setText(sietovaAdresa);
  okno.exec();
}

void UkazCommDebug() {
  frmCommDebug okno(HlavneOknoAplikacie());
  okno.exec();
}
