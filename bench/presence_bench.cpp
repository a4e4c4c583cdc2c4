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
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "RokUdalosti.h"
#include "monitor/Pritomnost.h"
#include "platform/Clock.h"

using namespace rok_udalosti;

int main(int argc, char** argv) {
  platform::PinLocalTimeZone();  // as the program does first thing
  QCoreApplication app(argc, argv);
  const QString cesta = CestaRoka();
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
