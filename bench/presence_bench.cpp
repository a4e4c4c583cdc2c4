// The presence list of one zone over a year's key-event log: the presence
// rule (candidates and each key's deciding event) as the list's refresh runs
// it.
//
// The year: about 3.9 million events of 2 000 keys at 60 devices, codes 1 and
// 2, spread evenly over 2026; every key is held by the zone's locks (entry 1
// and 7, exit 2 and 8). The database is built once in KALVORT_BENCH_DIR as
// presence_year_60.mdb (a few minutes) and kept for later runs.
//
//   KALVORT_BENCH_DIR=/disk/folder build/bench/bench_presence_bench
//
// prints the best of five refreshes:
//   presence: <keys> keys, <present> present, <ms> ms

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <random>

#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "monitor/Pritomnost.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

namespace {

constexpr int kKlucov = 2000;
constexpr int kZariadeni = 60;
constexpr int kUdalosti = 3900000;
const QDateTime kKoniec(QDate(2026, 12, 31), QTime(23, 59, 59));
constexpr qint64 kRok = 365LL * 86400;

QString BenchDir() {
  const QByteArray env = qgetenv("KALVORT_BENCH_DIR");
  return env.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(env);
}

QString Kluc(int i) { return QStringLiteral("%1").arg(0x2000 + i, 16, 16, QLatin1Char('0')); }

bool Zlyhalo(const char* co) {
  std::fprintf(stderr, "%s: %s\n", co, qPrintable(gGlobalnaDatabaza->lastError().description));
  return false;
}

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
  for (int a = 1; a <= kZariadeni; ++a)
    db.Execute(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie) VALUES (?, 1, ?)"),
               {a, QStringLiteral("Dvere %1").arg(a)});
  for (int k = 0; k < kKlucov; ++k) {
    db.Execute(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, poschodie, cislo_bytu, "
                              "typ_systemoveho_kluca, flag_navsteva) VALUES (?, ?, '2', '14', 0, False)"),
               {Kluc(k), QStringLiteral("Majiteľ %1").arg(k)});
    for (int a : {1, 2, 7, 8})
      db.Execute(QStringLiteral("INSERT INTO aktualne_kluce_na_zariadeniach (sietova_adresa, identifikator_kluca) "
                                "VALUES (?, ?)"),
                 {a, Kluc(k)});
  }
  db.Execute(
      QStringLiteral("INSERT INTO zony_pritomnosti (nazov_zony, sietove_adresy_pre_vstup, "
                     "sietove_adresy_pre_vystup) VALUES ('Budova', '1,7', '2,8')"));
  if (!db.CommitTrans()) return Zlyhalo("devices and keys");
  std::mt19937 nahoda(11);
  const QString vloz = QStringLiteral(
      "INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) VALUES (?, ?, "
      "?, ?)");
  for (int i = 0; i < kUdalosti; i += 20000) {
    db.BeginTrans();
    for (int j = i; j < std::min(kUdalosti, i + 20000); ++j) {
      const QDateTime kedy = kKoniec.addSecs(-kRok + kRok * j / kUdalosti);
      db.Execute(vloz, {int(1 + nahoda() % kZariadeni), kedy, Kluc(int(nahoda() % kKlucov)), int(1 + nahoda() % 2)});
    }
    if (!db.CommitTrans()) return Zlyhalo("events");
  }
  db.SetDurableCommits(true);
  return db.SyncLog();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString cesta = QDir(BenchDir()).filePath(QStringLiteral("presence_year_60.mdb"));
  if (!PripravDatabazu(cesta)) {
    std::fprintf(stderr, "cannot prepare %s\n", qPrintable(cesta));
    return 1;
  }
  jet::Database& db = *gGlobalnaDatabaza;
  const auto zona = NacitajZonuPritomnosti(db, QStringLiteral("Budova"));
  if (!zona) return Zlyhalo("zone");
  double najlepsi = 1e12;
  int klucov = 0, pritomnych = 0;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer t;
    t.start();
    const auto kluce = PravidloPritomnosti(db, *zona);
    najlepsi = std::min(najlepsi, t.nsecsElapsed() / 1e6);
    klucov = int(kluce.size());
    pritomnych = int(std::count_if(kluce.begin(), kluce.end(),
                                   [](const KlucPritomnosti& k) { return k.stav == StavPritomnosti::Pritomny; }));
  }
  std::printf("presence: %d keys, %d present, %.1f ms\n", klucov, pritomnych, najlepsi);
  db.Close();
  gGlobalnaDatabaza.reset();
  return 0;
}
