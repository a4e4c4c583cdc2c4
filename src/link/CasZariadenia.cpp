#include "link/CasZariadenia.h"

qint64 DlzkyMesiacov[13] = {};

namespace {

constexpr qint64 kDen = 86400;
constexpr qint64 kRok = 365 * kDen;
constexpr qint64 kFebruar = 28 * kDen;
constexpr qint64 kFebruarPriestupny = 29 * kDen;

// The device counts every fourth year as a leap year, 2100 included.
bool Priestupny(int rok) { return rok % 4 == 0; }

}  // namespace

void InicializujDlzkyMesiacov() {
  static const int dni[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) DlzkyMesiacov[m] = dni[m] * kDen;
}

qint64 SekundyMesiaca(int mesiac) {
  InicializujDlzkyMesiacov();
  if (mesiac < 1 || mesiac > 12) return 0;
  return DlzkyMesiacov[mesiac];
}

QDateTime SekundyNaDatum(CasZariadenia sekundy) {
  InicializujDlzkyMesiacov();
  qint64 zvysok = sekundy < 0 ? 0 : sekundy;
  int rok = 2000;
  // Whole blocks of four years first (a device year count never needs more
  // than a few steps, but an absurd value must not spin).
  constexpr qint64 kStvorrocie = 4 * kRok + kDen;
  const qint64 stvorrocia = zvysok / kStvorrocie;
  if (stvorrocia > 2000) return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
  rok += static_cast<int>(stvorrocia) * 4;
  zvysok -= stvorrocia * kStvorrocie;
  for (;;) {
    const qint64 dlzka = kRok + (Priestupny(rok) ? kDen : 0);
    if (zvysok - dlzka < 0) break;
    zvysok -= dlzka;
    ++rok;
  }
  if (rok > 9999) return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
  int mesiac = 1;
  for (; mesiac < 12; ++mesiac) {
    const qint64 dlzka = mesiac == 2 ? (Priestupny(rok) ? kFebruarPriestupny : kFebruar) : DlzkyMesiacov[mesiac];
    if (zvysok - dlzka < 0) break;
    zvysok -= dlzka;
  }
  const int den = static_cast<int>(zvysok / kDen) + 1;
  zvysok %= kDen;
  const int hodina = static_cast<int>(zvysok / 3600);
  zvysok %= 3600;
  const int minuta = static_cast<int>(zvysok / 60);
  const int sekunda = static_cast<int>(zvysok % 60);
  // In 2100 the device has a 29 February that the calendar lacks: the day
  // then overflows into March, as the device's count does.
  QDate datum(rok, mesiac, 1);
  datum = datum.addDays(den - 1);
  return QDateTime(datum, QTime(hodina, minuta, sekunda));
}

CasZariadenia DatumNaSekundy(const QDateTime& datumCas) { return DatumNaSekundy(datumCas.date(), datumCas.time()); }

CasZariadenia DatumNaSekundy(const QDate& d, const QTime& t) {
  InicializujDlzkyMesiacov();
  const qint64 rok = d.year();
  // Leap years among 2000 .. rok-1 (every fourth from 2000).
  qint64 priestupne;
  if (rok > 2000)
    priestupne = (rok - 2000 - 1) / 4 + 1;
  else
    priestupne = -(499 - (rok - 1) / 4);  // leap years among rok .. 1999 (rok >= 1)
  qint64 s = ((rok - 2000) * 365 + priestupne) * kDen;
  for (int m = 1; m < d.month(); ++m) s += SekundyMesiaca(m);
  if (Priestupny(static_cast<int>(rok)) && d.month() >= 3) s += kDen;
  s += (d.day() - 1) * kDen + t.hour() * 3600 + t.minute() * 60 + t.second();
  return s;
}
