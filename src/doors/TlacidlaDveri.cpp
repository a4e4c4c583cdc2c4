/*
 * Moves the button board between the database and a plain vector, and holds the arithmetic for
 * placing buttons and reading the operator's input. Saving replaces the whole table, so the caller
 * must hand over every button that is to survive. Device entries are built to end in the address,
 * and the parser of an entry relies on that ending.
 */
#include "doors/TlacidlaDveri.h"

#include "doors/Transakcia.h"
#include "platform/Cp1250.h"
#include "platform/Numeric.h"

std::vector<TlacidloDveri> NacitajTlacidlaDveri(jet::Database& db) {
  std::vector<TlacidloDveri> out;
  auto rs = db.OpenRecordset(QStringLiteral("SELECT sietova_adresa, popis, pozicia_tlacitka_pixel_x, "
                                            "pozicia_tlacitka_pixel_y, shortcut_keycode FROM dialkove_otvaranie_dveri"),
                             {}, jet::RecordsetType::ForwardOnly);
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    TlacidloDveri t;
    t.sietovaAdresa = rs->Fields(0).toInt();
    t.popis = rs->Fields(1).toString();
    t.x = rs->Fields(2).toInt();
    t.y = rs->Fields(3).toInt();
    const QVariant kod = rs->Fields(4);
    // Codes 1 to 255 fit the single byte of the cast below; 0 or 256 leaves the shortcut empty.
    if (platform::IsNumeric(kod) && kod.toInt() > 0 && kod.toInt() < 256)
      t.skratka = platform::cp1250Char(static_cast<unsigned char>(kod.toInt()));
    out.push_back(t);
  }
  return out;
}

std::optional<jet::Error> UlozTlacidlaDveri(jet::Database& db, const std::vector<TlacidloDveri>& tlacidla) {
  return doors::VTransakcii(db, [&] {
    bool ok = db.Execute(QStringLiteral("DELETE FROM dialkove_otvaranie_dveri"));
    for (const TlacidloDveri& t : tlacidla) {
      // Stopping at the first failure leaves that statement's error as the last one, which the
      // transaction helper returns.
      if (!ok) break;
      const int kod = t.skratka.isEmpty() ? 0 : platform::cp1250Code(t.skratka.at(0));
      ok = db.Execute(QStringLiteral("INSERT INTO dialkove_otvaranie_dveri (sietova_adresa, shortcut_keycode, popis, "
                                     "pozicia_tlacitka_pixel_x, pozicia_tlacitka_pixel_y) VALUES (?, ?, ?, ?, ?)"),
                      {t.sietovaAdresa, kod < 0 ? 0 : kod, t.popis, t.x, t.y});
    }
    return ok;
  });
}

QPoint PosunDoOkna(const QRect& tlacidlo, const QSize& klient) {
  QPoint p = tlacidlo.topLeft();
  // In a client area 800 wide, a button 100 wide at 750 moves to 700.
  if (p.x() + tlacidlo.width() > klient.width()) p.setX(klient.width() - tlacidlo.width());
  if (p.y() + tlacidlo.height() > klient.height()) p.setY(klient.height() - tlacidlo.height());
  return p;
}

QPoint PrichytenaPozicia(const QPoint& zaciatok, const QPoint& posun) {
  const QPoint p = zaciatok + posun;
  // Integer division drops the remainder: 12 moved by 6 gives 18 and snaps to 15, while -7 snaps
  // to -5.
  return {p.x() / 5 * 5, p.y() / 5 * 5};
}

std::vector<ZariadenieNaOtvorenie> ZariadeniaNaOtvorenie(jet::Database& db) {
  std::vector<ZariadenieNaOtvorenie> out;
  auto rs = db.OpenRecordset(QStringLiteral("SELECT sietova_adresa, umiestnenie FROM zariadenia WHERE typ_zariadenia "
                                            "IN (1, 3) ORDER BY sietova_adresa"),
                             {}, jet::RecordsetType::ForwardOnly);
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    const int adresa = rs->Fields(0).toInt();
    out.push_back({adresa, rs->Fields(1).toString() + QStringLiteral(" -") + QString::number(adresa)});
  }
  return out;
}

// Searching from the end lets the location hold hyphens: "A-B -12" gives 12. Text without a hyphen
// is converted whole, and gives 0 when it is no number.
int AdresaPolozky(const QString& text) { return text.mid(text.lastIndexOf(QLatin1Char('-')) + 1).toInt(); }

std::optional<int> MinutyOtvorenia(const QString& text) {
  if (!platform::IsNumeric(text)) return std::nullopt;
  // Rounding comes before the range test, so 240.4 is accepted as 240 and 240.6 is refused as 241.
  const double minuty = platform::RoundHalfEven(platform::ToNumber(text));
  if (minuty < 0 || minuty > 240) return std::nullopt;
  return static_cast<int>(minuty);
}
