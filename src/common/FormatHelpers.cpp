/*
 * Stateless text conversions for date literals, padded columns, Windows-1250 hexadecimal codes and
 * clock times.
 */
#include "common/FormatHelpers.h"

#include <cctype>

#include "platform/Cp1250.h"

QString DatumCasPreSQL(const QDateTime& d) {
  const QDate dt = d.date();
  const QTime t = d.time();
  return QStringLiteral("#%1-%2-%3 %4:%5:%6#")
      .arg(dt.year())
      .arg(dt.month())
      .arg(dt.day())
      .arg(t.hour())
      .arg(t.minute())
      .arg(t.second());
}

QString DoplnNaSirku(const QString& text, int sirka) {
  return text.size() < sirka ? text + QString(sirka - text.size(), QLatin1Char(' ')) : text;
}

QString FormatujHlavickuStlpca(const QString& text, int sirka, int zarovnanie) {
  const QString out = DoplnNaSirku(text, sirka);
  // Empty text with width 0 gets no alignment mark.
  if (out.isEmpty()) return out;
  switch (zarovnanie) {
    case 0:
      return '<' + out;
    case 1:
      return '>' + out;
    case 2:
      return '^' + out;
    default:
      return out;
  }
}

QString HexNaRetazec(const QString& hex) {
  QString out;
  for (int i = 0; i < hex.size(); i += 2) {
    const QString pair = hex.mid(i, 2);
    uint code = 0;
    for (QChar c : pair) {
      // The range test must come first: std::isxdigit is defined only for unsigned char values and
      // EOF, and toLatin1() may give a negative char above 127.
      if (c.unicode() > 127 || !std::isxdigit(c.toLatin1())) return {};
      // Each digit shifts the code by 16: "4A" gives 4, then 4 * 16 + 10 = 74, the letter J.
      code = code * 16 + QString(c).toUInt(nullptr, 16);
    }
    out += platform::cp1250Char(static_cast<unsigned char>(code));
  }
  return out;
}

QString RetazecNaHex(const QString& text) { return QString::fromLatin1(platform::toCp1250(text).toHex()); }

// For example, 90061 s is 1501 minutes: 1501 % 60 = 1 and 25 % 24 = 1, so "01:01".
QString SekundyNaHodinyMinuty(qint32 sekundy) {
  const qint32 mins = sekundy / 60;
  const qint32 mm = mins % 60;
  const qint32 hh = (mins / 60) % 24;
  return QStringLiteral("%1:%2").arg(hh, 2, 10, QChar('0')).arg(mm, 2, 10, QChar('0'));
}
