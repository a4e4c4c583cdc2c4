/*
 * Reads and edits presence zones and works out from the key-event log who is inside one. Lock
 * lists travel as comma-joined text: they are split, reduced to numeric addresses and bound as
 * query parameters. PravidloPritomnosti first collects the keys held by the zone's locks, then
 * runs the query of DotazRozhodujucejUdalosti once per key to set its state, and RiadokPritomnosti
 * turns each result into a line of text. Creating, renaming and deleting a zone share one
 * transaction helper. No state is kept between calls; everything comes from the database passed
 * in.
 */
#include "monitor/Pritomnost.h"

#include <set>
#include <utility>

#include "common/Preloz.h"

namespace {

// Placeholders for an IN list: 3 gives "?,?,?". The count must equal the number of values bound
// for that list, or the parameters after it shift.
QString Otazniky(qsizetype n) {
  QStringList q;
  for (qsizetype i = 0; i < n; ++i) q << QStringLiteral("?");
  return q.join(QLatin1Char(','));
}

// toInt gives 0 for text that is no number, so the lists passed here come from CiselneAdresy.
QVariantList Cisla(const QStringList& adresy) {
  QVariantList v;
  for (const QString& a : adresy) v << a.toInt();
  return v;
}

// Only addresses that are numbers take part in a query.
QStringList CiselneAdresy(const QString& zoznam) {
  QStringList out;
  for (const QString& a : RozlozZoznamZamkov(zoznam)) {
    bool ok = false;
    // Only ok matters here; the value is read again in Cisla. A number beyond the int range fails
    // as well, so "1,x,99999999999,5" leaves "1" and "5".
    a.toInt(&ok);
    if (ok) out << a;
  }
  return out;
}

// Expects the column order of the candidate query: 1 owner, 2 number, 3 floor, 4 flat. An empty
// part still leaves its blank, so owner "Ab" with no number, floor 3 and flat 12 gives "Ab  3 12"
// with two blanks. When all four are empty, trimming leaves nothing and the identifier stands in.
QString NazovKluca(const jet::RowView& r, const QString& identifikator) {
  const auto text = [&](int i) {
    return QString::fromUtf8(r.Utf8(i).data(), static_cast<qsizetype>(r.Utf8(i).size()));
  };
  QString s = text(1) + QLatin1Char(' ');
  if (!r.IsNull(2)) s += QString::number(r.Int(2));
  s += QLatin1Char(' ') + text(3) + QLatin1Char(' ') + text(4);
  s = s.trimmed();
  return s.isEmpty() ? identifikator : s;
}

// Runs one statement in its own transaction. The error is copied before Rollback, so the caller
// gets the reason of the failed step. Success means the statement ran and was committed, not that
// a row matched.
bool VTransakcii(jet::Database& db, const QString& sql, const QVariantList& params, jet::Error* chyba) {
  if (!db.BeginTrans()) {
    if (chyba) *chyba = db.lastError();
    return false;
  }
  if (!db.Execute(sql, params)) {
    if (chyba) *chyba = db.lastError();
    db.Rollback();
    return false;
  }
  if (!db.CommitTrans()) {
    if (chyba) *chyba = db.lastError();
    db.Rollback();
    return false;
  }
  return true;
}

}  // namespace

// Example: " 3, ,5," gives "3" and "5". An empty list splits into one empty item, which is
// dropped, so the result is empty.
QStringList RozlozZoznamZamkov(const QString& zoznam) {
  QStringList out;
  for (const QString& a : zoznam.split(QLatin1Char(','))) {
    const QString t = a.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

QString ZlozZoznamZamkov(const std::vector<int>& adresy) {
  QStringList t;
  for (int a : adresy) t << QString::number(a);
  return t.join(QLatin1Char(','));
}

std::vector<ZariadenieZony> ZariadeniaZony(jet::Database& db, bool lenZamky) {
  std::vector<ZariadenieZony> out;
  const QString sql =
      lenZamky ? QStringLiteral(
                     "SELECT sietova_adresa, umiestnenie FROM zariadenia WHERE typ_zariadenia "
                     "IN (1, 3, 4) ORDER BY sietova_adresa")
               : QStringLiteral("SELECT sietova_adresa, umiestnenie FROM zariadenia ORDER BY sietova_adresa");
  auto rs = db.OpenRecordset(sql, {}, jet::RecordsetType::Snapshot);
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    const int a = rs->Fields(0).toInt();
    // The hyphen ends the address for AdresaZaznamuZariadenia, which reads it back from this text.
    // A Null location leaves just "12-".
    out.push_back({a, QString::number(a) + QLatin1Char('-') + rs->Fields(1).toString()});
  }
  return out;
}

// Only the first hyphen counts, so a location may contain more of them: "12-A-B" gives "12". Text
// without a hyphen comes back whole.
QString AdresaZaznamuZariadenia(const QString& text) { return text.section(QLatin1Char('-'), 0, 0).trimmed(); }

QStringList NazvyZonPritomnosti(jet::Database& db) {
  QStringList out;
  auto rs = db.OpenRecordset(QStringLiteral("SELECT nazov_zony FROM zony_pritomnosti ORDER BY nazov_zony"), {},
                             jet::RecordsetType::Snapshot);
  for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
  return out;
}

std::optional<ZonaPritomnosti> NacitajZonuPritomnosti(jet::Database& db, const QString& nazov) {
  auto rs = db.OpenRecordset(QStringLiteral("SELECT sietove_adresy_pre_vstup, sietove_adresy_pre_vystup FROM "
                                            "zony_pritomnosti WHERE nazov_zony = ?"),
                             {nazov}, jet::RecordsetType::Snapshot);
  // A failed query and an unknown zone look the same to the caller.
  if (!rs || rs->Eof()) return std::nullopt;
  return ZonaPritomnosti{rs->Fields(0).toString().trimmed(), rs->Fields(1).toString().trimmed()};
}

bool UlozZamkyZonyPritomnosti(jet::Database& db, const QString& nazov, bool vstupne, const QString& zoznam) {
  // The column name is one of two fixed texts, as a column cannot be a bound parameter; the list
  // and the zone name are bound.
  const QString pole =
      vstupne ? QStringLiteral("sietove_adresy_pre_vstup") : QStringLiteral("sietove_adresy_pre_vystup");
  return db.Execute(QStringLiteral("UPDATE zony_pritomnosti SET ") + pole + QStringLiteral(" = ? WHERE nazov_zony = ?"),
                    {zoznam, nazov}) &&
         db.RecordsAffected() > 0;
}

// A new zone has two empty lists, so PravidloPritomnosti returns nothing for it until both an
// entry and an exit lock are stored.
bool VytvorZonuPritomnosti(jet::Database& db, const QString& nazov, jet::Error* chyba) {
  return VTransakcii(db,
                     QStringLiteral("INSERT INTO zony_pritomnosti (nazov_zony, sietove_adresy_pre_vstup, "
                                    "sietove_adresy_pre_vystup) VALUES (?, '', '')"),
                     {nazov}, chyba);
}

bool PremenujZonuPritomnosti(jet::Database& db, const QString& stary, const QString& novy, jet::Error* chyba) {
  return VTransakcii(db, QStringLiteral("UPDATE zony_pritomnosti SET nazov_zony = ? WHERE nazov_zony = ?"),
                     {novy, stary}, chyba);
}

bool VymazZonuPritomnosti(jet::Database& db, const QString& nazov, jet::Error* chyba) {
  return VTransakcii(db, QStringLiteral("DELETE FROM zony_pritomnosti WHERE nazov_zony = ?"), {nazov}, chyba);
}

std::vector<KlucPritomnosti> PravidloPritomnosti(jet::Database& db, const ZonaPritomnosti& zona) {
  std::vector<KlucPritomnosti> out;
  const QStringList e = CiselneAdresy(zona.vstupy), x = CiselneAdresy(zona.vystupy);
  // Past this point both counts are at least 1, so neither query gets an empty IN list.
  if (e.isEmpty() || x.isEmpty()) return out;

  // The candidates: ordinary keys held by a lock of the zone.
  const QVariantList vsetky = Cisla(e) + Cisla(x);
  // DISTINCT compares the separate columns, while the list shows the joined name. Rows that differ
  // only in how the parts split can give the same text, and this set keeps the first of them.
  std::set<std::pair<QString, QString>> videne;
  std::vector<KlucPritomnosti> kandidati;
  db.ReadRows(QStringLiteral("SELECT DISTINCT a.identifikator_kluca, z.meno_majitela, "
                             "z.poradove_cislo_pre_rovnake_meno, z.poschodie, z.cislo_bytu, "
                             "z.nezaznamenat_udalosti_s_klucom FROM aktualne_kluce_na_zariadeniach a "
                             "INNER JOIN zoznam_klucov z ON a.identifikator_kluca = z.identifikator_kluca "
                             "WHERE a.sietova_adresa IN (") +
                  Otazniky(vsetky.size()) + QStringLiteral(") AND z.typ_systemoveho_kluca = 0"),
              vsetky, [&](const jet::RowView& r) {
                if (r.Int(5) != 0) return true;  // its events are not recorded
                const QString id = QString::fromUtf8(r.Utf8(0).data(), static_cast<qsizetype>(r.Utf8(0).size()));
                KlucPritomnosti k{id, NazovKluca(r, id), StavPritomnosti::BezUdalosti};
                if (videne.insert({k.identifikator, k.nazov}).second) kandidati.push_back(std::move(k));
                return true;
              });

  // The deciding event of each: the key's events newest first, on the index
  // of the key and the time, until one at a lock of the zone decides.
  const QString sql = DotazRozhodujucejUdalosti(e.size(), x.size());
  const QVariantList adresy = Cisla(e) + Cisla(x);
  for (KlucPritomnosti& k : kandidati) {
    // The order must follow the placeholders of DotazRozhodujucejUdalosti: the key, the entry
    // addresses, then the exit addresses.
    QVariantList p{k.identifikator};
    p += adresy;
    // The rows of the newest second, of them the one stored last.
    std::string sekunda;
    // Largest row id seen so far within the newest second.
    qint64 najnovsi = 0;
    db.ReadRows(sql, p, [&](const jet::RowView& r) {
      // Rows come newest first, so the first one with another time ends the read and older history
      // is not walked.
      if (!sekunda.empty() && r.Utf8(1) != sekunda) return false;
      // The first row sets the second; later rows of it win only with a higher row id. With an
      // entry of id 7 and an exit of id 9 in the same second, the exit decides, whichever is
      // returned first.
      if (sekunda.empty() || r.Int(2) > najnovsi) {
        sekunda = std::string(r.Utf8(1));
        najnovsi = r.Int(2);
        // The query lets code 1 through only at entry locks and 2 or 101-109 only at exit locks,
        // so a code other than 1 is an exit here. A key with no row keeps BezUdalosti.
        k.stav = r.Int(0) == 1 ? StavPritomnosti::Pritomny : StavPritomnosti::Nepritomny;
      }
      return true;
    });
  }
  return kandidati;
}

// Newest first. Of two events in one second the one stored last decides (the
// row id): the key's index also holds the device, whose order would put them
// otherwise; the caller picks it from the rows of that second (a sort of them
// here would cost a sorter per key).
QString DotazRozhodujucejUdalosti(qsizetype vstupov, qsizetype vystupov) {
  return QStringLiteral(
             "SELECT smer_vstupu_kod, datumcas, rowid FROM udalosti_s_klucami WHERE identifikator_kluca = ? AND "
             "((sietova_adresa IN (") +
         Otazniky(vstupov) + QStringLiteral(") AND smer_vstupu_kod = 1) OR (sietova_adresa IN (") + Otazniky(vystupov) +
         QStringLiteral(
             ") AND (smer_vstupu_kod = 2 OR (smer_vstupu_kod >= 101 AND smer_vstupu_kod <= 109)))) "
             "ORDER BY datumcas DESC");
}

QString RiadokPritomnosti(const KlucPritomnosti& kluc) {
  // left cuts a long name and leftJustified fills a short one, so the status starts at the same
  // character in each row.
  QString riadok = kluc.nazov.left(30).leftJustified(30, QLatin1Char(' ')) + QLatin1Char(' ');
  switch (kluc.stav) {
    case StavPritomnosti::Pritomny:
      return riadok + QStringLiteral("** ") + Preloz(QString::fromUtf8("prítomný")) + QStringLiteral(" **");
    case StavPritomnosti::Nepritomny:
      return riadok + QString(14, QLatin1Char('-'));
    case StavPritomnosti::BezUdalosti:
      break;
  }
  return riadok + QStringLiteral("** ") + Preloz(QStringLiteral("nie je udalost")) + QStringLiteral(" **");
}
