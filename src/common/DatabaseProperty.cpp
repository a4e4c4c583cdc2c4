/*
 * Reads a text property of the global database; `ok` alone tells an absent value from an empty
 * one.
 */
#include "common/DatabaseProperty.h"

#include "common/GlobalnaDatabaza.h"

QString VlastnostGlobalnejDatabazy(const QString& name, bool* ok) {
  std::optional<QString> value;
  if (gGlobalnaDatabaza && gGlobalnaDatabaza->IsOpen()) value = gGlobalnaDatabaza->GetProperty(name);
  if (ok) *ok = value.has_value();
  return value.value_or(QString());
}
