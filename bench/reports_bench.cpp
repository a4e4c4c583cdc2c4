// The reports over a year's key-event log (the same year as the presence
// benchmark: about 3.9 million events of 2 000 keys at 60 devices): each
// report's whole work — its queries and its text — written to a file through
// the program's file writer, as the report's button runs it (without the
// checks of the window's fields and the opening in the editor).
//
//   KALVORT_BENCH_DIR=/disk/folder build/bench/bench_reports_bench
//
// prints the best of three runs of each:
//   report: attendance, a month of 60 devices, <ms> ms, <bytes> bytes
//   report: inventory, <days> days of every key, <ms> ms, <bytes> bytes
//   report: lunch orders, a month of 5 terminals, <ms> ms, <bytes> bytes

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "RokUdalosti.h"
#include "apps/Dochadzka.h"
#include "apps/Inventura.h"
#include "apps/Obedy.h"
#include "common/VystupnySubor.h"
#include "platform/Clock.h"

using namespace rok_udalosti;

namespace {

// The best of three runs writing into `cesta`; -1 when a run failed.
double Najlepsi(const QString& cesta, const std::function<void(VystupnySubor&)>& zapis) {
  double najlepsi = 1e12;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer t;
    t.start();
    VystupnySubor subor(cesta);
    zapis(subor);
    if (!subor.Dokonci()) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(cesta), qPrintable(subor.chyba().pricina));
      return -1;
    }
    najlepsi = std::min(najlepsi, t.nsecsElapsed() / 1e6);
  }
  return najlepsi;
}

void Vypis(const char* co, double ms, const QString& cesta) {
  std::printf("report: %s, %.1f ms, %lld bytes\n", co, ms, static_cast<long long>(QFileInfo(cesta).size()));
}

}  // namespace

int main(int argc, char** argv) {
  platform::PinLocalTimeZone();  // as the program does first thing
  QCoreApplication app(argc, argv);
  if (!PripravDatabazu(CestaRoka())) {
    std::fprintf(stderr, "cannot prepare %s\n", qPrintable(CestaRoka()));
    return 1;
  }
  QTemporaryDir vystup;
  const QDateTime mesiac(QDate(2026, 11, 1), QTime(0, 0));
  const QDateTime koniecMesiaca(QDate(2026, 11, 30), QTime(23, 59, 59));
  std::vector<int> zariadenia;
  QStringList texty;
  for (int a = 1; a <= kZariadeni; ++a) {
    zariadenia.push_back(a);
    texty << QStringLiteral("%1-Dvere %1").arg(a);
  }

  ParametreDochadzky d;
  d.zaciatok = mesiac;
  d.koniec = koniecMesiaca;
  d.adresy = zariadenia;
  d.zariadenia = texty;
  const QString dochadzka = vystup.filePath(QStringLiteral("dochadzka.txt"));
  const double msDochadzky = Najlepsi(dochadzka, [&](VystupnySubor& s) { ZapisDochadzku(s, d, kKoniec); });
  if (msDochadzky < 0) return 1;
  Vypis("attendance, a month of 60 devices", msDochadzky, dochadzka);

  const ObdobieInventury obdobie = PredvoleneObdobieInventury(kKoniec);
  ParametreInventury i;
  i.od = obdobie.od;
  i.po = obdobie.po;
  i.rozsah = PoziadavkaInventury::Rozsah::Vsetky;
  const QString inventura = vystup.filePath(QStringLiteral("inventura.txt"));
  const double msInventury = Najlepsi(inventura, [&](VystupnySubor& s) { ZapisInventuru(s, i); });
  if (msInventury < 0) return 1;
  const QByteArray popis =
      QStringLiteral("inventory, %1 days of every key").arg(obdobie.od.daysTo(obdobie.po)).toUtf8();
  Vypis(popis.constData(), msInventury, inventura);

  // The year holds locks only: five of them stand for the lunch terminals,
  // each with a month of events (more than terminals record), read as the
  // tally reads a terminal's.
  ParametreObedov o;
  o.od = mesiac;
  o.po = koniecMesiaca;
  for (int a = 1; a <= 5; ++a) {
    o.adresy.push_back(a);
    o.terminaly << texty[a - 1];
  }
  const QString obedy = vystup.filePath(NazovSuboruObedov(o.od, o.po));
  const double msObedov = Najlepsi(obedy, [&](VystupnySubor& s) { ZapisObedy(s, o); });
  if (msObedov < 0) return 1;
  Vypis("lunch orders, a month of 5 terminals", msObedov, obedy);

  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  return 0;
}
