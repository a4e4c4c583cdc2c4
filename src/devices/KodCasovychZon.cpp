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

std::optional<PriradeniaKlucov> PriradeniaKlucov::Nacitaj(jet::Database& db, std::optional<int> adresa) {
  PriradeniaKlucov p;
  const QString kde = adresa ? QStringLiteral(" WHERE sietova_adresa = ?") : QString();
  const QVariantList param = adresa ? QVariantList{*adresa} : QVariantList{};
  {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT sietova_adresa, identifikator_kluca, kod_povolenych_casovych_zon "
                                              "FROM kluce_na_zariadeniach_priamo") +
                                   kde,
                               param, jet::RecordsetType::ForwardOnly);
    if (!rs) return std::nullopt;
    for (; !rs->Eof(); rs->MoveNext())
      p.priame_[rs->Fields(0).toInt()].push_back({rs->Fields(1).toString(), rs->Fields(2)});
    if (rs->lastError().failed()) return std::nullopt;
  }
  {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT sietova_adresa, nazov_skupiny, kod_povolenych_casovych_zon FROM "
                                              "priradenie_zariadeni_ku_skupinam") +
                                   kde,
                               param, jet::RecordsetType::ForwardOnly);
    if (!rs) return std::nullopt;
    for (; !rs->Eof(); rs->MoveNext())
      p.skupinyZariadeni_[rs->Fields(0).toInt()].push_back(
          {KlucIdentifikatora(rs->Fields(1).toString()), rs->Fields(2)});
    if (rs->lastError().failed()) return std::nullopt;
  }
  {
    auto rs = db.OpenRecordset(
        adresa
            ? QStringLiteral("SELECT nazov_skupiny, identifikator_kluca FROM kluce_v_skupinach WHERE nazov_skupiny IN "
                             "(SELECT nazov_skupiny FROM priradenie_zariadeni_ku_skupinam WHERE sietova_adresa = ?)")
            : QStringLiteral("SELECT nazov_skupiny, identifikator_kluca FROM kluce_v_skupinach"),
        param, jet::RecordsetType::ForwardOnly);
    if (!rs) return std::nullopt;
    for (; !rs->Eof(); rs->MoveNext())
      p.kluceSkupin_[KlucIdentifikatora(rs->Fields(0).toString())].push_back(rs->Fields(1).toString());
    if (rs->lastError().failed()) return std::nullopt;
  }
  return p;
}

KluceNaZariadeni PriradeniaKlucov::PreZariadenie(int sietovaAdresa, int maska) const {
  struct Zbierka {
    QString identifikator;
    std::optional<KodPriradenia> priamy;
    std::vector<KodPriradenia> skupinove;
  };
  QHash<QString, Zbierka> zbierka;
  const auto priame = priame_.constFind(sietovaAdresa);
  if (priame != priame_.cend())
    for (const auto& [id, kod] : *priame) {
      Zbierka& z = zbierka[KlucIdentifikatora(id)];
      if (z.identifikator.isEmpty()) z.identifikator = id;
      z.priamy = kod;
    }
  const auto skupiny = skupinyZariadeni_.constFind(sietovaAdresa);
  if (skupiny != skupinyZariadeni_.cend())
    for (const auto& [skupina, kod] : *skupiny) {
      const auto kluce = kluceSkupin_.constFind(skupina);
      if (kluce == kluceSkupin_.cend()) continue;
      for (const QString& id : *kluce) {
        Zbierka& z = zbierka[KlucIdentifikatora(id)];
        if (z.identifikator.isEmpty()) z.identifikator = id;
        z.skupinove.push_back(kod);
      }
    }
  KluceNaZariadeni out;
  out.kluce.reserve(zbierka.size());
  for (auto it = zbierka.cbegin(); it != zbierka.cend(); ++it)
    out.kluce.push_back({it->identifikator, ZuzKodCasovychZon(maska, it->priamy, it->skupinove)});
  std::sort(out.kluce.begin(), out.kluce.end(), [](const KlucNaZariadeni& a, const KlucNaZariadeni& b) {
    return KlucIdentifikatora(a.identifikator) < KlucIdentifikatora(b.identifikator);
  });
  return out;
}

std::optional<KluceNaZariadeni> ZistiKluceNaZariadeni(jet::Database& db, int sietovaAdresa) {
  const std::optional<int> maska = MaskaCasovychZonZariadenia(db, sietovaAdresa);
  if (!maska) return std::nullopt;
  const auto priradenia = PriradeniaKlucov::NacitajPreZariadenie(db, sietovaAdresa);
  if (!priradenia) return std::nullopt;
  return priradenia->PreZariadenie(sietovaAdresa, *maska);
}
