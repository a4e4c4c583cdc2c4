#include "link/LinkWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

bool gZobrazitAlarmy = false;

// The alarm window and the viewers are not built yet: nothing opens.
void UkazAlarmy() {}
bool JeOknoAlarmovNacitane() { return false; }
void ObnovOknoAlarmov() {}
void UkazUdalostiSKlucami() {}
void UkazZurnal() {}

void ObnovUdalostiSKlucamiAkJeAutomaticka() {
  if (!qApp) return;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() != QLatin1String("frmUdalostiSKlucami")) continue;
    auto* chk = w->findChild<QAbstractButton*>(QStringLiteral("chkAutomatickaAktualizacia"));
    if (chk && chk->isChecked()) QMetaObject::invokeMethod(w, "Form_Load", Qt::DirectConnection);
    return;
  }
}
