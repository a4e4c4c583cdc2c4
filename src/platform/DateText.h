#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace platform {

// A date and time as the system's general date format shows it under the
// Slovak locale: "d.M.yyyy H:mm:ss", the time left out at midnight.
QString GeneralDateText(const QDateTime& d);

// A date and time typed by the user in the Slovak locale's forms: "d.M.yyyy"
// (also a two-digit year, 30-99 the 1900s), optionally followed by "H:mm" or
// "H:mm:ss", and the international "yyyy-M-d" with the same times; blanks
// around the parts are allowed. A date without a time is that day's
// midnight. Nothing when the text is no valid date and time.
std::optional<QDateTime> ParseGeneralDate(const QString& text);

}  // namespace platform
