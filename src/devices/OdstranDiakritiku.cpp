#include "devices/OdstranDiakritiku.h"

QString OdstranDiakritiku(const QString& text) {
  // Only these letters: the module's character set shows the others.
  static const QString kZ = QStringLiteral("áäčďéíľĺňóšťúýžôĽŠĎČŤŽŇÚ");
  static const QString kNa = QStringLiteral("aacdeillnostuyzoLSDCTZNU");
  QString t = text.left(16).leftJustified(16, QLatin1Char(' '));
  for (QChar& c : t) {
    const qsizetype i = kZ.indexOf(c);
    if (i >= 0) c = kNa.at(i);
  }
  return t;
}
