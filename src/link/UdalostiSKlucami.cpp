#include "link/UdalostiSKlucami.h"

#include <algorithm>
#include <deque>

#include "common/CVexIni.h"
#include "common/CitacOdNajnovsich.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/jet/Jet.h"

namespace {

enum Bunka { kDatum = 0, kAdresa = 1, kUmiestnenie = 2, kIdentifikator = 3, kMajitel = 4, kUdalost = 5 };

// Tables joined so that an event without a device, a name of its code or an
// owner row still shows; an owner text made of the key row's five fields,
// four blanks when there is no owner row.
const char* const kVyber =
    "SELECT u.datumcas, u.sietova_adresa, z.umiestnenie, u.identifikator_kluca, "
    "k.meno_majitela & ' ' & k.poradove_cislo_pre_rovnake_meno & ' ' & k.poschodie & ' ' & k.cislo_bytu & ' ' & "
    "k.poznamka AS majitel, p.pomenovanie";
const char* const kZdroj =
    " FROM ((udalosti_s_klucami AS u LEFT JOIN zariadenia AS z ON u.sietova_adresa = z.sietova_adresa) "
    "LEFT JOIN pomenovanie_dp AS p ON (u.sietova_adresa = p.sietova_adresa AND u.smer_vstupu_kod = p.index_dp)) "
    "LEFT JOIN zoznam_klucov AS k ON u.identifikator_kluca = k.identifikator_kluca";

// The identifier is at most this long (the field's size).
constexpr int kDlzkaIdentifikatora = 16;

// Ringing rows of the intercom (event code 24 in the fifth byte).
const char* const kVzorZvonenia = "D100????????18*";

// Characters from..to (counted from 1) as a hexadecimal number.
std::optional<int> Hex(const QString& id, int od, int po) {
  if (id.size() < po) return std::nullopt;
  const QString cast = id.mid(od - 1, po - od + 1);
  for (QChar c : cast)
    if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) return std::nullopt;
  bool ok = false;
  const int v = cast.toInt(&ok, 16);
  return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<int> KodDDS(const QString& id) {
  if (!id.startsWith(QLatin1String("D100"), Qt::CaseInsensitive)) return std::nullopt;
  for (int i = 0; i < 6; ++i)
    if (!Hex(id, 5 + 2 * i, 6 + 2 * i)) return std::nullopt;  // a row the decoding leaves alone
  return Hex(id, 13, 14);
}

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

PodmienkaUdalosti PodmienkaUdalosti::a(const QString& dalsia, const QVariantList& dalsieParametre) const {
  PodmienkaUdalosti p = *this;
  p.sql = sql.isEmpty() ? dalsia : QStringLiteral("(") + sql + QStringLiteral(") AND ") + dalsia;
  p.parametre += dalsieParametre;
  p.ostatne = ostatne.isEmpty() ? dalsia : QStringLiteral("(") + ostatne + QStringLiteral(") AND ") + dalsia;
  p.ostatneParametre += dalsieParametre;
  return p;
}

std::vector<qint32> AdresyZFiltra(const QString& text) {
  std::vector<qint32> adresy;
  QString t = text.trimmed();
  if (t.isEmpty()) return adresy;
  t += QLatin1Char(',');
  t.replace(QLatin1Char(' '), QLatin1Char(','));
  for (const QString& kus : t.split(QLatin1Char(','))) {
    if (kus.isEmpty() || !platform::IsNumeric(kus)) continue;
    const double v = platform::RoundHalfEven(platform::ToNumber(kus));
    // A number beyond a 32-bit whole number names no device: left out.
    if (v < -2147483648.0 || v > 2147483647.0) continue;
    adresy.push_back(static_cast<qint32>(v));
  }
  return adresy;
}

QString VzorKlucaZFiltra(const QString& text) {
  QString vzor;
  for (QChar c : text.trimmed()) {
    // The engine's LIKE also reads "#" (a digit) and "[" (a set): bracketed,
    // each is itself. "%" and "_" are ordinary characters there.
    if (c == QLatin1Char('#') || c == QLatin1Char('['))
      vzor += QLatin1Char('[') + c + QLatin1Char(']');
    else
      vzor += c;
  }
  return vzor + QLatin1Char('*');
}

std::optional<RozsahKluca> RozsahKlucaZFiltra(const QString& text) {
  QString zaciatok;
  for (QChar c : text.trimmed()) {
    if (c == QLatin1Char('?') || c == QLatin1Char('*')) break;
    zaciatok += c;
  }
  if (zaciatok.isEmpty()) return std::nullopt;
  RozsahKluca r;
  r.od = zaciatok;
  // In Czech order "ch" is one letter after "h": an identifier that goes on
  // with "h" after a final "c" sorts beyond the identifiers that begin with
  // the text. The span then ends after those of the text without that "c".
  QString koren = zaciatok;
  if (koren.endsWith(QLatin1Char('c'), Qt::CaseInsensitive)) koren.chop(1);
  if (!koren.isEmpty()) {
    // The last code point sorts after every character; an identifier that
    // begins with the text is shorter than this bound or differs from it
    // before its end.
    r.po = koren;
    for (int i = 0; i < kDlzkaIdentifikatora; ++i) r.po += QString::fromUcs4(U"\U0010FFFF", 1);
  }
  return r;
}

PodmienkaUdalosti PodmienkaZFiltra(const FilterUdalosti& f, const QDate& dnes) {
  PodmienkaUdalosti p;
  if (!f.kluc.trimmed().isEmpty()) {
    // The engine's LIKE is a function, which no index serves: a span of the
    // key index does, and LIKE stays the exact test.
    if (const auto r = RozsahKlucaZFiltra(f.kluc)) {
      p = p.a(QStringLiteral("u.identifikator_kluca >= ?"), {r->od});
      p.rozsahKluca = {r->od};
      if (!r->po.isEmpty()) {
        p = p.a(QStringLiteral("u.identifikator_kluca < ?"), {r->po});
        p.rozsahKluca << r->po;
      }
    }
    p = p.a(QStringLiteral("u.identifikator_kluca LIKE ?"), {VzorKlucaZFiltra(f.kluc)});
  }
  if (f.lenDnes) {
    p = p.a(QStringLiteral("u.datumcas >= ?"), {QDateTime(dnes, QTime(0, 0))});
  } else {
    if (f.od) p = p.a(QStringLiteral("u.datumcas >= ?"), {*f.od});
    if (f.po) p = p.a(QStringLiteral("u.datumcas <= ?"), {*f.po});
  }
  // The addresses go first in the whole condition, in the order typed.
  std::vector<qint32> adresy = AdresyZFiltra(f.adresy);
  if (!adresy.empty()) {
    QStringList casti;
    QVariantList hodnoty;
    for (qint32 a : adresy) {
      casti << QStringLiteral("u.sietova_adresa = ?");
      hodnoty << a;
    }
    const QString skupina = QStringLiteral("(") + casti.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    p.sql = p.sql.isEmpty() ? skupina : skupina + QStringLiteral(" AND (") + p.sql + QStringLiteral(")");
    p.parametre = hodnoty + p.parametre;
    std::sort(adresy.begin(), adresy.end());
    adresy.erase(std::unique(adresy.begin(), adresy.end()), adresy.end());
    p.adresy = std::move(adresy);
  }
  return p;
}

QStringList TitulkyUdalosti() {
  const QString devat(9, QLatin1Char(' '));
  return {Preloz(QStringLiteral("Dátum/čas")),     Preloz(QStringLiteral("SA")),
          Preloz(QStringLiteral("Umiestnenie")),   Preloz(QStringLiteral("Identifikátor")),
          Preloz(QStringLiteral("Majiteľ kľúča")), devat + Preloz(QStringLiteral("Udalosť")) + devat};
}

std::unique_ptr<jet::Recordset> OtvorUdalosti(const PodmienkaUdalosti& podmienka, bool najstarsieNajprv) {
  if (!gGlobalnaDatabaza) return nullptr;
  // Events of the same second in the order they were written.
  return gGlobalnaDatabaza->OpenRecordset(
      QString::fromLatin1(kVyber) + QString::fromLatin1(kZdroj) + podmienka.kdeSQL() +
          (najstarsieNajprv ? QStringLiteral(" ORDER BY u.datumcas, u.rowid")
                            : QStringLiteral(" ORDER BY u.datumcas DESC, u.rowid DESC")),
      podmienka.parametre, jet::RecordsetType::ForwardOnly);
}

SurovaUdalost CitajUdalost(const jet::Recordset& rs) {
  SurovaUdalost u;
  for (int i = 0; i < 6; ++i) u.hodnoty[size_t(i)] = rs.Fields(i);
  return u;
}

namespace {

// Events of a span of keys up to this many are read through the key index
// and sorted; a span that holds more is dense enough in the log for the
// walk along the time's index to fill a batch soon.
constexpr int kMalyRozsahKluca = 2000;

// Whether the listing (of all addresses) reads its key span and sorts it:
// the span's events are counted through the key index, up to the limit.
bool ZoraditRozsahKluca(const PodmienkaUdalosti& p) {
  if (p.rozsahKluca.isEmpty() || !p.adresy.empty() || !gGlobalnaDatabaza) return false;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      p.rozsahKluca.size() > 1
          ? QStringLiteral("SELECT identifikator_kluca FROM udalosti_s_klucami WHERE identifikator_kluca >= ? AND "
                           "identifikator_kluca < ?")
          : QStringLiteral("SELECT identifikator_kluca FROM udalosti_s_klucami WHERE identifikator_kluca >= ?"),
      p.rozsahKluca, jet::RecordsetType::ForwardOnly);
  int n = 0;
  for (; rs && !rs->Eof() && n <= kMalyRozsahKluca; rs->MoveNext()) ++n;
  return rs && n <= kMalyRozsahKluca;
}

// The reading of one address's log (or of the whole condition).
DotazOdNajnovsich DotazPreAdresu(const PodmienkaUdalosti& p, std::optional<qint32> adresa, bool zoradit) {
  DotazOdNajnovsich d;
  d.zoradit = zoradit;
  d.vyber = QString::fromLatin1(kVyber) + QStringLiteral(", u.rowid") + QString::fromLatin1(kZdroj);
  d.cas = QStringLiteral("u.datumcas");
  d.id = QStringLiteral("u.rowid");
  d.stlpecCasu = 0;
  d.stlpecId = 6;
  if (!adresa) {
    d.podmienka = p.sql;
    d.parametre = p.parametre;
  } else {
    d.podmienka = QStringLiteral("u.sietova_adresa = ?");
    d.parametre = {*adresa};
    if (!p.ostatne.isEmpty()) {
      d.podmienka += QStringLiteral(" AND (") + p.ostatne + QStringLiteral(")");
      d.parametre += p.ostatneParametre;
    }
  }
  return d;
}

}  // namespace

struct CitacUdalosti::Zdroj {
  CitacOdNajnovsich citac;
  std::deque<std::vector<QVariant>> zasoba;  // rows read but not yet handed on
};

CitacUdalosti::CitacUdalosti(const PodmienkaUdalosti& podmienka) {
  if (podmienka.adresy.size() < 2) {
    zdroje_.push_back(
        Zdroj{CitacOdNajnovsich(DotazPreAdresu(podmienka, std::nullopt, ZoraditRozsahKluca(podmienka))), {}});
  } else {
    for (qint32 a : podmienka.adresy)
      zdroje_.push_back(Zdroj{CitacOdNajnovsich(DotazPreAdresu(podmienka, a, false)), {}});
  }
}

CitacUdalosti::~CitacUdalosti() = default;

bool CitacUdalosti::Koniec() const {
  for (const Zdroj& z : zdroje_)
    if (!z.zasoba.empty() || !z.citac.Koniec()) return false;
  return true;
}

bool CitacUdalosti::Citaj(int n, std::vector<SurovaUdalost>* riadky) {
  if (!gGlobalnaDatabaza) return false;
  for (int vydane = 0; vydane < n; ++vydane) {
    // The newest record at the head of any address's rows.
    Zdroj* najnovsi = nullptr;
    for (Zdroj& z : zdroje_) {
      if (z.zasoba.empty() && !z.citac.Koniec()) {
        std::vector<std::vector<QVariant>> nove;
        if (!z.citac.Citaj(*gGlobalnaDatabaza, n, &nove)) return false;
        z.zasoba.insert(z.zasoba.end(), std::make_move_iterator(nove.begin()), std::make_move_iterator(nove.end()));
      }
      if (z.zasoba.empty()) continue;
      if (!najnovsi) {
        najnovsi = &z;
        continue;
      }
      const auto& a = z.zasoba.front();
      const auto& b = najnovsi->zasoba.front();
      const QDateTime ca = a[0].toDateTime(), cb = b[0].toDateTime();
      if (ca > cb || (ca == cb && a[6].toLongLong() > b[6].toLongLong())) najnovsi = &z;
    }
    if (!najnovsi) break;
    // The whole record: the rows of its owner rows follow one another.
    const qint64 id = najnovsi->zasoba.front()[6].toLongLong();
    while (!najnovsi->zasoba.empty() && najnovsi->zasoba.front()[6].toLongLong() == id) {
      SurovaUdalost u;
      for (int i = 0; i < 6; ++i) u.hodnoty[size_t(i)] = std::move(najnovsi->zasoba.front()[size_t(i)]);
      u.id = id;
      riadky->push_back(std::move(u));
      najnovsi->zasoba.pop_front();
    }
  }
  return true;
}

void CitacUdalosti::PokracujPo(const QVariant& cas, qint64 id) {
  for (Zdroj& z : zdroje_) {
    z.citac.PokracujPo(cas, id);
    z.zasoba.clear();
  }
}

std::optional<qint64> PoslednaZapisanaUdalost() {
  if (!gGlobalnaDatabaza) return std::nullopt;
  auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT MAX(rowid) FROM udalosti_s_klucami"), {},
                                             jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return std::nullopt;
  return rs->Fields(0).toLongLong();
}

namespace {
// Row ids looked up per query: one text of the query for any number of them.
constexpr int kIdNaDotaz = 32;
}  // namespace

QString DotazZapisanychUdalosti(const PodmienkaUdalosti& podmienka, int pocet) {
  QStringList otazniky;
  for (int i = 0; i < pocet; ++i) otazniky << QStringLiteral("?");
  const QString idy = QStringLiteral("u.rowid IN (") + otazniky.join(QStringLiteral(", ")) + QStringLiteral(")");
  // No index of the log: the filter's own (an address, the key, the time)
  // would read all of the day's or the key's events to find these few.
  QString zdroj = QString::fromLatin1(kZdroj);
  zdroj.replace(QStringLiteral("udalosti_s_klucami AS u "), QStringLiteral("udalosti_s_klucami AS u NOT INDEXED "));
  return QString::fromLatin1(kVyber) + QStringLiteral(", u.rowid") + zdroj + podmienka.a(idy, {}).kdeSQL() +
         QStringLiteral(" ORDER BY u.datumcas DESC, u.rowid DESC");
}

bool CitajZapisaneUdalosti(const PodmienkaUdalosti& podmienka, qint64 poId, qint64 doId,
                           std::vector<SurovaUdalost>* riadky) {
  if (!gGlobalnaDatabaza) return false;
  const QString sql = DotazZapisanychUdalosti(podmienka, kIdNaDotaz);
  std::vector<SurovaUdalost> nove;
  for (qint64 od = poId + 1; od <= doId; od += kIdNaDotaz) {
    QVariantList parametre = podmienka.parametre;
    // Ids beyond the span stand for no row (a row id is never negative).
    for (qint64 i = od; i < od + kIdNaDotaz; ++i) parametre << (i <= doId ? i : qint64(-1));
    auto rs = gGlobalnaDatabaza->OpenRecordset(sql, parametre, jet::RecordsetType::ForwardOnly);
    if (!rs) return false;
    for (; !rs->Eof(); rs->MoveNext()) {
      SurovaUdalost u = CitajUdalost(*rs);
      u.id = rs->Fields(6).toLongLong();
      nove.push_back(std::move(u));
    }
    const bool chyba = rs->lastError().failed();
    rs->Close();
    if (chyba) return false;
  }
  // The spans' rows merged into the listing's order; the rows of one event
  // (one per owner row) stay as the query gave them.
  std::stable_sort(nove.begin(), nove.end(), [](const SurovaUdalost& a, const SurovaUdalost& b) {
    const QDateTime ca = a.hodnoty[kDatum].toDateTime(), cb = b.hodnoty[kDatum].toDateTime();
    return ca != cb ? ca > cb : a.id > b.id;
  });
  for (SurovaUdalost& u : nove) riadky->push_back(std::move(u));
  return true;
}

QString DotazDavkyUdalosti(const PodmienkaUdalosti& podmienka, std::optional<qint32> adresa, bool poZazname) {
  const bool zoradit = !adresa && podmienka.adresy.size() < 2 && ZoraditRozsahKluca(podmienka);
  return CitacOdNajnovsich(DotazPreAdresu(podmienka, adresa, zoradit)).Dotaz(poZazname);
}

RiadokUdalosti ZobrazenyRiadok(const SurovaUdalost& u) {
  RiadokUdalosti r;
  const QVariant& d = u.hodnoty[kDatum];
  r.bunky[kDatum] = d.isNull() ? QString() : platform::GeneralDateText(d.toDateTime());
  r.bunky[kAdresa] = u.hodnoty[kAdresa].isNull() ? QString() : QString::number(u.hodnoty[kAdresa].toInt());
  for (int i : {kUmiestnenie, kIdentifikator, kMajitel, kUdalost}) r.bunky[size_t(i)] = Text(u.hodnoty[size_t(i)]);
  return r;
}

bool CitaUtajenyHovor(const QString& identifikator) {
  const auto kod = KodDDS(identifikator);
  return kod && (*kod == 26 || *kod == 30);
}

std::optional<bool> NastavujeUtajenyHovor(const QString& identifikator) {
  const auto kod = KodDDS(identifikator);
  if (!kod || *kod != 24) return std::nullopt;
  const int a = *Hex(identifikator, 5, 6) + 256 * *Hex(identifikator, 7, 8);
  return a >= 1 && a <= 8;
}

bool DekoderUdalosti::StavPred(const QDateTime& datumCas) {
  if (!gGlobalnaDatabaza) return false;
  const PodmienkaUdalosti p = podmienka_.a(QStringLiteral("u.datumcas < ? AND u.identifikator_kluca LIKE ?"),
                                           {datumCas, QString::fromLatin1(kVzorZvonenia)});
  auto rs =
      gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT u.identifikator_kluca FROM udalosti_s_klucami AS u") +
                                           p.kdeSQL() + QStringLiteral(" ORDER BY u.datumcas DESC"),
                                       p.parametre, jet::RecordsetType::ForwardOnly);
  // The newest ringing that reads as one decides.
  for (; rs && !rs->Eof(); rs->MoveNext())
    if (const auto stav = NastavujeUtajenyHovor(Text(rs->Fields(0)))) return *stav;
  return false;
}

std::vector<RiadokUdalosti> DekoderUdalosti::DekodujOdNajnovsej(const std::vector<SurovaUdalost>& davka) {
  std::vector<RiadokUdalosti> riadky;
  riadky.reserve(davka.size());
  for (const SurovaUdalost& u : davka) riadky.push_back(ZobrazenyRiadok(u));
  // The state the batch starts from is asked for only when a call row comes
  // before any ringing of the batch.
  bool potrebny = false;
  for (auto it = davka.rbegin(); it != davka.rend(); ++it) {
    const QString id = Text(it->hodnoty[kIdentifikator]);
    if (NastavujeUtajenyHovor(id)) break;
    if (CitaUtajenyHovor(id)) {
      potrebny = true;
      break;
    }
  }
  uprava_.NastavUtajenyHovor(potrebny && !davka.empty() && StavPred(davka.back().hodnoty[kDatum].toDateTime()));
  for (auto it = riadky.rbegin(); it != riadky.rend(); ++it) uprava_.UpravRiadokUdalosti(*it);
  return riadky;
}

std::vector<RiadokUdalosti> DekoderUdalosti::DekodujOdNajstarsej(const std::vector<SurovaUdalost>& davka) {
  std::vector<RiadokUdalosti> riadky;
  riadky.reserve(davka.size());
  for (const SurovaUdalost& u : davka) riadky.push_back(ZobrazenyRiadok(u));
  if (!stavPokracuje_) {
    bool potrebny = false;
    for (const SurovaUdalost& u : davka) {
      const QString id = Text(u.hodnoty[kIdentifikator]);
      if (NastavujeUtajenyHovor(id)) break;
      if (CitaUtajenyHovor(id)) {
        potrebny = true;
        break;
      }
    }
    stavPokracuje_ = potrebny && !davka.empty() && StavPred(davka.front().hodnoty[kDatum].toDateTime());
  }
  uprava_.NastavUtajenyHovor(*stavPokracuje_);
  for (RiadokUdalosti& r : riadky) uprava_.UpravRiadokUdalosti(r);
  stavPokracuje_ = uprava_.UtajenyHovor();
  return riadky;
}

std::optional<std::pair<QDateTime, QDateTime>> RozsahUdalosti(const PodmienkaUdalosti& podmienka) {
  if (!gGlobalnaDatabaza) return std::nullopt;
  // The joins of the listing add no dates: the log alone is asked.
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT MAX(u.datumcas), MIN(u.datumcas) FROM udalosti_s_klucami AS u") + podmienka.kdeSQL(),
      podmienka.parametre, jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof() || rs->Fields(0).isNull()) return std::nullopt;
  return std::make_pair(rs->Fields(0).toDateTime(), rs->Fields(1).toDateTime());
}

int CasZobrazeniaFotky() {
  const double s =
      gIniSubor.IniNumeric(QStringLiteral("MAIN"), QStringLiteral("CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI"));
  if (s <= 0) return 0;
  return static_cast<int>(std::min(platform::RoundHalfEven(s), 86400.0 * 365));
}
