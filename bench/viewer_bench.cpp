// The first screen of the key-event viewer and of the journal viewer over a
// year's log, for each kind of filter: the first batch read (and, for the
// key events, decoded), as the grid does when the window opens or refreshes.
//
// The year: 4 million events of 10 000 keys at 254 locks, spread evenly over
// 2026, and 1 million journal lines (one in ten of the system, address 255).
// The database is built once in KALVORT_BENCH_DIR as viewer_year_254.mdb (it
// takes several minutes, longer on a busy machine) and kept for later runs.
//
//   KALVORT_BENCH_DIR=/disk/folder build-bench/bench/bench_viewer_bench
//
// prints one line per filter, the best of a few runs:
//   viewer: <filter>, <ms> ms
//   journal: <filter>, <ms> ms

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "link/UdalostiSKlucami.h"
#include "link/ZoznamZurnalu.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

namespace {

constexpr int kDavka = 256;  // rows the grid reads per step
constexpr int kKlucov = 10000;
constexpr int kZariadeni = 254;
// KALVORT_BENCH_EVENTS=1000000 builds a smaller log (a quarter of the
// journal lines with it) in a file of its own.
int kUdalosti = 4000000;
int kRiadkovZurnalu = 1000000;
const QDateTime kKoniec(QDate(2026, 12, 31), QTime(23, 59, 59));
constexpr qint64 kRok = 365LL * 86400;

QString BenchDir() {
  const QByteArray env = qgetenv("KALVORT_BENCH_DIR");
  return env.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(env);
}

QString Kluc(int i) { return QStringLiteral("%1").arg(0x1000 + i, 16, 16, QLatin1Char('0')); }

bool Zlyhalo(const char* co) {
  std::fprintf(stderr, "%s: %s\n", co, qPrintable(gGlobalnaDatabaza->lastError().description));
  return false;
}

// The devices, keys, events and journal lines; built unless the file exists.
bool PripravDatabazu(const QString& cesta) {
  testing_support::ScriptedDialogs boxes;
  boxes.answer(platform::MsgResult::Yes);
  const bool existovala = QFile::exists(cesta);
  if (!OtvorGlobalnuDatabazu(cesta, nullptr)) return false;
  if (existovala) return true;
  std::fprintf(stderr, "building %s ...\n", qPrintable(cesta));
  jet::Database& db = *gGlobalnaDatabaza;
  db.SetDurableCommits(false);
  db.BeginTrans();
  for (int a = 1; a <= kZariadeni; ++a) {
    db.Execute(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie, komm_ok, "
                              "nevypytovat) VALUES (?, 1, ?, True, False)"),
               {a, QStringLiteral("Dvere %1").arg(a)});
    db.Execute(QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (?, 1, "
                              "'Príchod'), (?, 2, 'Odchod')"),
               {a, a});
  }
  for (int k = 0; k < kKlucov; ++k)
    db.Execute(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, poschodie, cislo_bytu, "
                              "typ_systemoveho_kluca, flag_navsteva) VALUES (?, ?, '2', '14', 0, False)"),
               {Kluc(k), QStringLiteral("Majiteľ %1").arg(k)});
  if (!db.CommitTrans()) return Zlyhalo("devices and keys");
  std::mt19937 nahoda(7);
  const QString vloz = QStringLiteral(
      "INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) VALUES (?, ?, "
      "?, ?)");
  // Keys from kKlucov on have no events (the key filter that finds nothing).
  for (int i = 0; i < kUdalosti; i += 20000) {
    db.BeginTrans();
    for (int j = i; j < std::min(kUdalosti, i + 20000); ++j) {
      const QDateTime kedy = kKoniec.addSecs(-kRok + kRok * j / kUdalosti);
      db.Execute(vloz, {int(1 + nahoda() % kZariadeni), kedy, Kluc(int(nahoda() % kKlucov)), int(1 + nahoda() % 2)});
    }
    if (!db.CommitTrans()) return Zlyhalo("events");
  }
  const QString zapis = QStringLiteral("INSERT INTO zurnal (datumcas, sietova_adresa, udalost) VALUES (?, ?, ?)");
  for (int i = 0; i < kRiadkovZurnalu; i += 20000) {
    db.BeginTrans();
    for (int j = i; j < std::min(kRiadkovZurnalu, i + 20000); ++j) {
      const QDateTime kedy = kKoniec.addSecs(-kRok + kRok * j / kRiadkovZurnalu);
      const int adresa = j % 10 == 0 ? 255 : int(1 + nahoda() % kZariadeni);
      db.Execute(zapis, {kedy, adresa, QStringLiteral("Komunikácia so zariadením %1 je v poriadku").arg(adresa)});
    }
    if (!db.CommitTrans()) return Zlyhalo("journal");
  }
  db.SetDurableCommits(true);
  return db.SyncLog();
}

// The best of five runs, in milliseconds.
double Najlepsi(const std::function<int()>& beh, int* riadkov) {
  double najlepsi = 1e12;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer t;
    t.start();
    *riadkov = beh();
    najlepsi = std::min(najlepsi, t.nsecsElapsed() / 1e6);
  }
  return najlepsi;
}

// Reads and decodes the listing's first batch as the grid does; the rows.
int PrvaObrazovka(const PodmienkaUdalosti& p) {
  CitacUdalosti citac(p);
  DekoderUdalosti dekoder(p);
  std::vector<SurovaUdalost> davka;
  if (!citac.Citaj(kDavka, &davka)) return -1;
  return int(dekoder.DekodujOdNajnovsej(davka).size());
}

int PrvaObrazovkaZurnalu(const QString& adresa) {
  CitacOdNajnovsich citac(DotazZurnalu(adresa));
  std::vector<std::vector<QVariant>> riadky;
  if (!citac.Citaj(*gGlobalnaDatabaza, kDavka, &riadky)) return -1;
  return int(riadky.size());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing_support::TempProgramFolder folder;
  gIniSubor.setFileName(folder.file("kalvort.ini"));
  if (const int n = qEnvironmentVariableIntValue("KALVORT_BENCH_EVENTS"); n > 0) {
    kUdalosti = n;
    kRiadkovZurnalu = n / 4;
  }
  const QString nazov = kUdalosti == 4000000 ? QStringLiteral("/viewer_year_254.mdb")
                                             : QStringLiteral("/viewer_year_254_%1.mdb").arg(kUdalosti);
  if (!PripravDatabazu(BenchDir() + nazov)) return 1;
  std::printf("log: %d events, %d journal lines\n", kUdalosti, kRiadkovZurnalu);

  struct Pripad {
    const char* nazov;
    FilterUdalosti filter;
  };
  auto filter = [](QString adresy, QString kluc, std::optional<QDateTime> od = {}, std::optional<QDateTime> po = {}) {
    FilterUdalosti f;
    f.lenDnes = false;
    f.adresy = std::move(adresy);
    f.kluc = std::move(kluc);
    f.od = od;
    f.po = po;
    return f;
  };
  const Pripad pripady[] = {
      {"one key", filter({}, Kluc(1234))},
      {"a key with no events", filter({}, Kluc(kKlucov + 5))},
      {"devices 17 42 99", filter(QStringLiteral("17 42 99"), {})},
      {"one day",
       filter({}, {}, QDateTime(QDate(2026, 6, 15), QTime(0, 0)), QDateTime(QDate(2026, 6, 15), QTime(23, 59, 59)))},
      {"the whole log", filter({}, {})},
  };
  for (const Pripad& p : pripady) {
    const PodmienkaUdalosti podmienka = PodmienkaZFiltra(p.filter, kKoniec.date());
    int riadkov = 0;
    const double ms = Najlepsi([&] { return PrvaObrazovka(podmienka); }, &riadkov);
    std::printf("viewer: %s, %.1f ms (%d rows)\n", p.nazov, ms, riadkov);
    std::fflush(stdout);
  }
  for (const char* adresa : {"255", ""}) {
    int riadkov = 0;
    const double ms = Najlepsi([&] { return PrvaObrazovkaZurnalu(QString::fromLatin1(adresa)); }, &riadkov);
    std::printf("journal: %s, %.1f ms (%d rows)\n", *adresa ? "address 255" : "the whole journal", ms, riadkov);
    std::fflush(stdout);
  }
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  return 0;
}
