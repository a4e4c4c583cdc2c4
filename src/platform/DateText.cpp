/*
 * Converts dates to and from text. Parsing tries the dotted form, then the dashed one, and lets
 * QDate and QTime judge the numbers, since the patterns check only digit counts.
 */
#include "platform/DateText.h"

#include <QRegularExpression>

namespace platform {

QString GeneralDateText(const QDateTime& d) {
  if (d.time() == QTime(0, 0)) return d.toString(QStringLiteral("d.M.yyyy"));
  return d.toString(QStringLiteral("d.M.yyyy H:mm:ss"));
}

std::optional<QDateTime> ParseGeneralDate(const QString& text) {
  static const QRegularExpression slovensky(QStringLiteral(
      R"(^\s*(\d{1,2})\s*\.\s*(\d{1,2})\s*\.\s*(\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
  static const QRegularExpression medzinarodny(
      QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
  int den, mesiac, rok;
  QRegularExpressionMatch m = slovensky.match(text);
  if (m.hasMatch()) {
    den = m.captured(1).toInt();
    mesiac = m.captured(2).toInt();
    rok = m.captured(3).toInt();
    // 29 becomes 2029 and 30 becomes 1930; a four-digit year is taken as typed.
    if (m.captured(3).size() == 2) rok += rok < 30 ? 2000 : 1900;
  } else {
    m = medzinarodny.match(text);
    if (!m.hasMatch()) return std::nullopt;
    rok = m.captured(1).toInt();
    mesiac = m.captured(2).toInt();
    den = m.captured(3).toInt();
  }
  const QDate datum(rok, mesiac, den);
  // Rejects well-formed but impossible dates such as 31.2.2024.
  if (!datum.isValid()) return std::nullopt;
  QTime cas(0, 0);
  // Both patterns number the time groups 4 to 6, so this serves either; "7:05" gives 7:05:00.
  if (m.capturedLength(4) > 0) {
    cas = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0);
    if (!cas.isValid()) return std::nullopt;
  }
  return QDateTime(datum, cas);
}

}  // namespace platform
