/*
 * Loads the icon from the resources once, on the first call.
 */
#include "ui/IkonaAplikacie.h"

QIcon IkonaAplikacie() {
  static const QIcon icon(QStringLiteral(":/kalvort/IkonaAplikacie.png"));
  return icon;
}
