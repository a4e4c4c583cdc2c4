#include "devices/ZaznamnikBateriovehoModulu.h"

#include "common/FormatHelpers.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "link/PosliPrikaz.h"
#include "link/PrikazyZamku.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

namespace {

constexpr double kLehotaBloku = 2.0;
constexpr int kPokusyBloku = 3;
constexpr int kDlzkaBloku = kZaznamovVBloku * kDlzkaZaznamuZaznamnika;  // 260
const QString kStavovyIdentifikator = QStringLiteral("CCCCCCCCCCCCCCCC");
constexpr int kChybaDuplicitnehoKluca = 3022;

int Dalsi(int zaznam) { return zaznam + 1 >= kZaznamovZaznamnika ? 0 : zaznam + 1; }
// Records from `od` up to, not including, `po`, in ring order.
int Vzdialenost(int od, int po) { return (po - od + kZaznamovZaznamnika) % kZaznamovZaznamnika; }

}  // namespace

CasZariadenia PrevedCasZaznamu(const QByteArray& znaky) {
  quint32 cas = 0;
  for (int i = 0; i < 4 && i < znaky.size(); ++i) cas = (cas << 8) | static_cast<quint8>(znaky[i]);
  return cas;
}

ZaznamZaznamnika RozlozZaznamBateriovehoModulu(const QByteArray& znaky) {
  ZaznamZaznamnika z;
  z.znaky = znaky.left(kDlzkaZaznamuZaznamnika).leftJustified(kDlzkaZaznamuZaznamnika, '\0');
  z.cas = PrevedCasZaznamu(z.znaky);
  z.datumCas = SekundyNaDatum(z.cas);
  z.identifikator = QString::fromLatin1(z.znaky.mid(4, 8).toHex()).toUpper();
  z.stavovy = z.identifikator == kStavovyIdentifikator;
  const char znak = z.znaky[12];
  if (znak >= '0' && znak <= '2') z.kod = z.stavovy ? 50 + (znak - '0') : znak - '0';
  return z;
}

bool ZaznamJeUveritelny(const ZaznamZaznamnika& zaznam, const QDateTime& teraz) {
  return zaznam.cas > 0 && zaznam.datumCas <= teraz.addDays(5);
}

std::optional<bool> MaZhodnuUdalost(jet::Database& db, int sietovaAdresa, const ZaznamZaznamnika& zaznam) {
  auto rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE datumcas = ? AND "
                                            "identifikator_kluca = ? AND smer_vstupu_kod = ? AND sietova_adresa = ?"),
                             {zaznam.datumCas, zaznam.identifikator.toLower(), zaznam.kod, sietovaAdresa},
                             jet::RecordsetType::ForwardOnly);
  if (!rs) return std::nullopt;
  return !rs->Eof() && rs->Fields(0).toInt() > 0;
}

ZaznamnikBateriovehoModulu::ZaznamnikBateriovehoModulu(claComm* port, int sietovaAdresa, PriebehZaznamnika priebeh)
    : port_(port), adresa_(sietovaAdresa), priebeh_(std::move(priebeh)) {}

void ZaznamnikBateriovehoModulu::Vynuluj() {
  for (QByteArray& b : bloky_) b.clear();
  zaciatok_ = 0;
  ulozeny_ = 0;
  prekryv_ = 0;
  koniec_.reset();
}

void ZaznamnikBateriovehoModulu::NastavZaciatok(qint64 zaciatok) {
  zaciatok_ = zaciatok < 0 || zaciatok >= kZaznamovZaznamnika ? 0 : static_cast<int>(zaciatok);
  ulozeny_ = zaciatok_;
}

bool ZaznamnikBateriovehoModulu::NacitajBlokZaznamnika(int zaznam) {
  const int blok = BlokZaznamnika(zaznam);
  if (!bloky_[blok].isEmpty()) return true;
  for (;;) {
    const QByteArray prikaz = PrikazCitajBlokZaznamnika(zaznam);
    Log(QStringLiteral("Blok záznamníka stavov #") + QString::number(blok));
    const QByteArray odpoved = PosliPrikaz(port_, adresa_, prikaz, kLehotaBloku, kPokusyBloku);
    if (!Prerusene()) {
      if (const auto data = RozlozBlokZaznamnika(odpoved, prikaz)) {
        bloky_[blok] = *data;
        return true;
      }
    }
    if (platform::MsgBox(Preloz(QStringLiteral("Nebolo možné načítať záznam ~!1 . Skúsiť znovu?"), zaznam),
                         platform::MsgButtons::YesNoCancel, platform::MsgIcon::Exclamation) != platform::MsgResult::Yes)
      return false;
  }
}

ZaznamZaznamnika ZaznamnikBateriovehoModulu::RozlozZaznamZaznamnika(int zaznam) const {
  const QByteArray& blok = bloky_[BlokZaznamnika(zaznam)];
  return RozlozZaznamBateriovehoModulu(
      blok.mid((zaznam % kZaznamovVBloku) * kDlzkaZaznamuZaznamnika, kDlzkaZaznamuZaznamnika));
}

bool ZaznamnikBateriovehoModulu::JeVLogu(const ZaznamZaznamnika& zaznam) const {
  // A failed look-up counts as not in the log: the range is then read again,
  // and the store does not add what it finds already there.
  if (!gGlobalnaDatabaza) return false;
  return MaZhodnuUdalost(*gGlobalnaDatabaza, adresa_, zaznam).value_or(false);
}

std::optional<bool> ZaznamnikBateriovehoModulu::PrvyUveritelnyJeVLogu(int zaznam, int pred) const {
  // The store leaves implausible records out, so their absence from the log
  // tells nothing: the next records of the same block, already fetched, are
  // asked instead.
  const QDateTime teraz = platform::Now();
  const int koniecBloku = (BlokZaznamnika(zaznam) + 1) * kZaznamovVBloku;
  for (int i = zaznam; i < koniecBloku && i < pred; ++i) {
    const ZaznamZaznamnika z = RozlozZaznamZaznamnika(i);
    if (ZaznamJeUveritelny(z, teraz)) return JeVLogu(z);
  }
  return std::nullopt;
}

bool ZaznamnikBateriovehoModulu::Vycitaj(qint64 pointer) {
  const int p = pointer >= kZaznamovZaznamnika || pointer < 0 ? 0 : static_cast<int>(pointer);
  // 1. A recorder initialised and not yet wrapped holds the marker at record
  // 0. Decided by the marker, or by the first plausible record after it and
  // before the module's pointer (what lies beyond is of an earlier lap);
  // without one the read starts over, which loses nothing.
  if (!NacitajBlokZaznamnika(0)) return false;
  const ZaznamZaznamnika prvy = RozlozZaznamZaznamnika(0);
  if (prvy.stavovy && prvy.kod == 50) {
    if (!PrvyUveritelnyJeVLogu(0, p == 0 ? kZaznamovZaznamnika : p).value_or(false)) zaciatok_ = 0;
  } else {
    // 2. Else the oldest record the module surely still holds: 20 past the
    // one after its pointer, beyond the block it writes into. A block of
    // records the store left out (never written, or written before the
    // module's clock was set) is no sign that the module went round.
    const int t = pointer >= kZaznamovZaznamnika ? 20 : static_cast<int>((pointer + 21) % kZaznamovZaznamnika);
    if (!NacitajBlokZaznamnika(t)) return false;
    if (!PrvyUveritelnyJeVLogu(t, kZaznamovZaznamnika).value_or(true)) zaciatok_ = t;
  }
  // The records from a start the tests moved back up to the stored pointer
  // were read before; the stored pointer lies in the range only then.
  const int spat = Vzdialenost(zaciatok_, ulozeny_);
  prekryv_ = spat <= Vzdialenost(zaciatok_, p) ? spat : 0;
  // 3. The range up to the module's pointer, in ring order.
  for (int i = zaciatok_; i != p;) {
    if (!NacitajBlokZaznamnika(i)) return false;
    i = Dalsi(i);
    koniec_ = i;
  }
  return true;
}

bool ZaznamnikBateriovehoModulu::ZalozZaznamnikDoDatabazy(jet::Error* chyba) {
  if (!koniec_) return true;
  const int koniec = *koniec_;
  koniec_.reset();
  auto zlyhalo = [&](const jet::Error& e) {
    if (chyba) *chyba = e;
    return false;
  };
  if (!gGlobalnaDatabaza) return zlyhalo({3420, QStringLiteral("Object invalid or no longer set.")});
  jet::Database& db = *gGlobalnaDatabaza;
  if (!db.BeginTrans()) return zlyhalo(db.lastError());
  auto vratSpat = [&]() {
    const jet::Error e = db.lastError();
    db.Rollback();
    return zlyhalo(e);
  };
  const QDateTime teraz = platform::Now();
  const QString text = Preloz(QStringLiteral("Založenie záznamov do databázy..."));
  int poradie = 0;
  for (int i = zaciatok_; i != koniec; i = Dalsi(i)) {
    Log(text + QString::number(++poradie));
    const ZaznamZaznamnika z = RozlozZaznamZaznamnika(i);
    // The same rules as for a polled record: no time, or a time far ahead,
    // is a record the module wrote before its clock was set.
    if (!ZaznamJeUveritelny(z, teraz)) continue;
    // Records read before (a restart test moved the start back) add only what
    // the log lacks. Records read for the first time are all stored: a key
    // touched twice within a second is two events.
    if (poradie <= prekryv_) {
      const std::optional<bool> uz = MaZhodnuUdalost(db, adresa_, z);
      if (!uz) return vratSpat();
      if (*uz) continue;
    }
    if (!db.Execute(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                                   "smer_vstupu_kod) VALUES (?, ?, ?, ?)"),
                    {adresa_, z.datumCas, z.identifikator.toLower(), z.kod})) {
      if (db.lastError().number == kChybaDuplicitnehoKluca) continue;
      // Any other failure loses this record: nothing of the range is kept,
      // and the pointer stays where it was.
      return vratSpat();
    }
  }
  if (!db.Execute(QStringLiteral("UPDATE parametre_zamkov SET ptr_v_zaznamniku = ? WHERE sietova_adresa = ?"),
                  {koniec, adresa_}))
    return vratSpat();
  if (!db.CommitTrans()) return vratSpat();
  return true;
}
