#pragma once

// Rules of the date picker: the month's day buttons and the moves between
// months and years.

#include <QDate>
#include <QString>
#include <array>

// How a day button is marked: the picker's date red, today green.
enum class OznacenieDna { Ziadne, Zvoleny, Dnes };

struct DenKalendara {
  bool viditelny = false;
  QDate datum;  // the day the button stands for (visible buttons only)
  OznacenieDna oznacenie = OznacenieDna::Ziadne;
};

// The 42 day buttons (six rows of seven, Monday first) of the month of
// `datum`: the first day of the month in its weekday's column of the first
// row, the buttons before it and after the last day hidden. The day of
// `datum` is marked chosen, otherwise `dnes` is marked today.
std::array<DenKalendara, 42> DniKalendara(const QDate& datum, const QDate& dnes);

// The first day of the month after the one of `datum`.
QDate NasledujuciMesiac(const QDate& datum);
// The last day of the month before the one of `datum`.
QDate PredchadzajuciMesiac(const QDate& datum);

// The first day of the month (1-12) in the year typed into the year box, or
// an invalid date when the text is not a number or names no year of four
// digits (a year still being typed changes nothing).
QDate PrvyDenMesiaca(const QString& rokText, int mesiac);

// The year as the year box shows it: four digits.
QString TextRoka(const QDate& datum);
