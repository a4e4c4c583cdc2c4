#include "devices/KontrolaAktualizacie.h"

#include <QHash>
#include <optional>

#include "common/GlobalnaDatabaza.h"
#include "devices/KodCasovychZon.h"
#include "devices/ZrkadloZariadenia.h"
#include "platform/jet/Jet.h"

namespace {

// The zone fields compared between the mirror and the system zone, in order.
const char* const kPolia[] = {"dni_v_tyzdny_kod", "do_sekundy",     "dvere_otvorene_flag",
                              "od_sekundy",       "zakazany_vstup", "zakazany_vystup"};

struct Zariadenie {
  int adresa = 0;
  QString umiestnenie;
  bool oznacene = false;
};

// Two stored values differ: Null on one side only, or unequal values.
bool Rozne(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() != b.isNull();
  if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) return a.toBool() != b.toBool();
  return a.toLongLong() != b.toLongLong();
}

class Kontrola {
 public:
  explicit Kontrola(jet::Database& db) : db_(db) {}

  // Nullopt: a read failed.
  std::optional<bool> ZariadenieSaLisi(const Zariadenie& z, bool vsetkyZariadenia) {
    const std::optional<int> maska = MaskaCasovychZonZariadenia(db_, z.adresa);
    if (!maska) return std::nullopt;
    const std::optional<bool> zony = ZonySaLisia(z.adresa, *maska);
    if (!zony || *zony) return zony;
    return KluceSaLisia(z.adresa, *maska, vsetkyZariadenia);
  }

 private:
  std::optional<bool> ZonySaLisia(int adresa, int maska) {
    if (!systemoveZony_) {
      auto rs = db_.OpenRecordset(QStringLiteral("SELECT poradove_cislo, dni_v_tyzdny_kod, do_sekundy, "
                                                 "dvere_otvorene_flag, od_sekundy, zakazany_vstup, zakazany_vystup "
                                                 "FROM casove_zony_systemu"),
                                  {}, jet::RecordsetType::ForwardOnly);
      if (!rs) return std::nullopt;
      QHash<int, QVariantList> zony;
      for (; !rs->Eof(); rs->MoveNext()) {
        QVariantList polia;
        for (int i = 1; i <= 6; ++i) polia << rs->Fields(i);
        zony.insert(rs->Fields(0).toInt(), polia);
      }
      if (rs->lastError().failed()) return std::nullopt;
      systemoveZony_ = std::move(zony);
    }
    auto rs = db_.OpenRecordset(QStringLiteral("SELECT poradove_cislo, dni_v_tyzdny_kod, do_sekundy, "
                                               "dvere_otvorene_flag, od_sekundy, zakazany_vstup, zakazany_vystup FROM "
                                               "aktualne_casove_zony_na_zariadeniach WHERE sietova_adresa = ?"),
                                {adresa}, jet::RecordsetType::ForwardOnly);
    if (!rs) return std::nullopt;
    // The mirror holds one row per zone: the sum of the zone bits equals the
    // mask only then (a doubled row adds up and differs).
    qint64 sucet = 0;
    bool lisiSa = false;
    bool bezZon = false;
    for (; !rs->Eof(); rs->MoveNext()) {
      const QVariant cislo = rs->Fields(0);
      if (cislo.isNull()) {
        lisiSa = true;
        continue;
      }
      const int n = cislo.toInt();
      if (n == kZonyNeboliPoslane) {
        bezZon = true;
        continue;
      }
      if (n >= 1 && n <= 32)
        sucet += qint64(1) << (n - 1);
      else
        lisiSa = true;
      const auto systemova = systemoveZony_->constFind(n);
      if (systemova == systemoveZony_->cend()) {
        lisiSa = true;
        continue;
      }
      for (int i = 0; i < 6 && !lisiSa; ++i) lisiSa = Rozne(rs->Fields(i + 1), systemova->at(i));
    }
    if (rs->lastError().failed()) return std::nullopt;
    // A device that took no zones agrees as long as its mirror says only that.
    if (bezZon) return lisiSa || sucet != 0;
    return lisiSa || sucet != maska;
  }

  std::optional<bool> KluceSaLisia(int adresa, int maska, bool vsetkyZariadenia) {
    std::optional<PriradeniaKlucov> lenTohto;
    PriradeniaKlucov* priradenia = nullptr;
    if (vsetkyZariadenia) {
      // Every device will be compared: each assignment table and the key
      // mirror are read once, as numbers.
      if (!priradenia_) {
        priradenia_ = PriradeniaKlucov::NacitajVsetky(db_);
        if (priradenia_ && !priradenia_->NacitajZrkadlo(db_)) priradenia_.reset();
      }
      if (!priradenia_) return std::nullopt;
      priradenia = &*priradenia_;
    } else {
      lenTohto = PriradeniaKlucov::NacitajPreZariadenie(db_, adresa);
      if (!lenTohto || !lenTohto->NacitajZrkadlo(db_, adresa)) return std::nullopt;
      priradenia = &*lenTohto;
    }
    return !priradenia->ZhodujeSaSoZrkadlom(adresa, maska);
  }

  jet::Database& db_;
  std::optional<QHash<int, QVariantList>> systemoveZony_;
  std::optional<PriradeniaKlucov> priradenia_;
};

}  // namespace

VysledokKontrolyAktualizacie SkontrolujPotrebuAktualizacie(jet::Database& db,
                                                           const ParametreKontrolyAktualizacie& parametre,
                                                           const std::function<void(const QString&)>& priebeh,
                                                           const PriebehPrace& pocet) {
  VysledokKontrolyAktualizacie vysledok;
  const bool vsetky = parametre.sietovaAdresa < 0;
  QString sql = QStringLiteral("SELECT sietova_adresa, umiestnenie, treba_aktualizovat FROM zariadenia");
  QVariantList p;
  if (!vsetky) {
    sql += QStringLiteral(" WHERE sietova_adresa = ?");
    p << parametre.sietovaAdresa;
  } else {
    sql += QStringLiteral(" WHERE nevypytovat = False");
    if (!parametre.vrataneBateriovychModulov) sql += QStringLiteral(" AND typ_zariadenia <> 4");
  }
  std::vector<Zariadenie> zariadenia;
  {
    auto rs = db.OpenRecordset(sql, p, jet::RecordsetType::ForwardOnly);
    if (!rs) {
      // Nothing can be told about any device: the one asked about, or the
      // installation as a whole, is reported as needing an update.
      vysledok.trebaAktualizovat = true;
      if (!vsetky) vysledok.adresy.push_back(parametre.sietovaAdresa);
      return vysledok;
    }
    for (; !rs->Eof(); rs->MoveNext())
      zariadenia.push_back({rs->Fields(0).toInt(), rs->Fields(1).toString(), rs->Fields(2).toBool()});
  }
  Kontrola kontrola(db);
  // With all devices the assignment tables are read once, in one pass each
  // (the direct assignments have no index by device), at the first device
  // that gets as far as its keys.
  const bool vsetkyKluce = vsetky;
  const int spolu = static_cast<int>(zariadenia.size());
  for (int i = 0; i < spolu; ++i) {
    const Zariadenie& z = zariadenia[size_t(i)];
    OznamPriebeh(pocet, i, spolu);
    bool treba = z.oznacene;
    if (!treba) {
      if (priebeh) priebeh(QString::number(z.adresa) + QLatin1Char(' ') + z.umiestnenie);
      const std::optional<bool> lisiSa = kontrola.ZariadenieSaLisi(z, vsetkyKluce);
      treba = !lisiSa || *lisiSa;
    }
    if (!treba) continue;
    vysledok.adresy.push_back(z.adresa);
    if (!parametre.zbierat) break;
  }
  vysledok.trebaAktualizovat = !vysledok.adresy.empty();
  return vysledok;
}

VysledokKontrolyAktualizacie SkontrolujPotrebuAktualizacie(const ParametreKontrolyAktualizacie& parametre,
                                                           const std::function<void(const QString&)>& priebeh,
                                                           const PriebehPrace& pocet) {
  if (!gGlobalnaDatabaza) return {};
  return SkontrolujPotrebuAktualizacie(*gGlobalnaDatabaza, parametre, priebeh, pocet);
}

std::vector<ZariadenieNaAktualizaciu> ZariadeniaNaOnlineAktualizaciu() {
  std::vector<ZariadenieNaAktualizaciu> out;
  if (!gGlobalnaDatabaza) return out;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT sietova_adresa, umiestnenie FROM zariadenia WHERE typ_zariadenia <> 4 ORDER BY "
                     "sietova_adresa"),
      {}, jet::RecordsetType::ForwardOnly);
  for (; rs && !rs->Eof(); rs->MoveNext()) out.push_back({rs->Fields(0).toInt(), rs->Fields(1).toString()});
  return out;
}
