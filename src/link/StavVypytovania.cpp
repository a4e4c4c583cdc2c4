#include "link/StavVypytovania.h"

#include "common/CVexIni.h"

int gStavVypytovania = StavVypytovaniaZoznam;

QDateTime NulovyDatum() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

QDateTime gCasSynchronizacie = NulovyDatum();

void ObnovVypytovanie() {
  gIniSubor.DeleteSection(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"));
  gStavVypytovania = StavVypytovaniaZoznam;
}
