#include "devices/KodCasovychZon.h"

#include <algorithm>

#include "common/GlobalnaDatabaza.h"
#include "platform/jet/Jet.h"

namespace {

// Rows of a query as (text, value) pairs; nullopt when the query failed.
std::optional<std::vector<std::pair<QString, QVariant>>> Dvojice(jet::Database& db, const QString& sql,
                                                                 const QVariantList& p) {
  auto rs = db.OpenRecordset(sql, p, jet::RecordsetType::ForwardOnly);
  if (!rs) return std::nullopt;
  std::vector<std::pair<QString, QVariant>> out;
  for (; !rs->Eof(); rs->MoveNext()) out.emplace_back(rs->Fields(0).toString(), rs->Fields(1));
  if (rs->lastError().failed()) return std::nullopt;
  return out;
}

}  // namespace

QString KlucIdentifikatora(const QString& identifikator) { return identifikator.toLower(); }

std::uint8_t ZuzKodCasovychZon(int maskaZariadenia, const std::optional<KodPriradenia>& priamy,
                               const std::vector<KodPriradenia>& skupinove) {
  const auto kod = [](const KodPriradenia& v) { return v.isNull() ? 0 : (v.toInt() & 0xFF); };
  int r = maskaZariadenia & 0xFF;
  if (r == 0) return 0;
  if (priamy) r &= kod(*priamy);
  if (r == 0) return 0;
  for (const KodPriradenia& s : skupinove) r &= kod(s);
  return static_cast<std::uint8_t>(r);
}

std::optional<int> MaskaCasovychZonZariadenia(jet::Database& db, int sietovaAdresa) {
  auto rs = db.OpenRecordset(
      QStringLiteral("SELECT kod_povolenych_casovych_zon FROM parametre_zamkov WHERE sietova_adresa = ?"),
      {sietovaAdresa}, jet::RecordsetType::ForwardOnly);
  if (!rs) return std::nullopt;
  if (rs->Eof()) return 0;
  bool ok = false;
  const int maska = rs->Fields(0).toInt(&ok);
  return ok ? (maska & 0xFF) : 0;
}

std::optional<std::uint8_t> ZistiKodCasovychZonKlucaNaZariadeni(jet::Database& db, int sietovaAdresa,
                                                                const QString& identifikatorKluca) {
  const std::optional<int> maska = MaskaCasovychZonZariadenia(db, sietovaAdresa);
  if (!maska) return std::nullopt;
  if (*maska == 0) return 0;
  const auto priame = Dvojice(
      db,
      QStringLiteral("SELECT identifikator_kluca, kod_povolenych_casovych_zon FROM kluce_na_zariadeniach_priamo "
                     "WHERE identifikator_kluca = ? AND sietova_adresa = ?"),
      {identifikatorKluca, sietovaAdresa});
  if (!priame) return std::nullopt;
  std::optional<KodPriradenia> priamy;
  if (!priame->empty()) priamy = priame->front().second;
  if (ZuzKodCasovychZon(*maska, priamy, {}) == 0) return 0;
  const auto skupiny = Dvojice(
      db,
      QStringLiteral("SELECT p.nazov_skupiny, p.kod_povolenych_casovych_zon FROM kluce_v_skupinach AS k INNER JOIN "
                     "priradenie_zariadeni_ku_skupinam AS p ON k.nazov_skupiny = p.nazov_skupiny "
                     "WHERE k.identifikator_kluca = ? AND p.sietova_adresa = ?"),
      {identifikatorKluca, sietovaAdresa});
  if (!skupiny) return std::nullopt;
  std::vector<KodPriradenia> kody;
  for (const auto& s : *skupiny) kody.push_back(s.second);
  return ZuzKodCasovychZon(*maska, priamy, kody);
}

std::optional<std::uint8_t> ZistiKodCasovychZonKlucaNaZariadeni(int sietovaAdresa, const QString& identifikatorKluca) {
  if (!gGlobalnaDatabaza) return std::nullopt;
  return ZistiKodCasovychZonKlucaNaZariadeni(*gGlobalnaDatabaza, sietovaAdresa, identifikatorKluca);
}

// --- all keys of a device --------------------------------------------------

std::optional<PriradeniaKlucov> PriradeniaKlucov::NacitajVsetky(jet::Database& db) { return Nacitaj(db, std::nullopt); }

std::optional<PriradeniaKlucov> PriradeniaKlucov::NacitajPreZariadenie(jet::Database& db, int sietovaAdresa) {
  return Nacitaj(db, sietovaAdresa);
}

int PriradeniaKlucov::Kluc(const QString& identifikator) {
  const QString kluc = KlucIdentifikatora(identifikator);
  const auto it = indexKluca_.constFind(kluc);
  if (it != indexKluca_.cend()) return *it;
  const int k = int(identifikatorClena_.size());
  indexKluca_.insert(kluc, k);
  identifikatorClena_.emplace_back();
  return k;
}

std::optional<PriradeniaKlucov> PriradeniaKlucov::Nacitaj(jet::Database& db, std::optional<int> adresa) {
  PriradeniaKlucov p;
  const QString kde = adresa ? QStringLiteral(" WHERE sietova_adresa = ?") : QString();
  const QVariantList param = adresa ? QVariantList{*adresa} : QVariantList{};
  {
    auto rs = db.OpenRecordset(
        adresa
            ? QStringLiteral("SELECT nazov_skupiny, identifikator_kluca FROM kluce_v_skupinach WHERE nazov_skupiny IN "
                             "(SELECT nazov_skupiny FROM priradenie_zariadeni_ku_skupinam WHERE sietova_adresa = ?)")
            : QStringLiteral("SELECT nazov_skupiny, identifikator_kluca FROM kluce_v_skupinach"),
        param, jet::RecordsetType::ForwardOnly);
    if (!rs) return std::nullopt;
    for (; !rs->Eof(); rs->MoveNext()) {
      const QString nazov = KlucIdentifikatora(rs->Fields(0).toString());
      auto skupina = p.indexSkupiny_.constFind(nazov);
      if (skupina == p.indexSkupiny_.cend()) {
        skupina = p.indexSkupiny_.insert(nazov, int(p.clenovia_.size()));
        p.clenovia_.emplace_back();
      }
      const QString id = rs->Fields(1).toString();
      const int k = p.Kluc(id);
      if (p.identifikatorClena_[k].isNull()) p.identifikatorClena_[k] = id;
      p.clenovia_[*skupina].push_back(k);
    }
    if (rs->lastError().failed()) return std::nullopt;
  }
  {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT sietova_adresa, identifikator_kluca, kod_povolenych_casovych_zon "
                                              "FROM kluce_na_zariadeniach_priamo") +
                                   kde,
                               param, jet::RecordsetType::ForwardOnly);
    if (!rs) return std::nullopt;
    for (; !rs->Eof(); rs->MoveNext()) {
      const QString id = rs->Fields(1).toString();
      p.priame_[rs->Fields(0).toInt()].push_back({p.Kluc(id), id, rs->Fields(2)});
    }
    if (rs->lastError().failed()) return std::nullopt;
  }
  {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT sietova_adresa, nazov_skupiny, kod_povolenych_casovych_zon FROM "
                                              "priradenie_zariadeni_ku_skupinam") +
                                   kde,
                               param, jet::RecordsetType::ForwardOnly);
    if (!rs) return std::nullopt;
    for (; !rs->Eof(); rs->MoveNext()) {
      const auto skupina = p.indexSkupiny_.constFind(KlucIdentifikatora(rs->Fields(1).toString()));
      if (skupina == p.indexSkupiny_.cend()) continue;  // a group without keys gives no key
      p.skupinyZariadeni_[rs->Fields(0).toInt()].push_back({*skupina, rs->Fields(2)});
    }
    if (rs->lastError().failed()) return std::nullopt;
  }
  // Identifier order once for all devices.
  std::vector<std::pair<QString, int>> zoradene;
  zoradene.reserve(p.indexKluca_.size());
  for (auto it = p.indexKluca_.cbegin(); it != p.indexKluca_.cend(); ++it) zoradene.emplace_back(it.key(), it.value());
  std::sort(zoradene.begin(), zoradene.end());
  p.poradie_.assign(zoradene.size(), 0);
  for (size_t i = 0; i < zoradene.size(); ++i) p.poradie_[zoradene[i].second] = int(i);
  p.stav_.assign(zoradene.size(), Stav{});
  return p;
}

void PriradeniaKlucov::Zbierz(int sietovaAdresa, int maska) const {
  // Zones combine by AND, so the order of the assignments does not matter:
  // the code is the mask AND every code the key has on the device; an empty
  // code is no zone.
  const int epocha = ++epocha_;
  kluce_.clear();
  const auto kod = [](const QVariant& v) { return v.isNull() ? 0 : (v.toInt() & 0xFF); };
  const auto dotkni = [&](int k) -> Stav& {
    Stav& s = stav_[k];
    if (s.epocha != epocha) {
      s = Stav{epocha, maska & 0xFF, nullptr};
      kluce_.push_back(k);
    }
    return s;
  };
  const auto priame = priame_.constFind(sietovaAdresa);
  if (priame != priame_.cend())
    for (const Priamy& r : *priame) {
      Stav& s = dotkni(r.kluc);
      s.kod &= kod(r.kod);
      if (!s.identifikator) s.identifikator = &r.identifikator;
    }
  const auto skupiny = skupinyZariadeni_.constFind(sietovaAdresa);
  if (skupiny != skupinyZariadeni_.cend())
    for (const Skupinovy& r : *skupiny) {
      const int c = kod(r.kod);
      for (int k : clenovia_[r.skupina]) {
        Stav& s = dotkni(k);
        s.kod &= c;
        if (!s.identifikator) s.identifikator = &identifikatorClena_[k];
      }
    }
}

KluceNaZariadeni PriradeniaKlucov::PreZariadenie(int sietovaAdresa, int maska) const {
  Zbierz(sietovaAdresa, maska);
  std::sort(kluce_.begin(), kluce_.end(), [this](int a, int b) { return poradie_[a] < poradie_[b]; });
  KluceNaZariadeni out;
  out.kluce.reserve(kluce_.size());
  for (int k : kluce_) out.kluce.push_back({*stav_[k].identifikator, static_cast<std::uint8_t>(stav_[k].kod)});
  return out;
}

bool PriradeniaKlucov::ZhodujeSaSoZrkadlom(int sietovaAdresa, int maska,
                                           const std::vector<std::pair<QString, QVariant>>& zrkadlo) const {
  Zbierz(sietovaAdresa, maska);
  if (zrkadlo.size() != kluce_.size()) return false;
  const int epocha = epocha_;
  for (const auto& [id, kod] : zrkadlo) {
    const auto k = indexKluca_.constFind(KlucIdentifikatora(id));
    if (k == indexKluca_.cend()) return false;
    Stav& s = stav_[*k];
    // Each wanted key matches one mirror row: a second row of the same key
    // finds it already taken.
    if (s.epocha != epocha || *s.identifikator != id || kod.isNull() || kod.toInt() != s.kod) return false;
    s.epocha = 0;
  }
  return true;
}

std::optional<KluceNaZariadeni> ZistiKluceNaZariadeni(jet::Database& db, int sietovaAdresa) {
  const std::optional<int> maska = MaskaCasovychZonZariadenia(db, sietovaAdresa);
  if (!maska) return std::nullopt;
  const auto priradenia = PriradeniaKlucov::NacitajPreZariadenie(db, sietovaAdresa);
  if (!priradenia) return std::nullopt;
  return priradenia->PreZariadenie(sietovaAdresa, *maska);
}
