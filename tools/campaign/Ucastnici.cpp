#include "Ucastnici.h"

#include <sqlite3.h>

#include <QStringList>
#include <QVariant>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "platform/ini/Profile.h"
#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"

namespace kampan {

namespace {

// Intercom codes recorded (the choice window's check boxes): phone rings,
// handset lifted, lock, handset put down, light on and off, lock by PIN.
constexpr int kKody[] = {0x0A, 0x0C, 0x0E, 0x10, 0x30, 0x31, 0x34};
constexpr int kStavy[] = {0, 4, 8, 255};
// Numbers listed to open the door; a call's number comes round again only
// after all the others.
constexpr int kZasobaCisel = 500;
// The line rests this long after a hang-up before the next call rings, so a
// hang-up meant for the last call (its ring crossed the hang-up) cannot end
// the next one.
constexpr qint64 kPrestavkaMedziHovormiMs = 300;
// An intercom event left unanswered this long goes again; answers within the
// guard after an acknowledgement belong to a copy that went again.
constexpr int kCakanieNaPotvrdenieMs = 2000;
constexpr int kOchranaPoPotvrdeniMs = 100;
// A call's row may carry a time this far outside its rings (a type-0
// intercom row this far before its issue).
constexpr qint64 kOkrajHovoruMs = 2000;

QString Cas(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

}  // namespace

const char* const kPouzitieUcastnikov =
    "  --peers dds,gsm        the intercom module and/or the modem's callers issue events too\n"
    "  --dds-type 0|1|2       the intercom module's type (1)\n"
    "  --ring-ms MS           a ringing call rings again this often (1000)\n"
    "  --dds-withhold P       at P % of the starts the module withholds its acknowledgements a while\n"
    "  --gsm-silent P         at P % of the starts the modem goes silent a while\n";

bool CitajVolbuUcastnikov(const QString& a, const QString& n, VolbyUcastnikov* v, bool* ok) {
  if (a == QLatin1String("--peers")) {
    for (const QString& p : n.split(',', Qt::SkipEmptyParts)) {
      if (p == QLatin1String("dds"))
        v->dds = true;
      else if (p == QLatin1String("gsm"))
        v->gsm = true;
      else
        *ok = false;
    }
    return true;
  }
  if (a == QLatin1String("--dds-type")) {
    v->ddsTyp = n.toInt(ok);
    if (v->ddsTyp < 0 || v->ddsTyp > 2) *ok = false;
    return true;
  }
  int* cislo = a == QLatin1String("--ring-ms")        ? &v->ringMs
               : a == QLatin1String("--dds-withhold") ? &v->zadrzaniePercent
               : a == QLatin1String("--gsm-silent")   ? &v->tichoPercent
                                                      : nullptr;
  if (!cislo) return false;
  *cislo = n.toInt(ok);
  if (*cislo < 0 || (cislo != &v->ringMs && *cislo > 100) || (cislo == &v->ringMs && *cislo < 10)) *ok = false;
  return true;
}

Ucastnici::Ucastnici(const VolbyUcastnikov& v, quint32 seed) : v_(v), rng_(seed ^ 0x5eed0dd5u) {}

Ucastnici::~Ucastnici() {
  dds_.Stop();
  gsm_.Stop();
}

QByteArray Ucastnici::CisloZoZasoby(int i) const { return "+421905" + QByteArray::number(100000 + i % kZasobaCisel); }

QString Ucastnici::IdentifikatorHovoru(const QByteArray& cislo) const {
  // The program's own form: "D2", the digits without the "+", "F" up to 16.
  return (QStringLiteral("d2") + QString::fromLatin1(cislo.mid(1))).leftJustified(16, QLatin1Char('f'), true);
}

bool Ucastnici::PripravDatabazu(jet::Database& db, int dvere, QString* chyba) {
  dvere_ = dvere;
  if (v_.dds)
    for (int kod : kKody)
      if (!db.Execute(QStringLiteral("INSERT INTO dds_kody_na_zaznamenanie (kod_dds) VALUES (?)"), {kod})) {
        *chyba = QStringLiteral("cannot choose the intercom codes: ") + db.lastError().description;
        return false;
      }
  if (v_.gsm)
    for (int i = 0; i < kZasobaCisel; ++i)
      if (!db.Execute(
              QStringLiteral("INSERT INTO gsm_otvaranie_dveri (telefonne_cislo, popis, sietova_adresa) "
                             "VALUES (?, ?, ?)"),
              {QString::fromLatin1("00" + CisloZoZasoby(i).mid(1)), QStringLiteral("Volajúci %1").arg(i), dvere})) {
        *chyba = QStringLiteral("cannot list the callers: ") + db.lastError().description;
        return false;
      }
  return true;
}

bool Ucastnici::Zapoj(const QString& root, QString* chyba) {
  if (v_.dds) {
    dds_.SetType(v_.ddsTyp);
    dds_.SetOneAtATime(kCakanieNaPotvrdenieMs, kOchranaPoPotvrdeniMs);
    ddsLinka_ = root + QStringLiteral("/dds");
    if (dds_.StartPty(ddsLinka_).isEmpty()) {
      *chyba = QStringLiteral("cannot open the intercom's pseudo-terminal");
      return false;
    }
  }
  if (v_.gsm) {
    gsmLinka_ = root + QStringLiteral("/gsm");
    if (gsm_.StartPty(gsmLinka_).isEmpty()) {
      *chyba = QStringLiteral("cannot open the modem's pseudo-terminal");
      return false;
    }
  }
  return true;
}

QByteArray Ucastnici::RiadkyIni() const {
  QByteArray r;
  if (v_.dds)
    r += "POVOLIT_DDS=TRUE\r\nDDS_PORT=" + QFile::encodeName(ddsLinka_) +
         "\r\nTYP_DDS=" + QByteArray::number(v_.ddsTyp) + "\r\n";
  if (v_.gsm) r += "POVOLIT_GSM=TRUE\r\nGSM_PORT=" + QFile::encodeName(gsmLinka_) + "\r\n";
  return r;
}

int Ucastnici::Kto(double nahoda) const {
  const double bus = 1, dds = v_.dds ? 1 : 0, gsm = v_.gsm ? 2.0 / 9 : 0;
  const double x = nahoda * (bus + dds + gsm);
  if (x < bus) return -1;
  return x < bus + dds ? 0 : Pocet() - 1;
}

void Ucastnici::Vydaj(int ktory, qint64 ms, QFile& log) {
  if (!v_.dds) ++ktory;
  if (ktory == 0) {
    const auto nahodne = [this](int od, int po) { return std::uniform_int_distribution<int>(od, po)(rng_); };
    ddssim::Event e;
    QDateTime teraz = QDateTime::currentDateTime();
    teraz.setTime(QTime(teraz.time().hour(), teraz.time().minute(), teraz.time().second()));
    e.when = teraz;
    QString id;
    // An identifier and time no other issued event has; a type-0 row carries
    // the program's time, not the issued one: there the identifier alone.
    do {
      e.a = nahodne(1, 8);
      e.b = 4096 + nahodne(0, 1000) * 4 + nahodne(0, 3);
      e.code = kKody[nahodne(0, int(std::size(kKody)) - 1)];
      e.status = kStavy[nahodne(0, int(std::size(kStavy)) - 1)];
      id = QString::asprintf("d100%02x%02x%02x%02x%02x%02x", e.a & 0xFF, e.a >> 8, e.b & 0xFF, e.b >> 8, e.code,
                             e.status);
    } while (!pouzite_.insert({id, v_.ddsTyp == 0 ? 0 : teraz.toSecsSinceEpoch()}).second);
    dds_.SendEvent(e);
    udalosti_.push_back({id, teraz, v_.ddsTyp == 0 ? ddssim::Frame0(e) : ddssim::Frame12(e)});
    log.write(QByteArray::number(ms) + " dds " + id.toLatin1() + ' ' + Cas(teraz).toLatin1() + '\n');
  } else {
    hovory_.push_back({CisloZoZasoby(int(hovory_.size())), {}, {}});
    log.write(QByteArray::number(ms) + " gsm " + hovory_.back().cislo + '\n');
  }
}

void Ucastnici::Zapis(const QByteArray& riadok) {
  if (log_) log_->write(QByteArray::number(teraz_) + ' ' + riadok + '\n');
}

void Ucastnici::ZapisRiadkyModemu() {
  // The modem's own clock: milliseconds since the campaign plugged it in.
  for (const gsmsim::Line& l : gsm_.Lines()) Zapis("modem heard at " + QByteArray::number(l.atMs) + ": " + l.text);
}

void Ucastnici::Obsluz(qint64 ms) {
  teraz_ = ms;
  if (v_.gsm) {
    if (zvoni_ && !gsm_.Calling()) {
      Zapis("hung up " + hovory_[dalsiHovor_ - 1].cislo);
      hovory_[dalsiHovor_ - 1].koniec = QDateTime::currentDateTime();
      zvoni_ = false;
      volnaOdMs_ = ms + kPrestavkaMedziHovormiMs;
    }
    // A silence that is due begins once no call rings (a hang-up the
    // silence swallowed would leave a call ringing that the program has
    // already taken); no new call rings meanwhile. It lasts as long as
    // planned from then on.
    const bool tichoNaRade = tichoOd_ >= 0 && !ticho_ && ms >= tichoOd_;
    if (tichoNaRade && !zvoni_) {
      gsm_.SetSilent(true);
      gsm_.SetRingsHeld(true);
      ticho_ = true;
      tichoDo_ = ms + (tichoDo_ - tichoOd_);
      ++tichych_;
      Zapis("modem silent");
    }
    if (ticho_ && ms >= tichoDo_) {
      gsm_.SetRingsHeld(false);
      gsm_.SetSilent(false);
      ticho_ = false;
      tichoOd_ = tichoDo_ = -1;
      Zapis("modem talks");
    }
    if (!zvoni_ && !tichoNaRade && dalsiHovor_ < hovory_.size() && ms >= volnaOdMs_) {
      Hovor& h = hovory_[dalsiHovor_++];
      h.zaciatok = QDateTime::currentDateTime();
      gsm_.Call(h.cislo, v_.ringMs);
      zvoni_ = true;
      Zapis("rings " + h.cislo);
    }
  }
  if (v_.dds) {
    if (zadrzanieOd_ >= 0 && !zadrzuje_ && ms >= zadrzanieOd_ && ms < zadrzanieDo_) {
      dds_.SetPolicy(ddssim::Policy::Withhold);
      zadrzuje_ = true;
      ++zadrzani_;
      Zapis("intercom withholds");
    }
    if (zadrzanieOd_ >= 0 && ms >= zadrzanieDo_) {
      if (zadrzuje_) {
        dds_.ClearPolicies();
        Zapis("intercom acknowledges");
      }
      zadrzuje_ = false;
      zadrzanieOd_ = zadrzanieDo_ = -1;
    }
  }
}

void Ucastnici::NovyStart(qint64 ms, int maxMs) {
  teraz_ = ms;
  Zapis("program started");
  const auto nahodne = [this](int od, int po) { return std::uniform_int_distribution<int>(od, po)(rng_); };
  // Half of the faults begin with the start (they meet its set-up), the
  // others at a random moment of the run; each lasts 0.5 to 5 s.
  const auto naplanuj = [&](int percent, qint64* od, qint64* po) {
    if (*od >= 0 || nahodne(0, 99) >= percent) return;
    *od = ms + (nahodne(0, 1) ? 0 : nahodne(0, maxMs));
    *po = *od + nahodne(500, 5000);
  };
  if (v_.dds) naplanuj(v_.zadrzaniePercent, &zadrzanieOd_, &zadrzanieDo_);
  if (v_.gsm) naplanuj(v_.tichoPercent, &tichoOd_, &tichoDo_);
  Obsluz(ms);
}

bool Ucastnici::Vymen() {
  // What the program wrote before it died (an acknowledgement, a hang-up)
  // reaches the peer, as on a real line, before the line is replaced.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Zapis("program killed");
  ZapisRiadkyModemu();
  if (v_.dds && dds_.StartPty(ddsLinka_).isEmpty()) return false;
  if (v_.gsm && gsm_.StartPty(gsmLinka_).isEmpty()) return false;
  dds_.ClearLog();
  gsm_.ClearLog();
  return true;
}

void Ucastnici::KoniecPoruch() {
  if (zadrzuje_) dds_.ClearPolicies();
  if (ticho_) {
    gsm_.SetRingsHeld(false);
    gsm_.SetSilent(false);
  }
  zadrzuje_ = ticho_ = false;
  zadrzanieOd_ = zadrzanieDo_ = tichoOd_ = tichoDo_ = -1;
}

bool Ucastnici::Dobehli() const {
  if (v_.dds && dds_.Unacknowledged() != 0) return false;
  return !v_.gsm || (dalsiHovor_ == hovory_.size() && !zvoni_);
}

int64_t Ucastnici::PotvrdeneDDS() const {
  // Issued less what the module still holds: it lets an event go only once
  // the program acknowledged it. (Its recorder, which a read-out would add,
  // stays empty: the campaign's kills never arm it.)
  return v_.dds ? int64_t(udalosti_.size()) - dds_.Unacknowledged() : 0;
}

QString Ucastnici::Zostatok() const {
  QStringList co;
  if (v_.dds)
    co << QStringLiteral("intercom: %1 of %2 events not acknowledged").arg(dds_.Unacknowledged()).arg(udalosti_.size());
  if (v_.gsm)
    co << QStringLiteral("modem: %1 of %2 calls not hung up%3")
              .arg(hovory_.size() - size_t(ZlozeneHovory()))
              .arg(hovory_.size())
              .arg(zvoni_ ? QStringLiteral(", ") + QString::fromLatin1(hovory_[dalsiHovor_ - 1].cislo) +
                                QStringLiteral(" ringing")
                          : QString());
  return co.join(QStringLiteral("; "));
}

bool Ucastnici::UkladaUdalost(const UdalostDDS& u, int adresa, const QDateTime& cas) const {
  return adresa == 255 && (v_.ddsTyp == 0 ? cas >= u.cas.addMSecs(-kOkrajHovoruMs) : Cas(cas) == Cas(u.cas));
}

bool Ucastnici::UkladaHovor(const Hovor& h, int adresa, const QDateTime& cas) const {
  return adresa == dvere_ && h.zaciatok.isValid() && cas >= h.zaciatok.addMSecs(-kOkrajHovoruMs) &&
         cas <= (h.koniec.isValid() ? h.koniec : h.zaciatok).addMSecs(kOkrajHovoruMs);
}

std::optional<Ucastnici::Odovzdana> Ucastnici::Odovzdane(int ktory) const {
  if (ktory == kIntercom && v_.dds) {
    // One at a time: the module holds its events in order, the oldest on the line.
    const int drzane = dds_.Unacknowledged();
    if (drzane == 0 || size_t(drzane) > udalosti_.size()) return std::nullopt;
    const UdalostDDS& u = udalosti_[udalosti_.size() - size_t(drzane)];
    const ddssim::SentFrame f = dds_.LastEventFrame();
    if (f.atMs < 0 || f.frame != u.ramec) return std::nullopt;
    if (v_.ddsTyp != 0) {
      const std::vector<ddssim::Command> prikazy = dds_.Commands();
      if (prikazy.empty() || prikazy.front().atMs > f.atMs) return std::nullopt;
    }
    return Odovzdana{kIntercom, u.id, "D100" + u.id.mid(4).toLatin1(), u.cas};
  }
  if (ktory == kModem && v_.gsm) {
    if (!zvoni_ || !gsm_.Calling()) return std::nullopt;
    const Hovor& h = hovory_[dalsiHovor_ - 1];
    const gsmsim::CallerLine c = gsm_.LastCallerLine();
    if (c.atMs < 0 || c.number != h.cislo) return std::nullopt;
    const std::vector<gsmsim::Line> riadky = gsm_.Lines();
    if (riadky.empty() || riadky.front().atMs > c.atMs) return std::nullopt;
    const QString id = IdentifikatorHovoru(h.cislo);
    return Odovzdana{kModem, id, id.toUpper().toLatin1(), h.zaciatok};
  }
  return std::nullopt;
}

void Ucastnici::ZabezpecUdalost(int ktory, qint64 ms, QFile& log) {
  if (ktory == kIntercom && v_.dds && dds_.Unacknowledged() == 0) Vydaj(0, ms, log);
  if (ktory == kModem && v_.gsm && !zvoni_ && dalsiHovor_ == hovory_.size()) Vydaj(Pocet() - 1, ms, log);
}

int Ucastnici::Riadky(sqlite3* db, const Odovzdana& o) const {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT sietova_adresa, datumcas FROM udalosti_s_klucami "
                         "WHERE lower(identifikator_kluca) = ?",
                         -1, &st, nullptr) != SQLITE_OK)
    return 0;
  const QByteArray id = o.id.toLatin1();
  sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
  // The event itself: the intercom's by its identifier, the call as ringing
  // until now.
  std::optional<UdalostDDS> u;
  std::optional<Hovor> h;
  if (o.ktory == kIntercom)
    u = UdalostDDS{o.id, o.cas, {}};
  else
    h = Hovor{{}, o.cas, QDateTime::currentDateTime()};
  int n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QDateTime cas = jet::internal::ParseDate(
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    const int adresa = sqlite3_column_int(st, 0);
    n += u ? UkladaUdalost(*u, adresa, cas) : UkladaHovor(*h, adresa, cas);
  }
  sqlite3_finalize(st);
  return n;
}

Ucastnici::Pocty Ucastnici::Skontroluj(sqlite3* db, const QStringList& iniRiadky, int* chyb) const {
  Pocty spolu;
  if (!Pocet()) return spolu;
  std::map<QString, std::vector<std::pair<int, QDateTime>>> riadky;  // identifier -> (address, time)
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         // (the database's LIKE is its own: no "%" wildcard)
                         "SELECT sietova_adresa, datumcas, identifikator_kluca FROM udalosti_s_klucami "
                         "WHERE upper(substr(identifikator_kluca, 1, 1)) = 'D'",
                         -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "campaign: cannot read the peers' events: %s\n", sqlite3_errmsg(db));
    ++*chyb;
  } else {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto text = [st](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
      };
      riadky[text(2).toLower()].push_back({sqlite3_column_int(st, 0), jet::internal::ParseDate(text(1))});
    }
  }
  sqlite3_finalize(st);

  const auto zapocitaj = [](Pocty& p, int n, const QString& opis) {
    ++p.issued;
    p.stored += n;
    if (n == 0) {
      ++p.lost;
      std::fprintf(stderr, "lost: %s\n", qPrintable(opis));
    } else if (n > 1) {
      ++p.duplicated;
      std::fprintf(stderr, "duplicated %dx: %s\n", n, qPrintable(opis));
    }
  };
  const auto vypis = [&spolu](const char* kto, const Pocty& p, const QString& navyse) {
    std::printf("campaign: %s: %d issued, %d stored, %d lost, %d duplicated%s\n", kto, p.issued, p.stored, p.lost,
                p.duplicated, qPrintable(navyse));
    spolu.issued += p.issued;
    spolu.stored += p.stored;
    spolu.lost += p.lost;
    spolu.duplicated += p.duplicated;
  };

  if (v_.dds) {
    Pocty p;
    for (const UdalostDDS& u : udalosti_) {
      int n = 0;
      if (const auto it = riadky.find(u.id); it != riadky.end())
        for (const auto& [adresa, cas] : it->second) n += UkladaUdalost(u, adresa, cas);
      zapocitaj(p, n, QStringLiteral("intercom event %1 at %2").arg(u.id, Cas(u.cas)));
    }
    vypis("intercom", p, QStringLiteral(", %1 starts with its acknowledgements withheld").arg(zadrzani_));
  }
  if (v_.gsm) {
    Pocty p;
    for (const Hovor& h : hovory_) {
      int n = 0;
      if (const auto it = riadky.find(IdentifikatorHovoru(h.cislo)); it != riadky.end())
        for (const auto& [adresa, cas] : it->second) n += UkladaHovor(h, adresa, cas);
      zapocitaj(p, n,
                QStringLiteral("call from %1 ringing %2 to %3")
                    .arg(QString::fromLatin1(h.cislo), Cas(h.zaciatok), Cas(h.koniec)));
    }
    vypis("modem", p, QStringLiteral(", %1 silences").arg(tichych_));
  }

  const auto port = [&](const char* kluc, const QString& linka) {
    if (platform::ProfileValue(iniRiadky, QStringLiteral("MAIN"), QLatin1String(kluc), {}, 0) != linka) {
      std::fprintf(stderr, "campaign: the INI file lost its %s line\n", kluc);
      ++*chyb;
    }
  };
  if (v_.dds) port("DDS_PORT", ddsLinka_);
  if (v_.gsm) port("GSM_PORT", gsmLinka_);
  return spolu;
}

}  // namespace kampan
