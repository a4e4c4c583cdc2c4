#pragma once

#include <QDateTime>
#include <QString>

namespace platform {

// A date and time as the system's general date format shows it under the
// Slovak locale: "d.M.yyyy H:mm:ss", the time left out at midnight.
QString GeneralDateText(const QDateTime& d);

}  // namespace platform
