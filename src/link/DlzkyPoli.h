#pragma once

// Sizes of the text fields that the journal and the alarms write, and the one
// way a longer text is fitted to them. Texts composed from a location and an
// owner's name can be longer than the field; the database would refuse such a
// row, so every writer and every lookup of these texts cuts them here, and
// raising, ending and finding an alarm always meet the same stored text.

#include <QString>

constexpr int kDlzkaUdalostiZurnalu = 100;  // zurnal.udalost
constexpr int kDlzkaTextuAlarmu = 100;      // alarmy.text_alarmu

// The text cut to at most `dlzka` characters (a surrogate pair is never split).
inline QString OrezNaDlzkuPola(const QString& text, int dlzka) {
  if (text.size() <= dlzka) return text;
  qsizetype n = dlzka;
  if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
  return text.left(n);
}
