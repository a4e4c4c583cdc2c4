#pragma once

// The escapes of the characters that may not stand inside a bus frame or a
// tunnel line. Both tables write "#" as "#1"; they differ only in the digit
// that follows "#" for "@", CR and LF.

#include <QByteArray>

struct TabulkaZakazanychZnakov {
  char zavinac;  // digit written after "#" for "@"
  char cr;       // ... for CR
  char lf;       // ... for LF
};

// "#" first, then "@", CR and LF (one pass gives the same, since no
// replacement yields a character that is replaced after it).
QByteArray NahradZnaky(const QByteArray& text, TabulkaZakazanychZnakov tabulka);
// "@", CR and LF back first, "#1" last; any other "#" stays as it is.
QByteArray ObnovZnaky(const QByteArray& text, TabulkaZakazanychZnakov tabulka);
