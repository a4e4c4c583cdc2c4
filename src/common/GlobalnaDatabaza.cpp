#include "common/GlobalnaDatabaza.h"

std::unique_ptr<jet::Database> gGlobalnaDatabaza;
QString gCestaGlobalnejDatabazy;

bool CitajVlastnostDatabazy(const QString& nazov, std::optional<QString>* hodnota) {
  hodnota->reset();
  if (!gGlobalnaDatabaza) return false;
  *hodnota = gGlobalnaDatabaza->GetProperty(nazov);
  return *hodnota || gGlobalnaDatabaza->lastError().number == jet::kErrPropertyNotFound;
}
