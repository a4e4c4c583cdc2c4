#include "common/ProgramSettings.h"

QString MaintenanceWord() { return QStringLiteral(KALVORT_MAINTENANCE_WORD); }
QString MakerUrl() { return QStringLiteral(KALVORT_MAKER_URL); }
QString MakerText() { return QString::fromUtf8("Systém riadenia prístupu\r\nsprávy zámkov, kľúčov\r\na udalostí"); }
ProgramVersion Version() { return {KALVORT_VERSION_MAJOR, KALVORT_VERSION_MINOR, KALVORT_VERSION_PATCH}; }
