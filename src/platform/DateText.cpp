#include "platform/DateText.h"

namespace platform {

QString GeneralDateText(const QDateTime& d) {
  if (d.time() == QTime(0, 0)) return d.toString(QStringLiteral("d.M.yyyy"));
  return d.toString(QStringLiteral("d.M.yyyy H:mm:ss"));
}

}  // namespace platform
