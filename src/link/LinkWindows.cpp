#include "link/LinkWindows.h"

#include <QAbstractButton>
#include <QWidget>

#include "shell/LoadedWindows.h"

bool gZobrazitAlarmy = false;

// The alarm window and the viewers are not built yet: nothing opens.
void UkazAlarmy() {}
bool JeOknoAlarmovNacitane() { return false; }
void ObnovOknoAlarmov() {}
void UkazUdalostiSKlucami() {}
void UkazZurnal() {}

void ObnovUdalostiSKlucamiAkJeAutomaticka() {
  QWidget* w = NacitaneOkno(QLatin1String("frmUdalostiSKlucami"));
  if (!w) return;
  auto* chk = w->findChild<QAbstractButton*>(QStringLiteral("chkAutomatickaAktualizacia"));
  if (chk && chk->isChecked()) QMetaObject::invokeMethod(w, "Form_Load", Qt::DirectConnection);
}
