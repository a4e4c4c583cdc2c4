#include "link/ZakazaneZnaky.h"

QByteArray NahradZnaky(const QByteArray& text, TabulkaZakazanychZnakov tabulka) {
  QByteArray out;
  out.reserve(text.size() + text.size() / 8 + 4);
  for (char c : text) {
    char kod = 0;
    switch (c) {
      case '#':
        kod = '1';
        break;
      case '@':
        kod = tabulka.zavinac;
        break;
      case '\r':
        kod = tabulka.cr;
        break;
      case '\n':
        kod = tabulka.lf;
        break;
      default:
        break;
    }
    if (kod)
      out.append('#').append(kod);
    else
      out.append(c);
  }
  return out;
}

QByteArray ObnovZnaky(const QByteArray& text, TabulkaZakazanychZnakov tabulka) {
  // One pass per escape in this order: an escaped "#" followed by a digit
  // ("#1" then "0") is left alone until the last pass, so every text
  // survives a round trip.
  const auto escape = [](char kod) { return QByteArray("#") + kod; };
  QByteArray t = text;
  t.replace(escape(tabulka.zavinac), "@");
  t.replace(escape(tabulka.cr), "\r");
  t.replace(escape(tabulka.lf), "\n");
  t.replace("#1", "#");
  return t;
}
