// The key-event viewer's first screen over a big log: the listing's query
// opened and its first batch read and decoded, as the viewer's grid does when
// it opens, and the longest pause while the grid reads on batch by batch.
//
//   one year: about 3.9 million events of 2 000 keys at 60 devices, unfiltered
//             and for one key in one month;
//   100 000 events: the first batch and every further batch while all rows
//             are read (the longest one is the longest freeze of the window).
//
// The year's database is built once in KALVORT_BENCH_DIR (it takes a minute
// or two) and kept there as viewer_year.mdb for later runs.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <random>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "link/UdalostiSKlucami.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

namespace {

constexpr int kDavka = 256;  // rows the grid reads per step
constexpr int kKlucov = 2000;
constexpr int kZariadeni = 60;

QString BenchDir() {
  const QByteArray env = qgetenv("KALVORT_BENCH_DIR");
  return env.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(env);
}

QString Kluc(int i) { return QStringLiteral("%1").arg(0x1000 + i, 16, 16, QLatin1Char('0')); }

// A database with `udalosti` events spread evenly over `dni` days before
// 2026-12-31, random keys and devices; built unless the file exists.
bool PripravDatabazu(const QString& cesta, int udalosti, int dni) {
  testing_support::ScriptedDialogs boxes;
  boxes.answer(platform::MsgResult::Yes);
  const bool existovala = QFile::exists(cesta);
  if (!OtvorGlobalnuDatabazu(cesta, nullptr)) return false;
  if (existovala) return true;
  jet::Database& db = *gGlobalnaDatabaza;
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
  db.CommitTrans();
  std::mt19937 nahoda(7);
  const QDateTime koniec(QDate(2026, 12, 31), QTime(23, 59, 59));
  const qint64 rozpatie = qint64(dni) * 86400;
  const QString vloz = QStringLiteral(
      "INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) VALUES (?, ?, "
      "?, ?)");
  for (int i = 0; i < udalosti; i += 5000) {
    db.BeginTrans();
    for (int j = i; j < std::min(udalosti, i + 5000); ++j) {
      const QDateTime kedy = koniec.addSecs(-rozpatie + rozpatie * j / udalosti);
      if (!db.Execute(vloz,
                      {int(1 + nahoda() % kZariadeni), kedy, Kluc(int(nahoda() % kKlucov)), int(1 + nahoda() % 2)}))
        return false;
    }
    db.CommitTrans();
  }
  return true;
}

// Opens the listing and reads and decodes its first batch; the rows read.
int PrvaObrazovka(const PodmienkaUdalosti& p) {
  auto rs = OtvorUdalosti(p);
  if (!rs) return -1;
  DekoderUdalosti dekoder(p);
  std::vector<SurovaUdalost> davka;
  for (; !rs->Eof() && int(davka.size()) < kDavka; rs->MoveNext()) davka.push_back(CitajUdalost(*rs));
  return int(dekoder.DekodujOdNajnovsej(davka).size());
}

struct Rok {
  testing_support::TempProgramFolder folder;
  bool ok = false;
  Rok() {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    ok = PripravDatabazu(BenchDir() + QStringLiteral("/viewer_year.mdb"), 3900000, 365);
  }
  ~Rok() {
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }
};

Rok& RokUdalosti() {
  static Rok rok;
  return rok;
}

void BM_PrvaObrazovkaRokBezFiltra(benchmark::State& state) {
  if (!RokUdalosti().ok) return state.SkipWithError("cannot build the database");
  FilterUdalosti f;
  f.lenDnes = false;
  const PodmienkaUdalosti p = PodmienkaZFiltra(f, QDate(2026, 12, 31));
  int riadkov = 0;
  for (auto _ : state) riadkov = PrvaObrazovka(p);
  state.counters["rows"] = riadkov;
}
BENCHMARK(BM_PrvaObrazovkaRokBezFiltra)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrvaObrazovkaRokJedenKlucMesiac(benchmark::State& state) {
  if (!RokUdalosti().ok) return state.SkipWithError("cannot build the database");
  FilterUdalosti f;
  f.lenDnes = false;
  f.kluc = Kluc(1234);
  f.od = QDateTime(QDate(2026, 6, 1), QTime(0, 0));
  f.po = QDateTime(QDate(2026, 6, 30), QTime(23, 59, 59));
  const PodmienkaUdalosti p = PodmienkaZFiltra(f, QDate(2026, 12, 31));
  int riadkov = 0;
  for (auto _ : state) riadkov = PrvaObrazovka(p);
  state.counters["rows"] = riadkov;
}
BENCHMARK(BM_PrvaObrazovkaRokJedenKlucMesiac)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100 000 events in a database of their own: the first batch, then every
// batch the grid reads while scrolled to the end; reported: the first
// screen, the longest further batch and the whole read.
void BM_StoTisicUdalosti(benchmark::State& state) {
  testing_support::TempProgramFolder folder;
  gIniSubor.setFileName(folder.file("kalvort.ini"));
  if (!PripravDatabazu(folder.file("kalvort.mdb"), 100000, 30)) return state.SkipWithError("cannot build");
  FilterUdalosti f;
  f.lenDnes = false;
  const PodmienkaUdalosti p = PodmienkaZFiltra(f, QDate(2026, 12, 31));
  double prva = 0, najdlhsia = 0;
  int riadkov = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    auto rs = OtvorUdalosti(p);
    DekoderUdalosti dekoder(p);
    bool prvaDavka = true;
    riadkov = 0;
    while (rs && !rs->Eof()) {
      QElapsedTimer d;
      d.start();
      std::vector<SurovaUdalost> davka;
      for (; !rs->Eof() && int(davka.size()) < kDavka; rs->MoveNext()) davka.push_back(CitajUdalost(*rs));
      riadkov += int(dekoder.DekodujOdNajnovsej(davka).size());
      const double ms = d.nsecsElapsed() / 1e6;
      if (prvaDavka) {
        prva = t.nsecsElapsed() / 1e6;
        prvaDavka = false;
      } else {
        najdlhsia = std::max(najdlhsia, ms);
      }
    }
  }
  state.counters["rows"] = riadkov;
  state.counters["first_screen_ms"] = prva;
  state.counters["longest_batch_ms"] = najdlhsia;
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
}
BENCHMARK(BM_StoTisicUdalosti)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
