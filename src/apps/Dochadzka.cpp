#include "apps/Dochadzka.h"

#include <QDir>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "apps/DotazyZaznamu.h"
#include "apps/ZostavyAplikacii.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "common/QueryHelpers.h"
#include "common/VystupnySubor.h"
#include "keys/VlastnostiKluca.h"
#include "link/CasZariadenia.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"
#include "platform/DateText.h"
#include "platform/jet/Jet.h"

using zostavy::Dotaz;

namespace {

bool JeVystup(int kod) { return kod == 2 || (kod >= 101 && kod <= 109); }

constexpr int kDenSekund = 86400;

// The fixed texts of the pairing, translated once per run and already in the
// file's code page, with the regional weekday names (index: day of the week).
struct TextyDochadzky {
  QByteArray pritomnost, celkovo;
  QByteArray dni[8];
  TextyDochadzky()
      : pritomnost(platform::toCp1250(Preloz(QStringLiteral("Prítomnosť:")))),
        celkovo(platform::toCp1250(Preloz(QStringLiteral("Celkový čas:")))) {
    for (int d = 1; d <= 7; ++d) {
      const QDate den(2024, 1, d);  // 1 January 2024 was a Monday
      dni[den.dayOfWeek()] = platform::toCp1250(zostavy::SkratkaDna(den));
    }
  }
};

// One event as the pairing reads it (small: a report may hold millions): the
// calendar day and the second of the day, the code, and where the pieces of
// its line (in the file's code page) are among the report's pieces.
struct Udalost {
  qint32 den = 0;  // the Julian day, kNeplatnyDen for a date that is none
  qint32 sekunda = 0;
  qint32 kod = 0;
  quint32 stlpec = 0;  // the device label cut or padded to 20 characters
  quint32 nazov = 0;   // the door-point name, or the code as a number
};
constexpr qint32 kNeplatnyDen = std::numeric_limits<qint32>::min();

qint32 DenZDatumu(const QDate& d) {
  const qint64 j = d.toJulianDay();
  return d.isValid() && j > kNeplatnyDen && j <= std::numeric_limits<qint32>::max() ? qint32(j) : kNeplatnyDen;
}
QDate DatumZDna(qint32 den) { return den == kNeplatnyDen ? QDate() : QDate::fromJulianDay(den); }

// A whole number in decimal, with leading zeros up to `cifier` digits; a
// negative one as "-" and its digits (as QString::arg pads it).
void Cislo(QByteArray& b, qint64 n, int cifier) {
  char cifry[24];
  int i = 0;
  const bool zaporne = n < 0;
  quint64 u = zaporne ? quint64(0) - quint64(n) : quint64(n);
  do {
    cifry[i++] = char('0' + u % 10);
    u /= 10;
  } while (u);
  if (zaporne) {
    b += '-';
    --cifier;
  }
  for (int k = i; k < cifier; ++k) b += '0';
  while (i) b += cifry[--i];
}

// "hh:mm:ss" of a count of seconds (TrvanieDochadzky).
void Trvanie(QByteArray& b, qint64 sekundy) {
  Cislo(b, sekundy / 3600, 2);
  b += ':';
  Cislo(b, (sekundy / 60) % 60, 2);
  b += ':';
  Cislo(b, sekundy % 60, 2);
}

// The presence, and after a tab the total only when it differs, each its
// label, a blank and the duration between `pred` and `za`.
void Sucty(QByteArray& b, const TextyDochadzky& t, qint64 pritomnost, qint64 celkovo, const char* pred,
           const char* za) {
  auto jeden = [&](const QByteArray& nazov, qint64 sekundy) {
    b += pred;
    b += nazov;
    b += ' ';
    Trvanie(b, sekundy);
    b += za;
  };
  jeden(t.pritomnost, pritomnost);
  if (pritomnost != celkovo) {
    b += '\t';
    jeden(t.celkovo, celkovo);
  }
}

// The day's summary: presence, and the total only when it differs.
void SuhrnDna(QByteArray& b, const TextyDochadzky& t, qint32 pritomnost, qint32 celkovo) {
  b += '\t';
  Sucty(b, t, pritomnost, celkovo, "", "");
  b += "\r\n\r\n";
}

// The weekday, "-" and the date as DenADatumDochadzky writes a day (its time
// follows, when not midnight).
QByteArray Den(const TextyDochadzky& t, const QDate& d) {
  if (!d.isValid()) return platform::toCp1250(zostavy::SkratkaDna(d) + QLatin1Char('-'));
  QByteArray b = t.dni[d.dayOfWeek()];
  b += '-';
  Cislo(b, d.day(), 1);
  b += '.';
  Cislo(b, d.month(), 1);
  b += '.';
  Cislo(b, d.year(), 4);
  return b;
}

// The pairing of one key's events (in time order) appended to `b`: event
// lines (unless `lenSumar`), day summaries and the key line with its blank
// lines.
void PisDochadzkuKluca(QByteArray& b, const TextyDochadzky& t, const std::vector<QByteArray>& kusy,
                       std::span<const Udalost> udalosti, bool lenSumar, bool stlpecZariadenia) {
  bool vnutri = false;
  CasZariadenia casVstupu = 0;
  // Set only at a day change and never cleared: a day that begins otherwise
  // keeps the reference entry of an earlier day.
  std::optional<std::pair<qint32, int>> referencia;
  std::optional<qint32> predoslyDen;  // the zero date: the first event always opens a day
  QByteArray den;                     // the weekday and date of predoslyDen
  qint32 pritomnostDna = 0, celkovoDna = 0;
  qint64 sucetPritomnosti = 0, sucetCelkovo = 0;
  CasZariadenia polnocDna = 0;  // the device time of predoslyDen's midnight

  for (const Udalost& u : udalosti) {
    bool kus = false;
    if (predoslyDen != u.den) {
      if (referencia) {
        sucetPritomnosti += pritomnostDna;
        sucetCelkovo += celkovoDna;
        SuhrnDna(b, t, pritomnostDna, celkovoDna);
        kus = true;
      }
      if (u.kod == 1) referencia = std::make_pair(u.den, u.sekunda);
      pritomnostDna = 0;
      celkovoDna = 0;
      predoslyDen = u.den;
      polnocDna = DatumNaSekundy(DatumZDna(u.den), QTime(0, 0));
      if (!lenSumar) den = Den(t, DatumZDna(u.den));
    }
    if (!lenSumar) {
      // The line written straight into room made for its longest form.
      const qsizetype zaciatok = b.size();
      const qsizetype najviac =
          zaciatok + den.size() + (stlpecZariadenia ? kusy[u.stlpec].size() : 0) + kusy[u.nazov].size() + 16;
      if (b.capacity() < najviac) b.reserve(std::max(najviac, 2 * b.capacity()));
      b.resize(najviac);
      char* w = b.data() + zaciatok;
      auto kopiruj = [&w](const QByteArray& kus) {
        std::memcpy(w, kus.constData(), size_t(kus.size()));
        w += kus.size();
      };
      auto dveCifry = [&w](int n) {
        *w++ = char('0' + n / 10);
        *w++ = char('0' + n % 10);
      };
      kopiruj(den);
      if (u.sekunda != 0) {  // " H:mm:ss"
        const int hodina = u.sekunda / 3600;
        *w++ = ' ';
        if (hodina >= 10) *w++ = char('0' + hodina / 10);
        *w++ = char('0' + hodina % 10);
        *w++ = ':';
        dveCifry(u.sekunda / 60 % 60);
        *w++ = ':';
        dveCifry(u.sekunda % 60);
      }
      *w++ = '\t';
      if (stlpecZariadenia) {
        kopiruj(kusy[u.stlpec]);
        *w++ = '\t';
      }
      kopiruj(kusy[u.nazov]);
      *w++ = '\t';
      b.resize(w - b.data());
      kus = true;
    }

    if (u.kod == 1) {
      casVstupu = polnocDna + u.sekunda;
      vnutri = true;
    } else if (JeVystup(u.kod)) {
      if (vnutri) {
        const qint64 dlzka = polnocDna + u.sekunda - casVstupu;
        if (dlzka >= 0) {
          pritomnostDna += static_cast<qint32>(dlzka);
          // The plain difference of the two date-times, as the calendar counts.
          celkovoDna = referencia
                           ? static_cast<qint32>(DatumZDna(referencia->first).daysTo(DatumZDna(u.den)) * kDenSekund +
                                                 u.sekunda - referencia->second)
                           : 0;
        }
      }
      vnutri = false;
    }
    if (kus) b += "\r\n";
  }

  if (pritomnostDna > 0) {
    sucetPritomnosti += pritomnostDna;
    sucetCelkovo += celkovoDna;
    SuhrnDna(b, t, pritomnostDna, celkovoDna);
  }
  Sucty(b, t, sucetPritomnosti, sucetCelkovo, "** ", " **");
  b += "\r\n\r\n\r\n";
}

// The date and time of the log as the report reads them: a local date-time
// of the stored fields gives them back unchanged except in the hour that the
// change to summer time skips, which it moves; only the days of a change ask
// the time zone.
class MiestnyCas {
 public:
  void Uprav(QDate& datum, int& sekunda) {
    const qint64 den = datum.toJulianDay();
    if (den != posledny_) {
      auto it = zmena_.find(den);
      if (it == zmena_.end()) {
        const QDateTime polnoc(datum, QTime(0, 0)), dalsia(datum.addDays(1), QTime(0, 0));
        const bool zmena =
            polnoc.date() != datum || polnoc.time() != QTime(0, 0) || polnoc.offsetFromUtc() != dalsia.offsetFromUtc();
        it = zmena_.emplace(den, zmena).first;
      }
      posledny_ = den;
      poslednyZmena_ = it->second;
    }
    if (!poslednyZmena_) return;
    const QDateTime d(datum, QTime::fromMSecsSinceStartOfDay(sekunda * 1000));
    datum = d.date();
    sekunda = d.time().msecsSinceStartOfDay() / 1000;
  }

 private:
  std::unordered_map<qint64, bool> zmena_;
  qint64 posledny_ = std::numeric_limits<qint64>::min();  // the last day asked about, and its answer
  bool poslednyZmena_ = false;
};

// "YYYY-MM-DD hh:mm:ss", the form the log stores, read into the day and the
// second of the day; false for anything else.
bool UlozenyDatum(std::string_view t, QDate* datum, int* sekunda) {
  if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return false;
  int c[6];
  const int pozicie[6] = {0, 5, 8, 11, 14, 17}, dlzky[6] = {4, 2, 2, 2, 2, 2};
  for (int i = 0; i < 6; ++i) {
    int v = 0;
    for (int k = 0; k < dlzky[i]; ++k) {
      const char z = t[size_t(pozicie[i] + k)];
      if (z < '0' || z > '9') return false;
      v = v * 10 + (z - '0');
    }
    c[i] = v;
  }
  if (c[0] < 100 || c[3] > 23 || c[4] > 59 || c[5] > 59) return false;
  *datum = QDate(c[0], c[1], c[2]);
  *sekunda = c[3] * 3600 + c[4] * 60 + c[5];
  return datum->isValid();
}

// A key identifier as the database compares two of them: letter case aside.
void PorovnavanyKluc(std::string_view id, std::string& s) {
  s.assign(id);
  for (char& c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      s = QString::fromUtf8(id.data(), qsizetype(id.size())).toCaseFolded().toStdString();
      return;
    }
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
}

// The walk along the period pays when the report's keys are at least this
// share of the register (one in eight): a key's own search reads each of its
// events from another place of the file, about ten times the cost of reading
// it on the walk.
constexpr qint64 kPodielKlucovPreCeleObdobie = 8;

}  // namespace

std::vector<ZariadenieDochadzky> ZariadeniaDochadzky() {
  std::vector<ZariadenieDochadzky> zariadenia;
  if (!gGlobalnaDatabaza) return zariadenia;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT z.sietova_adresa, z.umiestnenie, p.ponuknut_pri_generovani_dochadzky FROM zariadenia z "
                     "LEFT JOIN parametre_zamkov p ON p.sietova_adresa = z.sietova_adresa "
                     "WHERE z.typ_zariadenia IN (1, 3, 4) ORDER BY z.sietova_adresa"),
      {}, jet::RecordsetType::Snapshot);
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    ZariadenieDochadzky z;
    z.text = QString::number(rs->Fields(0).toInt()) + QLatin1Char('-') + Orezany(rs->Fields(1));
    z.ponuknut = !rs->Fields(2).isNull() && rs->Fields(2).toBool();
    zariadenia.push_back(z);
  }
  return zariadenia;
}

ObdobieDochadzky PredvoleneObdobieDochadzky(const QDateTime& teraz) {
  const QDate prvyTohto(teraz.date().year(), teraz.date().month(), 1);
  ObdobieDochadzky o;
  o.koniec = QDateTime(prvyTohto, QTime(0, 0)).addSecs(-1);
  o.zaciatok = QDateTime(QDate(o.koniec.date().year(), o.koniec.date().month(), 1), QTime(0, 0));
  return o;
}

QString TrvanieDochadzky(qint64 sekundy) {
  QByteArray b;
  Trvanie(b, sekundy);
  return QString::fromLatin1(b);
}

QString DenADatumDochadzky(const QDateTime& d) {
  return zostavy::SkratkaDna(d.date()) + QLatin1Char('-') + platform::GeneralDateText(d);
}

QString DochadzkaKluca(const std::vector<UdalostDochadzky>& udalosti, bool lenSumar, bool stlpecZariadenia) {
  std::vector<QByteArray> kusy;
  std::vector<Udalost> u;
  for (const UdalostDochadzky& z : udalosti) {
    kusy.push_back(platform::toCp1250(z.zariadenie.left(20).leftJustified(20)));
    kusy.push_back(platform::toCp1250(z.pomenovanieDp.isEmpty() ? QString::number(z.kod) : z.pomenovanieDp));
    u.push_back({DenZDatumu(z.datumCas.date()), z.datumCas.time().msecsSinceStartOfDay() / 1000, z.kod,
                 quint32(kusy.size() - 2), quint32(kusy.size() - 1)});
  }
  QByteArray b;
  PisDochadzkuKluca(b, TextyDochadzky(), kusy, u, lenSumar, stlpecZariadenia);
  return platform::fromCp1250(b);
}

int PercentoDochadzky(int poradie, int pocet) {
  if (pocet <= 0) return 0;
  return std::min(99, static_cast<int>(std::lround((poradie + 1) * 100.0 / pocet)));
}

void ZapisDochadzku(VystupnySubor& z, const ParametreDochadzky& p, const QDateTime& teraz,
                    const std::function<void(int)>& percento) {
  z.Riadok(Preloz(QStringLiteral("Dochádzka generovaná:")) + QLatin1Char(' ') + DenADatumDochadzky(teraz));
  z.Riadok(Preloz(QStringLiteral("Na zariadeniach:")));
  for (const QString& zariadenie : p.zariadenia) z.Riadok(QLatin1Char(' ') + zariadenie);
  z.Riadok();
  if (p.filterSkupin) {
    z.Riadok(Preloz(QStringLiteral("S kľúčmi zo skupín:")));
    for (const QString& skupina : p.skupiny) z.Riadok(QLatin1Char(' ') + skupina);
    z.Riadok();
  }
  z.Riadok(Preloz(QStringLiteral("Od:")) + QLatin1Char(' ') + DenADatumDochadzky(p.zaciatok));
  z.Riadok(Preloz(QStringLiteral("Do:")) + QLatin1Char(' ') + DenADatumDochadzky(p.koniec));
  z.Riadok();

  const DotazZaznamu dotazKlucov = DotazKlucovDochadzky(p.adresy, p.filterSkupin ? p.skupiny : QStringList());
  struct Kluc {
    QString identifikator;
    QVariant meno, poradoveCislo;
  };
  std::vector<Kluc> kluce;
  if (auto rs = Dotaz(z, dotazKlucov.sql, dotazKlucov.parametre)) {
    for (; !rs->Eof(); rs->MoveNext()) kluce.push_back({rs->Fields(0).toString(), rs->Fields(1), rs->Fields(2)});
    zostavy::SkontrolujCitanie(z, *rs);
  }
  z.Riadok(
      Preloz(QStringLiteral("Počet rôznych kľúčov na zvolených zariadeniach ktoré majú byť zahrnuté do dochádzky:")) +
      QLatin1Char(' ') + QString::number(kluce.size()));
  z.Riadok();

  const bool stlpecZariadenia = p.zariadenia.size() > 1;
  const TextyDochadzky texty;
  // The pieces of the event lines, read from the database once per device and
  // code (as the events' own look-ups would find them), kept by address and
  // code; events name them by their place in `kusy` (0: none yet).
  std::vector<QByteArray> kusy;
  auto novyKus = [&](const QString& text) {
    kusy.push_back(platform::toCp1250(text));
    return quint32(kusy.size() - 1);
  };
  std::map<int, quint32> stlpce;
  std::vector<quint32> stlpceBajtov(256);  // the same of addresses 0-255, 1 more
  auto stlpec = [&](int adresa) -> quint32 {
    const bool bajt = adresa >= 0 && adresa < 256;
    if (bajt && stlpceBajtov[size_t(adresa)]) return stlpceBajtov[size_t(adresa)] - 1;
    auto it = stlpce.find(adresa);
    if (it == stlpce.end()) {
      QString umiestnenie;
      if (auto rs = Dotaz(z, QStringLiteral("SELECT umiestnenie FROM zariadenia WHERE sietova_adresa = ?"), {adresa})) {
        if (!rs->Eof()) umiestnenie = Orezany(rs->Fields(0));
        zostavy::SkontrolujCitanie(z, *rs);
      }
      const QString text = QString::number(adresa) + QLatin1Char(' ') + umiestnenie;
      it = stlpce.emplace(adresa, novyKus(text.left(20).leftJustified(20))).first;
    }
    if (bajt) stlpceBajtov[size_t(adresa)] = it->second + 1;
    return it->second;
  };
  std::map<std::pair<int, qint64>, quint32> nazvy;  // by address and code (a code of Null: kBezKodu)
  constexpr qint64 kBezKodu = qint64(1) << 40;
  std::vector<quint32> nazvyBajtov(256 * 256);  // the same of addresses and codes 0-255, 1 more
  auto nazov = [&](int adresa, qint64 kod) -> quint32 {
    const bool bajty = adresa >= 0 && adresa < 256 && kod >= 0 && kod < 256;
    if (bajty && nazvyBajtov[size_t(adresa * 256 + kod)]) return nazvyBajtov[size_t(adresa * 256 + kod)] - 1;
    auto it = nazvy.find({adresa, kod});
    if (it == nazvy.end()) {
      QString text;
      if (kod != kBezKodu) {
        if (auto rs = Dotaz(z,
                            QStringLiteral("SELECT pomenovanie FROM pomenovanie_dp WHERE sietova_adresa = ? AND "
                                           "index_dp = ?"),
                            {adresa, kod})) {
          if (!rs->Eof() && !rs->Fields(0).isNull()) text = rs->Fields(0).toString();
          zostavy::SkontrolujCitanie(z, *rs);
        }
      }
      if (text.isEmpty()) text = QString::number(kod == kBezKodu ? 0 : kod);
      it = nazvy.emplace(std::make_pair(adresa, kod), novyKus(text)).first;
    }
    if (bajty) nazvyBajtov[size_t(adresa * 256 + kod)] = it->second + 1;
    return it->second;
  };

  MiestnyCas miestnyCas;
  auto udalost = [&](const jet::RowView& r) {
    Udalost u;
    QDate datum;
    if (UlozenyDatum(r.Utf8(0), &datum, &u.sekunda)) {
      miestnyCas.Uprav(datum, u.sekunda);
    } else {
      const QDateTime kedy = r.DateTime(0);
      datum = kedy.date();
      u.sekunda = kedy.time().msecsSinceStartOfDay() / 1000;
    }
    u.den = DenZDatumu(datum);
    u.kod = static_cast<int>(r.Int(1));
    const int adresa = static_cast<int>(r.Int(2));
    if (stlpecZariadenia) u.stlpec = stlpec(adresa);
    u.nazov = nazov(adresa, r.IsNull(1) ? kBezKodu : r.Int(1));
    return u;
  };

  // Many keys: one walk along the period's events (on the time index, in the
  // order they were written), each kept for its key; few keys: each key's
  // events searched on the key's index. Both give a key's events ordered by
  // time, and events of one moment in the order they were written.
  bool celeObdobie = p.citanie == ParametreDochadzky::Citanie::CeleObdobie;
  if (p.citanie == ParametreDochadzky::Citanie::Samo && !kluce.empty()) {
    qint64 vRegistri = 0;
    if (auto rs = Dotaz(z, QStringLiteral("SELECT COUNT(*) FROM zoznam_klucov"))) {
      if (!rs->Eof()) vRegistri = rs->Fields(0).toLongLong();
      zostavy::SkontrolujCitanie(z, *rs);
    }
    celeObdobie = qint64(kluce.size()) * kPodielKlucovPreCeleObdobie >= vRegistri;
  }
  // The walk: the events of all keys one key after another, and where each
  // key row's events lie among them.
  std::vector<Udalost> podlaKluca;
  std::vector<std::pair<size_t, size_t>> useky;
  if (celeObdobie && !kluce.empty()) {
    std::unordered_map<std::string, int> priecinky;  // a key as compared -> its events
    std::string kluc;
    std::vector<int> priecinokKluca;
    for (const Kluc& k : kluce) {
      const QByteArray id = k.identifikator.toUtf8();
      PorovnavanyKluc(std::string_view(id.constData(), size_t(id.size())), kluc);
      priecinokKluca.push_back(priecinky.emplace(kluc, int(priecinky.size())).first->second);
    }
    std::vector<std::pair<int, Udalost>> citane;  // the period's events of the keys, with their key
    const std::unordered_set<qint64> adresy(p.adresy.begin(), p.adresy.end());
    std::vector<bool> adresyBajtov(256);  // the same of addresses 0-255
    for (int a : p.adresy)
      if (a >= 0 && a < 256) adresyBajtov[size_t(a)] = true;
    auto zvolena = [&](qint64 a) { return a >= 0 && a < 256 ? adresyBajtov[size_t(a)] : adresy.count(a) > 0; };
    citane.reserve(1 << 16);
    const DotazZaznamu d = DotazUdalostiObdobia(p.zaciatok, p.koniec);
    zostavy::CitajRiadky(z, d.sql, d.parametre, [&](const jet::RowView& r) {
      if (r.IsNull(3) || !zvolena(r.Int(2))) return;
      PorovnavanyKluc(r.Utf8(3), kluc);
      const auto it = priecinky.find(kluc);
      if (it != priecinky.end()) citane.emplace_back(it->second, udalost(r));
    });
    // Put in order by key, each key's events staying in the order read.
    std::vector<size_t> zaciatky(priecinky.size() + 1, 0);
    for (const auto& [kde, u] : citane) ++zaciatky[size_t(kde) + 1];
    for (size_t i = 1; i < zaciatky.size(); ++i) zaciatky[i] += zaciatky[i - 1];
    podlaKluca.resize(citane.size());
    std::vector<size_t> dalsi(zaciatky.begin(), zaciatky.end() - 1);
    for (const auto& [kde, u] : citane) podlaKluca[dalsi[size_t(kde)]++] = u;
    for (size_t i = 0; i < kluce.size(); ++i) {
      const size_t kde = size_t(priecinokKluca[i]);
      useky.emplace_back(zaciatky[kde], zaciatky[kde + 1]);
    }
  }

  std::vector<Udalost> udalosti;
  QByteArray text;
  for (size_t i = 0; i < kluce.size(); ++i) {
    if (!z.ok()) return;  // the file will not be put in place: no need to read more
    if (percento) percento(PercentoDochadzky(static_cast<int>(i), static_cast<int>(kluce.size())));
    const Kluc& k = kluce[i];
    z.Riadok(QLatin1Char('#') + QString::number(i + 1));
    QString meno;
    if (!k.meno.isNull()) meno += k.meno.toString().trimmed() + QLatin1Char(' ');
    if (!k.poradoveCislo.isNull()) meno += k.poradoveCislo.toString().trimmed() + QLatin1Char(' ');
    z.Riadok(meno.trimmed());
    z.Riadok(QLatin1Char('(') + k.identifikator + QLatin1Char(')'));
    z.Riadok();

    std::span<const Udalost> kluca;
    if (celeObdobie) {
      kluca = std::span<const Udalost>(podlaKluca).subspan(useky[i].first, useky[i].second - useky[i].first);
    } else {
      udalosti.clear();
      const DotazZaznamu d = DotazUdalostiDochadzky(k.identifikator, p.adresy, p.zaciatok, p.koniec);
      zostavy::CitajRiadky(z, d.sql, d.parametre, [&](const jet::RowView& r) { udalosti.push_back(udalost(r)); });
      kluca = udalosti;
    }
    text.resize(0);  // its room kept for the next key
    PisDochadzkuKluca(text, texty, kusy, kluca, p.lenSumar, stlpecZariadenia);
    z.Bajty(text);
  }
}

QString CestaDochadzky() { return gAdresarAplikacie + QStringLiteral("dochadzka.txt"); }

bool GenerujDochadzku(const PoziadavkaDochadzky& poziadavka, const PriebehDochadzky& priebeh) {
  auto fokus = [&](PoleDochadzky pole) {
    if (priebeh.presunFokus) priebeh.presunFokus(pole);
  };
  ParametreDochadzky p;
  p.lenSumar = poziadavka.lenSumar;
  const auto zaciatok = platform::ParseGeneralDate(poziadavka.zaciatok);
  if (!zaciatok) {
    fokus(PoleDochadzky::Zaciatok);
    zostavy::Upozornenie(QStringLiteral("Začiatočný dátum/čas nie je korektný"));
    return false;
  }
  const auto koniec = platform::ParseGeneralDate(poziadavka.koniec);
  if (!koniec) {
    fokus(PoleDochadzky::Koniec);
    zostavy::Upozornenie(QStringLiteral("Koncový dátum/čas nie je korektný"));
    return false;
  }
  if (!(*zaciatok < *koniec)) {
    fokus(PoleDochadzky::Zaciatok);
    zostavy::Upozornenie(QStringLiteral("Začiatočný dátum/čas musí byť menší ako koncový dátum/čas"));
    return false;
  }
  if (poziadavka.zariadenia.isEmpty()) {
    fokus(PoleDochadzky::Zariadenia);
    zostavy::Upozornenie(QStringLiteral("Treba si zvoliť zámok, na ktorom má byť vygenerovaná dochádzka"));
    return false;
  }
  if (poziadavka.filterSkupin && poziadavka.skupiny.isEmpty()) {
    fokus(PoleDochadzky::Skupiny);
    zostavy::Upozornenie(QStringLiteral("Treba si zvoliť skupinu, pre ktorú má byť vygenerovaná dochádzka"));
    return false;
  }
  p.zaciatok = *zaciatok;
  p.koniec = *koniec;
  p.zariadenia = poziadavka.zariadenia;
  for (const QString& text : poziadavka.zariadenia) p.adresy.push_back(AdresaZRiadkuZariadenia(text));
  p.filterSkupin = poziadavka.filterSkupin;
  if (p.filterSkupin) p.skupiny = poziadavka.skupiny;

  if (priebeh.zaneprazdneny) priebeh.zaneprazdneny(true);
  const QString cesta = CestaDochadzky();
  const QDateTime teraz = platform::Now();
  VystupnySubor subor(cesta);
  ZapisDochadzku(subor, p, teraz, priebeh.percento);
  const bool zapisany = subor.Dokonci();
  if (priebeh.zaneprazdneny) priebeh.zaneprazdneny(false);
  return zostavy::PotvrdZostavu(
      subor, zapisany,
      Preloz(QStringLiteral("Dochádzka bola uložená do súboru ~!c~!1"), QDir::toNativeSeparators(cesta)));
}
