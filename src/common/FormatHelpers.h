#pragma once

// Small text helpers shared by every subsystem: SQL date literals, grid
// header columns, hexadecimal texts, hours and minutes.

#include <QDateTime>
#include <QString>

// "#2004-3-5 7:8:9#": a date literal of the database's SQL, no leading zeros.
QString DatumCasPreSQL(const QDateTime& d);

// The text padded with blanks on the right to `sirka` characters (a longer
// text stays whole): one column of a fixed-width report line.
QString DoplnNaSirku(const QString& text, int sirka);

// One column of a grid header format: the text padded with blanks to `sirka`
// characters, led by "<" (0, left), ">" (1, right) or "^" (2, centred).
QString FormatujHlavickuStlpca(const QString& text, int sirka, int zarovnanie);

// Pairs of hexadecimal digits to the characters of those codes (Windows-1250);
// the empty text when any pair is not hexadecimal.
QString HexNaRetazec(const QString& hex);

// Each character's Windows-1250 code as two lower-case hexadecimal digits.
QString RetazecNaHex(const QString& text);

// "hh:mm" of a count of seconds; seconds are dropped, days wrap.
QString SekundyNaHodinyMinuty(qint32 sekundy);
