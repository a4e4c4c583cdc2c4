#include "link/StavVypytovania.h"

#include "shell/CVexIni.h"

int gStavVypytovania = StavVypytovaniaZoznam;

QDateTime NulovyDatum() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

QDateTime gCasSynchronizacie = NulovyDatum();

namespace {
std::function<void()>& Obnova() {
  static std::function<void()> f;
  return f;
}
}  // namespace

void NastavObnovuVypytovania(std::function<void()> obnova) { Obnova() = std::move(obnova); }

void ObnovVypytovanie() {
  gIniSubor.DeleteSection(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"));
  gStavVypytovania = StavVypytovaniaZoznam;
  if (Obnova()) Obnova()();
}
