/*
 * Works out the date picker's month grid and the moves between months from dates alone, with no
 * state kept.
 */
#include "ui/KalendarMesiaca.h"

#include <cmath>

#include "platform/Numeric.h"

std::array<DenKalendara, 42> DniKalendara(const QDate& datum, const QDate& dnes) {
  std::array<DenKalendara, 42> dni{};
  if (!datum.isValid()) return dni;
  const QDate prvy(datum.year(), datum.month(), 1);
  const int k = prvy.dayOfWeek();  // Monday 1 … Sunday 7
  for (int den = 1; den <= prvy.daysInMonth(); ++den) {
    // The weekday of the first shifts the whole month: with k = 3 (a Wednesday) day 1 lands at
    // index 2. The highest index, for k = 7 and day 31, is 36, within the 42.
    DenKalendara& d = dni[size_t(k + den - 2)];
    d.viditelny = true;
    d.datum = prvy.addDays(den - 1);
    if (d.datum == datum)
      d.oznacenie = OznacenieDna::Zvoleny;
    else if (d.datum == dnes)
      d.oznacenie = OznacenieDna::Dnes;
  }
  return dni;
}

QDate NasledujuciMesiac(const QDate& datum) {
  // No month is longer than 31 days, so this lands in the next one: 1 February plus 31 days is 3
  // or 4 March, cut back to 1 March.
  const QDate o31 = QDate(datum.year(), datum.month(), 1).addDays(31);
  return QDate(o31.year(), o31.month(), 1);
}

QDate PredchadzajuciMesiac(const QDate& datum) { return QDate(datum.year(), datum.month(), 1).addDays(-1); }

QDate PrvyDenMesiaca(const QString& rokText, int mesiac) {
  if (!platform::IsNumeric(rokText) || mesiac < 1 || mesiac > 12) return {};
  const double rok = platform::ToNumber(rokText);
  if (rok != std::floor(rok) || rok < 1000 || rok > 9999) return {};
  return QDate(int(rok), mesiac, 1);
}

QString TextRoka(const QDate& datum) { return QStringLiteral("%1").arg(datum.year(), 4, 10, QLatin1Char('0')); }
