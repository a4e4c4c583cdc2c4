#pragma once

// A year's key-event log shared by the benchmarks that read it: about 3.9
// million events of 2 000 keys at 60 devices, codes 1 and 2, spread evenly
// over 2026; every key is held by the locks 1, 2, 7 and 8 and the presence
// zone "Budova" (entry 1 and 7, exit 2 and 8) is defined. Built once in
// KALVORT_BENCH_DIR as presence_year_60.mdb (a few minutes) and kept for later
// runs; logs of several years are built from it.

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <random>

#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

namespace rok_udalosti {

constexpr int kKlucov = 2000;
constexpr int kZariadeni = 60;
constexpr int kUdalosti = 3900000;
inline const QDateTime kKoniec(QDate(2026, 12, 31), QTime(23, 59, 59));
constexpr qint64 kRok = 365LL * 86400;

inline QString BenchDir() {
  const QByteArray env = qgetenv("KALVORT_BENCH_DIR");
  return env.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(env);
}

inline QString Kluc(int i) { return QStringLiteral("%1").arg(0x2000 + i, 16, 16, QLatin1Char('0')); }

inline bool Zlyhalo(const char* co) {
  std::fprintf(stderr, "%s: %s\n", co, qPrintable(gGlobalnaDatabaza->lastError().description));
  return false;
}

// Opens `cesta` as the program's database. A file that was not there is
// new and empty: `stavat` says so, and its commits are not flushed one by
// one until the caller has built it.
inline bool OtvorNaStavbu(const QString& cesta, bool* stavat) {
  testing_support::ScriptedDialogs boxes;
  boxes.answer(platform::MsgResult::Yes);
  *stavat = !QFile::exists(cesta);
  if (!OtvorGlobalnuDatabazu(cesta, nullptr)) return false;
  if (!*stavat) return true;
  std::fprintf(stderr, "building %s ...\n", qPrintable(cesta));
  gGlobalnaDatabaza->SetDurableCommits(false);
  return true;
}

// `udalosti` events of keys 0 to `kluce` - 1 (named by `kluc`) at the locks 1
// to `zariadeni`, codes 1 and 2, spread evenly over the year that ends at
// kKoniec, in transactions of 20 000; false when one failed.
inline bool VlozUdalostiRoka(jet::Database& db, int udalosti, int zariadeni, int kluce, QString (*kluc)(int),
                             std::mt19937& nahoda) {
  const QString vloz = QStringLiteral(
      "INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) VALUES (?, ?, "
      "?, ?)");
  for (int i = 0; i < udalosti; i += 20000) {
    db.BeginTrans();
    for (int j = i; j < std::min(udalosti, i + 20000); ++j) {
      const QDateTime kedy = kKoniec.addSecs(-kRok + kRok * j / udalosti);
      db.Execute(vloz, {int(1 + nahoda() % zariadeni), kedy, kluc(int(nahoda() % kluce)), int(1 + nahoda() % 2)});
    }
    if (!db.CommitTrans()) return false;
  }
  return true;
}

// Opens the year (building it first when the file is not there).
inline bool PripravDatabazu(const QString& cesta) {
  bool stavat = false;
  if (!OtvorNaStavbu(cesta, &stavat)) return false;
  if (!stavat) return true;
  jet::Database& db = *gGlobalnaDatabaza;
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
  if (!VlozUdalostiRoka(db, kUdalosti, kZariadeni, kKlucov, &Kluc, nahoda)) return Zlyhalo("events");
  db.SetDurableCommits(true);
  return db.SyncLog();
}

inline QString CestaRoka() { return QDir(BenchDir()).filePath(QStringLiteral("presence_year_60.mdb")); }

// A log of `rokov` years: the year (2026) and before it its events moved back
// by one year, two years, ... (so the file holds 2026 first, then 2025, ...).
inline QString CestaRokov(int rokov) {
  if (rokov <= 1) return CestaRoka();
  return QDir(BenchDir()).filePath(QStringLiteral("reports_years_%1_60.mdb").arg(rokov));
}

// Opens the log of `rokov` years (building it first from the year when the
// file is not there; the year's file is only read).
inline bool PripravDatabazu(const QString& cesta, int rokov) {
  if (rokov <= 1 || QFile::exists(cesta)) return PripravDatabazu(cesta);
  if (!PripravDatabazu(CestaRoka())) return false;
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  const QString docasna = cesta + QStringLiteral(".part");
  QFile::remove(docasna);
  if (!QFile::copy(CestaRoka(), docasna) || !PripravDatabazu(docasna)) return false;
  jet::Database& db = *gGlobalnaDatabaza;
  db.SetDurableCommits(false);
  const QDateTime zaciatokRoka = kKoniec.addSecs(-kRok);
  for (int r = 1; r < rokov; ++r) {
    std::fprintf(stderr, "building %s: year %d ...\n", qPrintable(cesta), 2026 - r);
    db.BeginTrans();
    if (!db.Execute(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                                   "smer_vstupu_kod) SELECT sietova_adresa, DateAdd('yyyy', ?, datumcas), "
                                   "identifikator_kluca, smer_vstupu_kod FROM udalosti_s_klucami WHERE datumcas >= ?"),
                    {-r, zaciatokRoka}) ||
        !db.CommitTrans())
      return Zlyhalo("earlier years");
  }
  db.SetDurableCommits(true);
  if (!db.SyncLog()) return Zlyhalo("earlier years");
  db.Close();
  gGlobalnaDatabaza.reset();
  return QFile::rename(docasna, cesta) && PripravDatabazu(cesta);
}

inline qint64 PocetUdalosti() {
  auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami"), {},
                                             jet::RecordsetType::Snapshot);
  return rs && !rs->Eof() ? rs->Fields(0).toLongLong() : -1;
}

}  // namespace rok_udalosti
