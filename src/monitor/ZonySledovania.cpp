/*
 * Converts monitoring zones between their stored rows and the definition strings used while the
 * window is open, and finds the zones that watch an event. Loading joins each zone's pairs into
 * one string; saving splits it again with RozlozDefiniciuZony and rewrites both tables in one
 * transaction. Two small helpers keep zone rectangles on the canvas and on the grid.
 */
#include "monitor/ZonySledovania.h"

#include <memory>

namespace {

const QString kZony = QStringLiteral("online_sledovanie_udalosti_zony");
const QString kDefinicie = QStringLiteral("online_sledovanie_udalosti_definicie");

// A value of a definition item that is no number: the engine's type mismatch.
jet::Error NespravnaHodnota(const QString& hodnota) {
  return {13, QString::fromUtf8("Nesprávny typ údajov: \"%1\"").arg(hodnota)};
}

}  // namespace

std::vector<PolozkaDefinicie> RozlozDefiniciuZony(const QString& definicia) {
  std::vector<PolozkaDefinicie> polozky;
  // The added comma closes a last item that lacks one. "15,212" gives (1, "5") and (2, "12"); with
  // a comma already at the end, the extra one makes an empty item, which stops the loop.
  QString zvysok = definicia + QLatin1Char(',');
  while (!zvysok.isEmpty()) {
    const qsizetype ciarka = zvysok.indexOf(QLatin1Char(','));
    if (ciarka < 0) break;
    const QString polozka = zvysok.left(ciarka);
    zvysok = zvysok.mid(ciarka + 1);
    if (polozka.size() < 2) break;
    // The first character is not checked here: a letter gives a value outside 0-9, which
    // UlozZonySledovania refuses.
    polozky.push_back({polozka.at(0).unicode() - '0', polozka.mid(1).trimmed()});
  }
  return polozky;
}

QString ZlozDefiniciuZony(const std::vector<int>& vstupy, const std::vector<int>& vystupy) {
  QString s;
  for (int a : vstupy) s += QLatin1Char('1') + QString::number(a) + QLatin1Char(',');
  for (int a : vystupy) s += QLatin1Char('2') + QString::number(a) + QLatin1Char(',');
  return s;
}

std::vector<ZonaSledovania> NacitajZonySledovania(jet::Database& db) {
  std::vector<ZonaSledovania> zony;
  auto rs =
      db.OpenRecordset(QStringLiteral("SELECT oznacenie, px_left, px_top, px_width, px_height, id_zony FROM ") + kZony,
                       {}, jet::RecordsetType::Snapshot);
  if (!rs) return zony;
  for (; !rs->Eof(); rs->MoveNext()) {
    ZonaSledovania z;
    const QVariant nazov = rs->Fields(0);
    z.oznacenie = nazov.isNull() ? QString::fromUtf8("Nedefinovaná zóna") : nazov.toString();
    z.rect = QRect(rs->Fields(1).toInt(), rs->Fields(2).toInt(), rs->Fields(3).toInt(), rs->Fields(4).toInt());
    z.id = rs->Fields(5).toInt();
    auto def = db.OpenRecordset(QStringLiteral("SELECT smer_vstupu_kod, sietova_adresa FROM ") + kDefinicie +
                                    QStringLiteral(" WHERE id_zony = ?"),
                                {z.id}, jet::RecordsetType::Snapshot);
    for (; def && !def->Eof(); def->MoveNext()) {
      const QVariant smer = def->Fields(0), adresa = def->Fields(1);
      // Null would read as 0 through toInt and make a pair that was never stored.
      if (smer.isNull() || adresa.isNull()) continue;
      z.definicia += QString::number(smer.toInt()) + QString::number(adresa.toInt()) + QLatin1Char(',');
    }
    zony.push_back(std::move(z));
  }
  return zony;
}

bool UlozZonySledovania(jet::Database& db, const std::vector<ZonaSledovania>& zony, jet::Error* chyba) {
  // Takes the error by value, so db.lastError() is copied before Rollback runs.
  const auto zlyhanie = [&](jet::Error pricina) {
    db.Rollback();
    if (chyba) *chyba = pricina;
    return false;
  };
  // Nothing has begun when this fails, so it returns without the rollback in zlyhanie.
  if (!db.BeginTrans()) {
    if (chyba) *chyba = db.lastError();
    return false;
  }
  // Both tables are emptied first because ids are given out again from 1; the transaction brings
  // the old rows back if a later step fails.
  if (!db.Execute(QStringLiteral("DELETE * FROM ") + kZony) ||
      !db.Execute(QStringLiteral("DELETE * FROM ") + kDefinicie))
    return zlyhanie(db.lastError());
  int n = 0;
  for (const ZonaSledovania& z : zony) {
    ++n;
    if (!db.Execute(QStringLiteral("INSERT INTO ") + kZony +
                        QStringLiteral(" (id_zony, px_left, px_top, px_width, px_height, oznacenie) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                    {n, z.rect.left(), z.rect.top(), z.rect.width(), z.rect.height(), z.oznacenie}))
      return zlyhanie(db.lastError());
    for (const PolozkaDefinicie& p : RozlozDefiniciuZony(z.definicia)) {
      bool ok = false;
      const int adresa = p.adresa.toInt(&ok);
      // One bad item abandons the whole save, including zones already inserted.
      if (!ok) return zlyhanie(NespravnaHodnota(p.adresa));
      // Adding '0' turns the value back into the character that was typed, for the message.
      if (p.smer < 0 || p.smer > 9) return zlyhanie(NespravnaHodnota(QString(QChar(p.smer + '0'))));
      if (!db.Execute(QStringLiteral("INSERT INTO ") + kDefinicie +
                          QStringLiteral(" (id_zony, smer_vstupu_kod, sietova_adresa) VALUES (?, ?, ?)"),
                      {n, p.smer, adresa}))
        return zlyhanie(db.lastError());
    }
  }
  if (!db.CommitTrans()) return zlyhanie(db.lastError());
  return true;
}

QRect UmiestniZonuNaPlochu(QRect zona, const QSize& plocha) {
  int left = zona.left(), top = zona.top();
  // The far edges are handled before the clamp to 0, and the order matters. On a canvas 800 wide,
  // a zone 100 wide at 750 moves to 700; one 900 wide moves to -100 and then to 0.
  if (left + zona.width() > plocha.width()) left = plocha.width() - zona.width();
  if (top + zona.height() > plocha.height()) top = plocha.height() - zona.height();
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  zona.moveTo(left, top);
  return zona;
}

// Integer division drops the remainder: 47 gives 40 and -7 gives 0.
int ZarovnajNaMriezku(int pixely) { return pixely / 10 * 10; }

// The ids are those given by the last save, which renumbers the zones, so ids remembered from
// before a save may mean other zones. A failed read leaves the ids collected so far.
std::vector<int> ZonyPreUdalost(jet::Database& db, int smer, int adresa) {
  std::vector<int> ids;
  db.ReadRows(QStringLiteral("SELECT id_zony FROM ") + kDefinicie +
                  QStringLiteral(" WHERE smer_vstupu_kod = ? AND sietova_adresa = ?"),
              {smer, adresa}, [&](const jet::RowView& r) {
                ids.push_back(static_cast<int>(r.Int(0)));
                return true;
              });
  return ids;
}
