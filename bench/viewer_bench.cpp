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

#include "RokPrehliadaca.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "link/UdalostiSKlucami.h"
#include "link/ZoznamZurnalu.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

namespace {

constexpr int kDavka = 256;  // rows the grid reads per step
using namespace rok_prehliadaca;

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
  // KALVORT_BENCH_EVENTS=1000000 builds a smaller log (a quarter of the
  // journal lines with it) in a file of its own.
  int udalosti = kUdalosti;
  int riadkovZurnalu = kRiadkovZurnalu;
  if (const int n = qEnvironmentVariableIntValue("KALVORT_BENCH_EVENTS"); n > 0) {
    udalosti = n;
    riadkovZurnalu = n / 4;
  }
  if (!PripravDatabazu(Cesta(udalosti), udalosti, riadkovZurnalu)) return 1;
  std::printf("log: %d events, %d journal lines\n", udalosti, riadkovZurnalu);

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
