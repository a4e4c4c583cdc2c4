/*
 * Works out which time zones a key has on a device, by ANDing the device mask with the codes of
 * direct and group assignments. One path queries a single key. The other loads the assignment
 * tables into PriradeniaKlucov, turns identifiers and groups into numbers, and answers for a
 * device from those arrays. The key mirror is matched through the same numbers, so it has to be
 * read after the assignments. A failed read travels up as nullopt or false and is kept apart from
 * a code of zero.
 */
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
  // The loop also ends when reading breaks off, so the error is checked afterwards. A shortened
  // list would lack some restrictions and could give a wider code than the key really has.
  if (rs->lastError().failed()) return std::nullopt;
  return out;
}

}  // namespace

// Spellings that differ only in letter case fold to the same text and therefore count as one key.
QString KlucIdentifikatora(const QString& identifikator) { return identifikator.toLower(); }

// Each AND can only clear bits, so the order of the group codes is irrelevant and zero is final.
// For example, mask 0x0F with direct code 0x3C leaves 0x0C, and a group code of 0x14 narrows that
// to 0x04.
std::uint8_t ZuzKodCasovychZon(int maskaZariadenia, const std::optional<KodPriradenia>& priamy,
                               const std::vector<KodPriradenia>& skupinove) {
  const auto kod = [](const KodPriradenia& v) { return v.isNull() ? 0 : (v.toInt() & 0xFF); };
  int r = maskaZariadenia & 0xFF;
  if (r == 0) return 0;
  // An absent direct row leaves the mask as it is, while a present row with a Null code clears
  // every zone. The optional around the QVariant keeps these two cases apart.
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
  // No row means no zones, which is a valid answer, unlike the nullopt of a failed query. A value
  // that does not convert to a number is treated the same way below.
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
  // A Null code still makes the optional hold a value, so the row goes on to restrict the key to
  // nothing.
  if (!priame->empty()) priamy = priame->front().second;
  // Group codes can only narrow the result further, so the join over the groups is skipped once
  // the mask and the direct code leave no zone.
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

namespace {

// KlucIdentifikatora of a stored text, as UTF-8: ASCII text (identifiers,
// most group names) is folded without a QString.
std::string ZlozenyTvar(std::string_view utf8) {
  // Folds byte by byte while the text is ASCII. The first byte of 0x80 or above discards the
  // partial result and folds the whole original through QString, so both routes give the form that
  // KlucIdentifikatora defines.
  std::string out(utf8);
  for (char& ch : out) {
    if (static_cast<unsigned char>(ch) >= 0x80)
      return KlucIdentifikatora(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))).toStdString();
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  }
  return out;
}

// An assignment's code: an empty one is no zone.
std::uint8_t KodRiadku(const jet::RowView& r, int i) {
  return r.IsNull(i) ? 0 : static_cast<std::uint8_t>(r.Int(i) & 0xFF);
}

}  // namespace

std::optional<PriradeniaKlucov> PriradeniaKlucov::NacitajVsetky(jet::Database& db) { return Nacitaj(db, std::nullopt); }

std::optional<PriradeniaKlucov> PriradeniaKlucov::NacitajPreZariadenie(jet::Database& db, int sietovaAdresa) {
  return Nacitaj(db, sietovaAdresa);
}

// Looks up the exact bytes, so letter case matters here. A new spelling gets the next index of
// pravopisy_, and klucPravopisu_ grows in step with it. Adding is meant for loading only, because
// the order arrays built at the end of Nacitaj have no entries for later spellings.
int PriradeniaKlucov::Pravopis(std::string_view utf8, bool pridat) {
  const auto it = indexPravopisu_.find(utf8);
  if (it != indexPravopisu_.end()) return it->second;
  if (!pridat) return -1;
  const int pravopis = int(pravopisy_.size());
  indexPravopisu_.emplace(std::string(utf8), pravopis);
  pravopisy_.push_back(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
  // The folded form decides the key number. If "Ab1" and "AB1" are the first two spellings, they
  // become spellings 0 and 1 but share key 0. A new key takes the current size of pravopisClena_,
  // which then grows by one entry.
  const auto [kluc, novy] = indexKluca_.try_emplace(ZlozenyTvar(utf8), int(pravopisClena_.size()));
  if (novy) pravopisClena_.push_back(-1);
  klucPravopisu_.push_back(kluc->second);
  return pravopis;
}

std::optional<PriradeniaKlucov> PriradeniaKlucov::Nacitaj(jet::Database& db, std::optional<int> adresa) {
  PriradeniaKlucov p;
  const QString kde = adresa ? QStringLiteral(" WHERE sietova_adresa = ?") : QString();
  const QVariantList param = adresa ? QVariantList{*adresa} : QVariantList{};
  // Memberships are read before the group assignments, because the third query looks group names
  // up in the index filled here. For one device the subquery limits the rows to groups assigned to
  // it, and the same single parameter serves all three queries.
  if (!db.ReadRows(
          adresa ? QStringLiteral(
                       "SELECT nazov_skupiny, identifikator_kluca FROM kluce_v_skupinach WHERE nazov_skupiny IN "
                       "(SELECT nazov_skupiny FROM priradenie_zariadeni_ku_skupinam WHERE sietova_adresa = ?)")
                 : QStringLiteral("SELECT nazov_skupiny, identifikator_kluca FROM kluce_v_skupinach"),
          param, [&p](const jet::RowView& r) {
            const auto [skupina, nova] = p.indexSkupiny_.try_emplace(ZlozenyTvar(r.Utf8(0)), int(p.clenovia_.size()));
            if (nova) p.clenovia_.emplace_back();
            const int pravopis = p.Pravopis(r.Utf8(1), true);
            const int k = p.klucPravopisu_[pravopis];
            // Only the first member row sets the spelling. It is used later for keys that reach a
            // device without a direct row.
            if (p.pravopisClena_[k] < 0) p.pravopisClena_[k] = pravopis;
            p.clenovia_[skupina->second].push_back(k);
            return true;
          }))
    return std::nullopt;
  if (!db.ReadRows(QStringLiteral("SELECT sietova_adresa, identifikator_kluca, kod_povolenych_casovych_zon "
                                  "FROM kluce_na_zariadeniach_priamo") +
                       kde,
                   param, [&p](const jet::RowView& r) {
                     const int pravopis = p.Pravopis(r.Utf8(1), true);
                     p.priame_[int(r.Int(0))].push_back({p.klucPravopisu_[pravopis], pravopis, KodRiadku(r, 2)});
                     return true;
                   }))
    return std::nullopt;
  if (!db.ReadRows(QStringLiteral("SELECT sietova_adresa, nazov_skupiny, kod_povolenych_casovych_zon FROM "
                                  "priradenie_zariadeni_ku_skupinam") +
                       kde,
                   param, [&p](const jet::RowView& r) {
                     const auto skupina = p.indexSkupiny_.find(ZlozenyTvar(r.Utf8(1)));
                     if (skupina == p.indexSkupiny_.end()) return true;  // a group without keys gives no key
                     p.skupinyZariadeni_[int(r.Int(0))].push_back({skupina->second, KodRiadku(r, 2)});
                     return true;
                   }))
    return std::nullopt;
  // Identifier order once for all devices.
  std::vector<std::pair<QString, int>> zoradene;
  zoradene.reserve(p.indexKluca_.size());
  for (const auto& [tvar, k] : p.indexKluca_)
    zoradene.emplace_back(QString::fromUtf8(tvar.data(), qsizetype(tvar.size())), k);
  std::sort(zoradene.begin(), zoradene.end());
  p.poradie_.assign(zoradene.size(), 0);
  // Turns the sorted list round, so that two key numbers can be compared by place without touching
  // their texts.
  for (size_t i = 0; i < zoradene.size(); ++i) p.poradie_[zoradene[i].second] = int(i);
  p.stav_.assign(zoradene.size(), Stav{});
  std::vector<int> pravopisy(p.pravopisy_.size());
  for (size_t i = 0; i < pravopisy.size(); ++i) pravopisy[i] = int(i);
  // Spellings of one key stay together, ordered by their number, so the sequence is the same for
  // the same input.
  std::sort(pravopisy.begin(), pravopisy.end(), [&p](int a, int b) {
    const int ka = p.poradie_[p.klucPravopisu_[a]], kb = p.poradie_[p.klucPravopisu_[b]];
    return ka != kb ? ka < kb : a < b;
  });
  p.naslednik_.assign(pravopisy.size(), -1);
  p.rozsah_.assign(pravopisy.size(), {});
  // Lays the spellings out in order and links each to the next. With spellings 0 "b1", 1 "a1" and
  // 2 "A1" the order is 1, 2, 0: the bytes become "a1A1b1", spelling 1 is followed by 2, 2 by 0,
  // and 0 by none.
  for (size_t i = 0; i < pravopisy.size(); ++i) {
    if (i + 1 < pravopisy.size()) p.naslednik_[pravopisy[i]] = pravopisy[i + 1];
    const QByteArray utf8 = p.pravopisy_[pravopisy[i]].toUtf8();
    p.rozsah_[pravopisy[i]] = {p.zoradeneBajty_.size(), size_t(utf8.size())};
    p.zoradeneBajty_.append(utf8.constData(), size_t(utf8.size()));
  }
  return p;
}

// Needs the order arrays from Nacitaj. Identifiers are looked up without being added, so the
// numbering of the assignments stays unchanged.
bool PriradeniaKlucov::NacitajZrkadlo(jet::Database& db, std::optional<int> sietovaAdresa) {
  zrkadlo_.clear();
  // The rows of one device mostly follow each other: its list is looked up
  // again only when the device changes.
  int posledna = 0;
  // Stays valid while other devices are inserted, because an unordered_map does not move its
  // elements when it grows.
  std::vector<RiadokZrkadla>* riadky = nullptr;
  int predosly = -1;  // spelling of the row before
  const bool ok = db.ReadRows(
      sietovaAdresa ? QStringLiteral("SELECT sietova_adresa, identifikator_kluca, kod_povolenych_casovych_zon FROM "
                                     "aktualne_kluce_na_zariadeniach WHERE sietova_adresa = ?")
                    : QStringLiteral("SELECT sietova_adresa, identifikator_kluca, kod_povolenych_casovych_zon FROM "
                                     "aktualne_kluce_na_zariadeniach"),
      sietovaAdresa ? QVariantList{*sietovaAdresa} : QVariantList{}, [&](const jet::RowView& r) {
        const int adresa = int(r.Int(0));
        if (!riadky || adresa != posledna) {
          riadky = &zrkadlo_[adresa];
          posledna = adresa;
        }
        // A spelling no assignment has matches no wanted key; a code outside
        // a byte matches no effective code.
        const std::string_view id = r.Utf8(1);
        // The guess is accepted only if its bytes equal the row's identifier. After an unknown
        // spelling there is no successor to try, and the hash table decides. Row order therefore
        // affects speed, not the result.
        const int dalsi = predosly >= 0 ? naslednik_[predosly] : -1;
        predosly =
            dalsi >= 0 && std::string_view(zoradeneBajty_).substr(rozsah_[dalsi].first, rozsah_[dalsi].second) == id
                ? dalsi
                : Pravopis(id, false);
        const qint64 kod = r.IsNull(2) ? -1 : r.Int(2);
        riadky->push_back({predosly, kod >= 0 && kod <= 0xFF ? int(kod) : -1});
        return true;
      });
  // A partly read mirror is dropped. The caller has to heed the false, since an empty mirror would
  // match a device that should hold no keys.
  if (!ok) zrkadlo_.clear();
  return ok;
}

// Leaves the result in kluce_ and stav_, which the next call overwrites. Both public callers share
// this work space although they are const, so they must not run at the same time on one object.
void PriradeniaKlucov::Zbierz(int sietovaAdresa, int maska) const {
  // Zones combine by AND, so the order of the assignments does not matter:
  // the code is the mask AND every code the key has on the device. The
  // identifier is that of the direct row, else of the group member row.
  const int epocha = ++epocha_;
  kluce_.clear();
  const auto dotkni = [&](int k) -> Stav& {
    Stav& s = stav_[k];
    // An older epoch marks an entry left from another device. It is reset on first touch, which
    // saves clearing the whole array for each device.
    if (s.epocha != epocha) {
      s = Stav{epocha, maska & 0xFF, -1};
      kluce_.push_back(k);
    }
    return s;
  };
  const auto priame = priame_.constFind(sietovaAdresa);
  if (priame != priame_.cend())
    for (const Priamy& r : *priame) {
      Stav& s = dotkni(r.kluc);
      s.kod &= r.kod;
      if (s.pravopis < 0) s.pravopis = r.pravopis;
    }
  // Group rows come after the direct ones, so the spelling of a direct row wins when a key has
  // both.
  const auto skupiny = skupinyZariadeni_.constFind(sietovaAdresa);
  if (skupiny != skupinyZariadeni_.cend())
    for (const Skupinovy& r : *skupiny) {
      for (int k : clenovia_[r.skupina]) {
        Stav& s = dotkni(k);
        s.kod &= r.kod;
        if (s.pravopis < 0) s.pravopis = pravopisClena_[k];
      }
    }
}

// A key whose code has been narrowed to 0 stays in the list; nothing here filters it out.
KluceNaZariadeni PriradeniaKlucov::PreZariadenie(int sietovaAdresa, int maska) const {
  Zbierz(sietovaAdresa, maska);
  std::sort(kluce_.begin(), kluce_.end(), [this](int a, int b) { return poradie_[a] < poradie_[b]; });
  KluceNaZariadeni out;
  out.kluce.reserve(kluce_.size());
  for (int k : kluce_) out.kluce.push_back({pravopisy_[stav_[k].pravopis], static_cast<std::uint8_t>(stav_[k].kod)});
  return out;
}

bool PriradeniaKlucov::ZhodujeSaSoZrkadlom(int sietovaAdresa, int maska) const {
  Zbierz(sietovaAdresa, maska);
  const auto zrkadlo = zrkadlo_.find(sietovaAdresa);
  if (zrkadlo == zrkadlo_.end()) return kluce_.empty();
  // With equal counts, and each mirror row taking a different key below, no wanted key can be left
  // without a row.
  if (zrkadlo->second.size() != kluce_.size()) return false;
  const int epocha = epocha_;
  for (const RiadokZrkadla& r : zrkadlo->second) {
    if (r.pravopis < 0) return false;
    Stav& s = stav_[klucPravopisu_[r.pravopis]];
    // Each wanted key matches one mirror row: a second row of the same key
    // finds it already taken.
    if (s.epocha != epocha || s.pravopis != r.pravopis || r.kod != s.kod) return false;
    // Zbierz raises the epoch before using it, so numbering starts at 1 and 0 marks the key as
    // taken. A repeated mirror row then fails the epoch test above.
    s.epocha = 0;
  }
  return true;
}

// Gives nullopt if either the mask or the assignments cannot be read, so an empty list means that
// no key is assigned. A mask of 0 still lists the assigned keys, each with code 0.
std::optional<KluceNaZariadeni> ZistiKluceNaZariadeni(jet::Database& db, int sietovaAdresa) {
  const std::optional<int> maska = MaskaCasovychZonZariadenia(db, sietovaAdresa);
  if (!maska) return std::nullopt;
  const auto priradenia = PriradeniaKlucov::NacitajPreZariadenie(db, sietovaAdresa);
  if (!priradenia) return std::nullopt;
  return priradenia->PreZariadenie(sietovaAdresa, *maska);
}
