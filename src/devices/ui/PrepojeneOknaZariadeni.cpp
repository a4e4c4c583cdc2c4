/*
 * Sends each request for another subsystem's window through one shared, replaceable set of
 * callbacks; an empty viewer callback falls back to the viewer declared in the link windows.
 */
#include "devices/ui/PrepojeneOknaZariadeni.h"

#include <utility>

#include "link/ui/LinkWindows.h"

namespace {
// A function-local static is built on first use, so it is ready whenever the first caller arrives.
PrepojeneOknaZariadeni& Okna() {
  static PrepojeneOknaZariadeni okna;
  return okna;
}
}  // namespace

PrepojeneOknaZariadeni NastavPrepojeneOknaZariadeni(PrepojeneOknaZariadeni okna) {
  return std::exchange(Okna(), std::move(okna));
}

void UkazUdalostiZariadenia(const QString& sietovaAdresa) {
  if (Okna().udalostiSKlucami)
    Okna().udalostiSKlucami(sietovaAdresa);
  else
    UkazUdalostiSKlucami(sietovaAdresa);
}

void UkazZurnalZariadenia(const QString& sietovaAdresa) {
  if (Okna().zurnal)
    Okna().zurnal(sietovaAdresa);
  else
    UkazZurnal(sietovaAdresa);
}

void UkazTelefonyZariadenia(int sietovaAdresa) {
  if (Okna().zoznamTelefonov) Okna().zoznamTelefonov(sietovaAdresa);
}
