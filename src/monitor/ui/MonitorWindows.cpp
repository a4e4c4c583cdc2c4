#include "monitor/ui/MonitorWindows.h"

#include "ui/LoadedWindows.h"

// The monitoring window and the presence list are not built yet: nothing opens.
void UkazOnlineSledovanie(bool) {}
void UkazPritomnost(bool) {}
bool JeOnlineSledovanieNacitane() { return NacitaneOkno(QLatin1String("frmOnlineSledovanie")) != nullptr; }

bool JeOnlineSledovanieSamostatne() {
  QWidget* w = NacitaneOkno(QLatin1String("frmOnlineSledovanie"));
  if (!w) return false;
  const QVariant zAplikacie = w->property("bZAplikacie");
  return !(zAplikacie.isValid() && zAplikacie.toBool());
}
