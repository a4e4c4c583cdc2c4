#include "link/StavVypytovania.h"

#include "common/CVexIni.h"
#include "link/Vypytovanie.h"

int gStavVypytovania = StavVypytovaniaZoznam;

QDateTime NulovyDatum() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

QDateTime gCasSynchronizacie = NulovyDatum();

bool ObnovVypytovanie() {
  // The last replies kept for the repeat test are written before the
  // pointers go.
  const bool ulozene = UlozOdlozeneUkazovatele();
  const bool zabudnute = ZabudniUkazovatele();
  gStavVypytovania = StavVypytovaniaZoznam;
  return ulozene && zabudnute;
}
