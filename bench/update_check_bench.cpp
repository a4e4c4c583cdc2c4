// The update-need check over a full installation: 254 devices, 10 000 keys,
// 8 zones, every mirror matching, so that every device is compared to its
// last key. The main window runs this check on its own thread after every
// programming run.
//
// First the largest installation: every device holds all 10 000 keys (all 50
// owner groups assigned to it, 1 000 keys of them direct as well), 2.54
// million mirror rows. Its database is built once into
// $KALVORT_BENCH_DIR/update_check_10000.mdb (a few minutes) and kept; the
// check runs three times and the median is printed:
//   update check: 254 devices x 10000 keys each, <ms> ms
// Then the Google Benchmark cases on 2 000 keys per device (1 000 through
// five owner groups, 1 050 direct, 50 of them both), built anew each run;
// beside them the per-key query form: three queries per key for its
// effective code, timed on a few devices and scaled to all.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "devices/KodCasovychZon.h"
#include "devices/KontrolaAktualizacie.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

namespace {

constexpr int kZariadenia = 254;
constexpr int kKluce = 10000;
constexpr int kSkupiny = 50;
constexpr int kVSkupine = 200;
constexpr int kNaivneZariadenia = 3;

QString Id(int k) { return QStringLiteral("01%1").arg(k, 14, 16, QLatin1Char('0')); }

// The zones, the devices with all 8 zones enabled and mirrored.
void NaplnZonyAZariadenia(jet::Database& db) {
  const auto sql = [&](const QString& s, const QVariantList& p) { db.Execute(s, p); };
  db.BeginTrans();
  for (int z = 1; z <= 8; ++z)
    sql(QStringLiteral("INSERT INTO casove_zony_systemu (poradove_cislo, od_sekundy, do_sekundy, dvere_otvorene_flag, "
                       "dni_v_tyzdny_kod, zakazany_vstup, zakazany_vystup) VALUES (?, ?, ?, ?, ?, False, ?)"),
        {z, z * 3600, z * 3600 + 1800, z % 2 == 0, z % 3, z == 5});
  for (int a = 0; a < kZariadenia; ++a) {
    sql(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, komm_ok, nevypytovat, "
                       "treba_aktualizovat, umiestnenie) VALUES (?, 1, True, False, False, ?)"),
        {a, QStringLiteral("Dvere %1").arg(a)});
    sql(QStringLiteral("INSERT INTO parametre_zamkov (sietova_adresa, kod_povolenych_casovych_zon) VALUES (?, 255)"),
        {a});
    for (int z = 1; z <= 8; ++z)
      sql(QStringLiteral("INSERT INTO aktualne_casove_zony_na_zariadeniach (sietova_adresa, poradove_cislo, "
                         "od_sekundy, do_sekundy, dvere_otvorene_flag, dni_v_tyzdny_kod, zakazany_vstup, "
                         "zakazany_vystup) SELECT ?, poradove_cislo, od_sekundy, do_sekundy, dvere_otvorene_flag, "
                         "dni_v_tyzdny_kod, zakazany_vstup, zakazany_vystup FROM casove_zony_systemu WHERE "
                         "poradove_cislo = ?"),
          {a, z});
  }
  db.CommitTrans();
}

struct Instalacia {
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;

  Instalacia() {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    boxes.answer(platform::MsgResult::Yes);
    OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr);
    jet::Database& db = *gGlobalnaDatabaza;
    NaplnZonyAZariadenia(db);
    db.BeginTrans();
    const auto sql = [&](const QString& s, const QVariantList& p) { db.Execute(s, p); };
    for (int k = 0; k < kKluce; ++k)
      sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"),
          {Id(k), QStringLiteral("Skupina %1").arg(k / kVSkupine)});
    for (int a = 0; a < kZariadenia; ++a) {
      std::vector<int> kody(kKluce, -1);  // effective code per key, -1: not on the device
      for (int i = 0; i < 5; ++i) {
        const int g = (a * 5 + i) % kSkupiny;
        const int kod = 0xFF ^ (1 << i);
        sql(QStringLiteral("INSERT INTO priradenie_zariadeni_ku_skupinam (sietova_adresa, nazov_skupiny, "
                           "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
            {a, QStringLiteral("Skupina %1").arg(g), kod});
        for (int k = g * kVSkupine; k < (g + 1) * kVSkupine; ++k) kody[k] = kod;
      }
      const int prva = ((a * 5) % kSkupiny) * kVSkupine;
      const int zaciatok = (((a * 5 + 5) % kSkupiny) * kVSkupine);
      std::vector<int> priame;
      for (int k = 0; k < 1000; ++k) priame.push_back((zaciatok + k) % kKluce);
      for (int k = 0; k < 50; ++k) priame.push_back(prva + k);
      for (int k : priame) {
        sql(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (sietova_adresa, identifikator_kluca, "
                           "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
            {a, Id(k), 0x7F});
        kody[k] = kody[k] < 0 ? 0x7F : (kody[k] & 0x7F);
      }
      for (int k = 0; k < kKluce; ++k)
        if (kody[k] >= 0)
          sql(QStringLiteral("INSERT INTO aktualne_kluce_na_zariadeniach (sietova_adresa, identifikator_kluca, "
                             "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
              {a, Id(k), kody[k]});
    }
    db.CommitTrans();
  }
  ~Instalacia() {
    gGlobalnaDatabaza.reset();
    gIniSubor.setFileName({});
  }
};

Instalacia& Data() {
  static Instalacia i;
  return i;
}

// The main window's form: all polled devices but battery modules, stop at the
// first that differs (none does, so every device is compared).
void BM_KontrolaVsetkychZariadeni(benchmark::State& state) {
  Data();
  ParametreKontrolyAktualizacie p;
  p.vrataneBateriovychModulov = false;
  for (auto _ : state) {
    const auto v = SkontrolujPotrebuAktualizacie(p);
    if (v.trebaAktualizovat) state.SkipWithError("the fixture should be up to date");
  }
  state.counters["devices"] = kZariadenia;
}

// The update window's form: collect every device that differs.
void BM_KontrolaZbieranie(benchmark::State& state) {
  Data();
  ParametreKontrolyAktualizacie p;
  p.zbierat = true;
  for (auto _ : state) benchmark::DoNotOptimize(SkontrolujPotrebuAktualizacie(p));
}

// The per-key form on a few devices: the wanted keys, then three queries per
// key for its code, compared with the mirror row by row. Reported per device
// and scaled to the whole installation.
void BM_NaivnaFormaNaZariadenie(benchmark::State& state) {
  Data();
  jet::Database& db = *gGlobalnaDatabaza;
  for (auto _ : state) {
    bool lisiSa = false;
    for (int a = 0; a < kNaivneZariadenia; ++a) {
      auto rs = db.OpenRecordset(
          QStringLiteral("SELECT identifikator_kluca, kod_povolenych_casovych_zon FROM aktualne_kluce_na_zariadeniach "
                         "WHERE sietova_adresa = ? ORDER BY identifikator_kluca"),
          {a}, jet::RecordsetType::ForwardOnly);
      for (; rs && !rs->Eof(); rs->MoveNext()) {
        const auto kod = ZistiKodCasovychZonKlucaNaZariadeni(db, a, rs->Fields(0).toString());
        lisiSa |= !kod || *kod != rs->Fields(1).toInt();
      }
    }
    if (lisiSa) state.SkipWithError("the fixture should be up to date");
  }
  state.counters["devices"] = kNaivneZariadenia;
}

// The parts of it: one pass over the three assignment tables, the key
// mirror read once, and what each device should hold.
void BM_CastNacitaniePriradeni(benchmark::State& state) {
  Data();
  for (auto _ : state) benchmark::DoNotOptimize(PriradeniaKlucov::NacitajVsetky(*gGlobalnaDatabaza));
}
void BM_CastCitanieZrkadla(benchmark::State& state) {
  Data();
  auto p = PriradeniaKlucov::NacitajVsetky(*gGlobalnaDatabaza);
  for (auto _ : state) benchmark::DoNotOptimize(p->NacitajZrkadlo(*gGlobalnaDatabaza));
}
void BM_CastZostavenieZoznamov(benchmark::State& state) {
  Data();
  const auto p = PriradeniaKlucov::NacitajVsetky(*gGlobalnaDatabaza);
  for (auto _ : state)
    for (int a = 0; a < kZariadenia; ++a) benchmark::DoNotOptimize(p->PreZariadenie(a, 255));
}
BENCHMARK(BM_CastNacitaniePriradeni)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CastCitanieZrkadla)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CastZostavenieZoznamov)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KontrolaVsetkychZariadeni)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_KontrolaZbieranie)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_NaivnaFormaNaZariadenie)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

namespace {

QString AdresarMerania() {
  const QByteArray env = qgetenv("KALVORT_BENCH_DIR");
  return env.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(env);
}

// Every device holds every key: all groups assigned to it (each with a code
// of its own on the device) and 1 000 keys directly as well.
void NaplnVsetkyKluce(jet::Database& db) {
  const auto sql = [&](const QString& s, const QVariantList& p) { db.Execute(s, p); };
  NaplnZonyAZariadenia(db);
  db.BeginTrans();
  for (int k = 0; k < kKluce; ++k)
    sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"),
        {Id(k), QStringLiteral("Skupina %1").arg(k / kVSkupine)});
  db.CommitTrans();
  for (int a = 0; a < kZariadenia; ++a) {
    db.BeginTrans();
    std::vector<int> kody(kKluce);
    for (int g = 0; g < kSkupiny; ++g) {
      const int kod = 0xFF ^ (1 << ((a + g) % 8));
      sql(QStringLiteral("INSERT INTO priradenie_zariadeni_ku_skupinam (sietova_adresa, nazov_skupiny, "
                         "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
          {a, QStringLiteral("Skupina %1").arg(g), kod});
      for (int k = g * kVSkupine; k < (g + 1) * kVSkupine; ++k) kody[k] = kod;
    }
    for (int i = 0; i < 1000; ++i) {
      const int k = (a * 37 + i) % kKluce;
      sql(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (sietova_adresa, identifikator_kluca, "
                         "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
          {a, Id(k), 0x7F});
      kody[k] &= 0x7F;
    }
    for (int k = 0; k < kKluce; ++k)
      sql(QStringLiteral("INSERT INTO aktualne_kluce_na_zariadeniach (sietova_adresa, identifikator_kluca, "
                         "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
          {a, Id(k), kody[k]});
    db.CommitTrans();
  }
}

// The main window's check on the largest installation, three times.
bool MeranieVsetkyKluce() {
  const QString cesta = QDir(AdresarMerania()).filePath(QStringLiteral("update_check_10000.mdb"));
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  gIniSubor.setFileName(folder.file("kalvort.ini"));
  if (!QFileInfo::exists(cesta)) {
    std::fprintf(stderr, "building %s...\n", qPrintable(cesta));
    const QString rozpracovana = cesta + QStringLiteral(".part");
    QFile::remove(rozpracovana);
    boxes.answer(platform::MsgResult::Yes);
    if (!OtvorGlobalnuDatabazu(rozpracovana, nullptr)) return false;
    NaplnVsetkyKluce(*gGlobalnaDatabaza);
    gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
    if (!QFile::rename(rozpracovana, cesta)) return false;
  }
  if (!OtvorGlobalnuDatabazu(cesta, nullptr)) return false;
  ParametreKontrolyAktualizacie p;
  p.vrataneBateriovychModulov = false;
  std::vector<double> casy, procesor;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer hodiny;
    hodiny.start();
    const std::clock_t zaciatok = std::clock();
    const auto v = SkontrolujPotrebuAktualizacie(p);
    casy.push_back(hodiny.nsecsElapsed() / 1e6);
    procesor.push_back(double(std::clock() - zaciatok) * 1000.0 / CLOCKS_PER_SEC);
    if (v.trebaAktualizovat) {
      std::fprintf(stderr, "the installation should be up to date\n");
      return false;
    }
  }
  std::sort(casy.begin(), casy.end());
  std::sort(procesor.begin(), procesor.end());
  std::printf("update check: %d devices x %d keys each, %.0f ms\n", kZariadenia, kKluce, casy[1]);
  // On a loaded machine the wall time is mostly waiting for a processor.
  std::printf("update check: of it %.0f ms of processor time\n", procesor[1]);
  std::fflush(stdout);
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  gIniSubor.setFileName({});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!MeranieVsetkyKluce()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
