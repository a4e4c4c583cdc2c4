// The reports over a key-event log of one year (the same year as the presence
// benchmark: about 3.9 million events of 2 000 keys at 60 devices) or of
// several: each report's whole work — its queries and its text — as the
// report's button runs it (without the checks of the window's fields and the
// opening in the editor), the file reports written through the program's file
// writer.
//
//   KALVORT_BENCH_DIR=/disk/folder build/bench/bench_reports_bench
//
// KALVORT_BENCH_YEARS=5 reads a log of five years (built once beside the year,
// as reports_years_5_60.mdb, from the year's events moved back by one year
// after another); KALVORT_BENCH_OUT=/folder keeps the reports there (to
// compare the files of two builds). It prints the best of three runs of each:
//   log: <n> events
//   report: attendance, a month of 60 devices, <ms> ms (processor <ms> ms), <bytes> bytes
//   report: attendance, a month of one group of 10 keys at 60 devices, ...
//   report: inventory, <days> days of every key, ...
//   report: lunch orders, a month of 5 terminals, ...
//   report: patrol evaluation, <period> of 10 guards, ..., <chars> characters
//   report: personal check, one key's data, <ms> ms (average of 2000 keys)
// (an argument runs only the reports whose name holds it: "attendance") and,
// each report run once more inside the event loop with a 1 ms timer
// beside it (as the main window's timers run beside a report):
//   freeze: <report>, longest gap of a 1 ms timer <ms> ms

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include "RokUdalosti.h"
#include "apps/Dochadzka.h"
#include "apps/Inventura.h"
#include "apps/Obchodzka.h"
#include "apps/Obedy.h"
#include "apps/OsobnaKontrola.h"
#include "common/VystupnySubor.h"
#include "platform/Clock.h"

using namespace rok_udalosti;

namespace {

// The processor time this thread has used, in ms.
double CasProcesora() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The best of three runs of `praca`: its wall time and the processor time
// of that run, in ms (on a loaded machine the two part).
struct Trvanie {
  double ms = 1e12, procesor = 0;
};
Trvanie Najlepsi(const std::function<void()>& praca) {
  Trvanie najlepsi;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer t;
    t.start();
    const double procesor = CasProcesora();
    praca();
    const double ms = t.nsecsElapsed() / 1e6;
    if (ms < najlepsi.ms) najlepsi = {ms, CasProcesora() - procesor};
  }
  return najlepsi;
}

// A file report written whole into `cesta`; false (told) when it failed.
bool Zapis(const QString& cesta, const std::function<void(VystupnySubor&)>& zapis) {
  VystupnySubor subor(cesta);
  zapis(subor);
  if (subor.Dokonci()) return true;
  std::fprintf(stderr, "%s: %s\n", qPrintable(cesta), qPrintable(subor.chyba().pricina));
  return false;
}

void Vypis(const QString& co, const Trvanie& t, const QString& cesta) {
  std::printf("report: %s, %.1f ms (processor %.1f ms), %lld bytes\n", qPrintable(co), t.ms, t.procesor,
              static_cast<long long>(QFileInfo(cesta).size()));
}

// The longest time between two ticks of a 1 ms timer while `praca` runs in
// the event loop, in ms.
double NajdlhsiaMedzera(const std::function<void()>& praca) {
  QElapsedTimer hodiny;
  hodiny.start();
  qint64 posledny = -1, najdlhsia = 0;
  QTimer tik;
  tik.setTimerType(Qt::PreciseTimer);
  tik.setInterval(1);
  QObject::connect(&tik, &QTimer::timeout, [&] {
    const qint64 teraz = hodiny.nsecsElapsed();
    if (posledny >= 0) najdlhsia = std::max(najdlhsia, teraz - posledny);
    posledny = teraz;
  });
  QEventLoop slucka;
  tik.start();
  QTimer::singleShot(20, [&] {
    praca();
    QTimer::singleShot(20, &slucka, &QEventLoop::quit);
  });
  slucka.exec();
  return najdlhsia / 1e6;
}

// The patrol: ten of the keys form the group that walks the locks 1, 2, 7
// and 8, 30 minutes allowed between two of them. Stored when missing.
const QString kStraznici = QStringLiteral("Strážnici");

bool PripravObchodzku() {
  jet::Database& db = *gGlobalnaDatabaza;
  if (SkupinaObchodzkarov() == kStraznici) return true;
  db.BeginTrans();
  db.Execute(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {kStraznici});
  for (int k = 0; k < 10; ++k)
    db.Execute(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"),
               {Kluc(k * 200), kStraznici});
  if (!db.CommitTrans()) return Zlyhalo("patrol group");
  QStringList trasa;
  for (int a : {1, 2, 7, 8}) trasa << RiadokZastavky(30, QStringLiteral("Dvere %1").arg(a), a);
  return UlozTrasuObchodzky(trasa, kStraznici);
}

}  // namespace

int main(int argc, char** argv) {
  platform::PinLocalTimeZone();  // as the program does first thing
  QCoreApplication app(argc, argv);
  const int rokov = std::max(1, qEnvironmentVariableIntValue("KALVORT_BENCH_YEARS"));
  const QString cesta = CestaRokov(rokov);
  if (!PripravDatabazu(cesta, rokov) || !PripravObchodzku()) {
    std::fprintf(stderr, "cannot prepare %s\n", qPrintable(cesta));
    return 1;
  }
  std::printf("log: %lld events\n", static_cast<long long>(PocetUdalosti()));
  QTemporaryDir docasny;
  const QByteArray ponechat = qgetenv("KALVORT_BENCH_OUT");
  const QDir vystup(ponechat.isEmpty() ? docasny.path() : QString::fromLocal8Bit(ponechat));
  const QDateTime mesiac(QDate(2026, 11, 1), QTime(0, 0));
  const QDateTime koniecMesiaca(QDate(2026, 11, 30), QTime(23, 59, 59));
  const QDateTime zaciatokLogu(QDate(2027 - rokov, 1, 1), QTime(0, 0));
  std::vector<int> zariadenia;
  QStringList texty;
  for (int a = 1; a <= kZariadeni; ++a) {
    zariadenia.push_back(a);
    texty << QStringLiteral("%1-Dvere %1").arg(a);
  }

  struct Zostava {
    QString nazov;
    std::function<bool()> praca;
    QString subor;  // empty: the report is not a file
  };
  std::vector<Zostava> zostavy;

  ParametreDochadzky d;
  d.zaciatok = mesiac;
  d.koniec = koniecMesiaca;
  d.adresy = zariadenia;
  d.zariadenia = texty;
  const QString dochadzka = vystup.filePath(QStringLiteral("dochadzka.txt"));
  zostavy.push_back({QStringLiteral("attendance, a month of 60 devices"),
                     [&] { return Zapis(dochadzka, [&](VystupnySubor& s) { ZapisDochadzku(s, d, kKoniec); }); },
                     dochadzka});

  // One group's attendance: ten keys of the 2 000, each searched on its own.
  ParametreDochadzky g = d;
  g.filterSkupin = true;
  g.skupiny = QStringList{kStraznici};
  const QString dochadzkaSkupiny = vystup.filePath(QStringLiteral("dochadzka_skupiny.txt"));
  zostavy.push_back({QStringLiteral("attendance, a month of one group of 10 keys at 60 devices"),
                     [&] { return Zapis(dochadzkaSkupiny, [&](VystupnySubor& s) { ZapisDochadzku(s, g, kKoniec); }); },
                     dochadzkaSkupiny});

  const ObdobieInventury obdobie = PredvoleneObdobieInventury(kKoniec);
  ParametreInventury i;
  i.od = obdobie.od;
  i.po = obdobie.po;
  i.rozsah = PoziadavkaInventury::Rozsah::Vsetky;
  const QString inventura = vystup.filePath(QStringLiteral("inventura.txt"));
  zostavy.push_back({QStringLiteral("inventory, %1 days of every key").arg(obdobie.od.daysTo(obdobie.po)),
                     [&] { return Zapis(inventura, [&](VystupnySubor& s) { ZapisInventuru(s, i); }); }, inventura});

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
  zostavy.push_back({QStringLiteral("lunch orders, a month of 5 terminals"),
                     [&] { return Zapis(obedy, [&](VystupnySubor& s) { ZapisObedy(s, o); }); }, obedy});

  // The patrol's evaluation is text in the window: its length is printed.
  qsizetype znakov = 0;
  auto obchodzka = [&](const QDateTime& od) {
    const auto text = VyhodnotObchodzku(od, kKoniec);
    znakov = text ? text->size() : -1;
    return text.has_value();
  };
  zostavy.push_back({QStringLiteral("patrol evaluation, a month of 10 guards"), [&] { return obchodzka(mesiac); }, {}});
  zostavy.push_back(
      {QStringLiteral("patrol evaluation, the whole log of 10 guards"), [&] { return obchodzka(zaciatokLogu); }, {}});

  // The personal check looks a key's data up at each key event.
  auto osobna = [] {
    for (int k = 0; k < kKlucov; ++k)
      if (!TextUdajovKluca(Kluc(k))) return false;
    return true;
  };

  // An argument runs only the reports whose name holds it ("attendance").
  const QString len = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  std::erase_if(zostavy, [&](const Zostava& z) { return !z.nazov.contains(len); });
  const bool osobnaTiez = QStringLiteral("personal check").contains(len);

  for (const Zostava& z : zostavy) {
    bool ok = true;
    const Trvanie t = Najlepsi([&] { ok = ok && z.praca(); });
    if (!ok) return 1;
    if (!z.subor.isEmpty())
      Vypis(z.nazov, t, z.subor);
    else
      std::printf("report: %s, %.1f ms (processor %.1f ms), %lld characters\n", qPrintable(z.nazov), t.ms, t.procesor,
                  static_cast<long long>(znakov));
  }
  if (osobnaTiez) {
    bool ok = true;
    const Trvanie t = Najlepsi([&] { ok = ok && osobna(); });
    if (!ok) return 1;
    std::printf("report: personal check, one key's data, %.3f ms (average of %d keys)\n", t.ms / kKlucov, kKlucov);
  }

  for (const Zostava& z : zostavy)
    std::printf("freeze: %s, longest gap of a 1 ms timer %.1f ms\n", qPrintable(z.nazov),
                NajdlhsiaMedzera([&] { z.praca(); }));
  if (osobnaTiez)
    std::printf("freeze: personal check, one key's data, longest gap of a 1 ms timer %.1f ms\n",
                NajdlhsiaMedzera([] { TextUdajovKluca(Kluc(1234)); }));

  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  return 0;
}
