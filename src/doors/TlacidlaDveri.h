#pragma once

// The door-opening board's buttons as stored (`dialkove_otvaranie_dveri`,
// positions in screen pixels), the rules of placing and dragging them, the
// devices a button may open, and the minutes of an opening for a longer time.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

#include "platform/jet/Jet.h"

struct TlacidloDveri {
  int sietovaAdresa = 0;
  QString popis;
  int x = 0, y = 0;  // top-left corner, pixels
  QString skratka;   // the shortcut character, empty for none
};

// The stored buttons in the order the table returns them; a shortcut code
// that is missing or 0 gives no shortcut.
std::vector<TlacidloDveri> NacitajTlacidlaDveri(jet::Database& db);

// Rewrites the table with these buttons in one transaction (the shortcut as
// its Windows-1250 code, 0 for none). On a failure everything is rolled back
// and the error is returned.
std::optional<jet::Error> UlozTlacidlaDveri(jet::Database& db, const std::vector<TlacidloDveri>& tlacidla);

// A loaded button pulled inside the client area: a right or bottom edge
// beyond it moves the button back to touch that border; a button beyond the
// left or top border stays where it is.
QPoint PosunDoOkna(const QRect& tlacidlo, const QSize& klient);

// The position a dragged button snaps to: the start plus the movement, each
// coordinate cut down to a multiple of 5 pixels (toward zero).
QPoint PrichytenaPozicia(const QPoint& zaciatok, const QPoint& posun);

// One device a button or the longer opening may open: network locks and
// attendance modules, "location -address".
struct ZariadenieNaOtvorenie {
  int sietovaAdresa;
  QString text;
};
std::vector<ZariadenieNaOtvorenie> ZariadeniaNaOtvorenie(jet::Database& db);
// The address an entry names: the number after its last hyphen.
int AdresaPolozky(const QString& text);

// The minutes typed for an opening for a longer time, rounded half to even,
// when they are numeric and lie in 0-240.
std::optional<int> MinutyOtvorenia(const QString& text);
