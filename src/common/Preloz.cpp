#include "common/Preloz.h"

#include "common/Slovnik.h"
#include "platform/DateText.h"

namespace {

// The form in which texts are looked up and recorded: apostrophes become
// backticks, blanks at both ends go.
QString keyForm(const QString& text) { return QString(text).replace('\'', '`').trimmed(); }

// Control names that designs carry as placeholder captions until the program
// sets the real text; recording them would only fill the dictionary with noise.
bool isPlaceholderCaption(const QString& key) {
  for (const char* prefix : {"lbl", "cmd", "fra", "txt"})
    if (key.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return true;
  return false;
}

QString translate(const QString& text) {
  const QString key = keyForm(text);
  if (key.isEmpty()) return {};
  QString translation;
  if (OtvorSlovnik()) {
    const SlovnikZaznam found = NajdiVSlovniku(key);
    if (found.najdeny)
      translation = found.preklad;
    else if (!isPlaceholderCaption(key))
      PridajDoSlovnika(key);
  }
  QString shown = translation.isEmpty() ? key : translation;
  return shown.replace('`', '\'');
}

QString lineBreaks(QString s) { return s.replace(QLatin1String("~!c"), QLatin1String("\r\n"), Qt::CaseInsensitive); }

// An argument's text as messages have always shown it under the Slovak
// locale: dates "d.M.yyyy H:mm:ss" (a date alone without the time, a time
// alone without the date), a decimal comma, Booleans as True and False.
QString textArgumentu(const QVariant& a) {
  switch (a.typeId()) {
    case QMetaType::QDateTime:
      return platform::GeneralDateText(a.toDateTime());
    case QMetaType::QDate:
      return a.toDate().toString(QStringLiteral("d.M.yyyy"));
    case QMetaType::QTime:
      return a.toTime().toString(QStringLiteral("H:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(a.toDouble(), 'g', 15).replace('.', ',');
    case QMetaType::Bool:
      return a.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      return a.toString();
  }
}

}  // namespace

QString PrelozV(const QString& text, const QVariantList& args) {
  QString result = translate(text);
  if (result.isEmpty()) return result;
  for (int i = 0; i < args.size(); ++i) {
    const QVariant& a = args[i];
    if (a.isNull() || !a.isValid()) continue;  // Null leaves its placeholder
    result.replace(QStringLiteral("~!%1").arg(i + 1), textArgumentu(a));
  }
  return lineBreaks(result);
}
