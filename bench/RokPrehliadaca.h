#pragma once

// The year's log of the viewers' benchmark, shared with the benchmarks that
// measure writes beside such a log: events of 10 000 keys at 254 locks
// (with names of their event codes), spread evenly over 2026, and journal
// lines (one in ten of the system, address 255). 4 million events and 1
// million journal lines are built once in KALVORT_BENCH_DIR as
// viewer_year_254.mdb; a smaller log in a file of its own.

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <random>

#include "RokUdalosti.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

namespace rok_prehliadaca {

using rok_udalosti::BenchDir;
using rok_udalosti::OtvorNaStavbu;
using rok_udalosti::Zlyhalo;

constexpr int kKlucov = 10000;
constexpr int kZariadeni = 254;
constexpr int kUdalosti = 4000000;
constexpr int kRiadkovZurnalu = 1000000;
using rok_udalosti::kKoniec;
using rok_udalosti::kRok;

inline QString Kluc(int i) { return QStringLiteral("%1").arg(0x1000 + i, 16, 16, QLatin1Char('0')); }

// The file of a log of `udalosti` events.
inline QString Cesta(int udalosti) {
  return BenchDir() + (udalosti == kUdalosti ? QStringLiteral("/viewer_year_254.mdb")
                                             : QStringLiteral("/viewer_year_254_%1.mdb").arg(udalosti));
}

// Opens the log as the program's database, building its devices, keys,
// events and journal lines first unless the file exists.
inline bool PripravDatabazu(const QString& cesta, int udalosti = kUdalosti, int riadkovZurnalu = kRiadkovZurnalu) {
  bool stavat = false;
  if (!OtvorNaStavbu(cesta, &stavat)) return false;
  if (!stavat) return true;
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
  if (!db.CommitTrans()) return Zlyhalo("devices and keys");
  std::mt19937 nahoda(7);
  // Keys from kKlucov on have no events (the key filter that finds nothing).
  if (!rok_udalosti::VlozUdalostiRoka(db, udalosti, kZariadeni, kKlucov, &Kluc, nahoda)) return Zlyhalo("events");
  const QString zapis = QStringLiteral("INSERT INTO zurnal (datumcas, sietova_adresa, udalost) VALUES (?, ?, ?)");
  for (int i = 0; i < riadkovZurnalu; i += 20000) {
    db.BeginTrans();
    for (int j = i; j < std::min(riadkovZurnalu, i + 20000); ++j) {
      const QDateTime kedy = kKoniec.addSecs(-kRok + kRok * j / riadkovZurnalu);
      const int adresa = j % 10 == 0 ? 255 : int(1 + nahoda() % kZariadeni);
      db.Execute(zapis, {kedy, adresa, QStringLiteral("Komunikácia so zariadením %1 je v poriadku").arg(adresa)});
    }
    if (!db.CommitTrans()) return Zlyhalo("journal");
  }
  db.SetDurableCommits(true);
  return db.SyncLog();
}

}  // namespace rok_prehliadaca
