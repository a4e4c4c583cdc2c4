// The program's start on a year's log: the real start-up (`StartAplikacie`,
// the steps from the locale to the main window shown, with its compaction of
// the database at every start) on a program folder whose database holds a
// year of key events, the bus port switched off (NOCOM), offscreen.
//
// The year's database (4 million events by default: 254 devices, 10 000
// keys, one event every 7.9 s of 2026) is built once into
// $KALVORT_BENCH_DIR/startup_year.mdb, through the database layer as the
// polling stores it, compacted once as a start would, and kept for later
// runs. Every run copies it into a fresh program folder (not timed; the copy
// leaves the file in the system's file cache, as a restart of the program
// finds it) and times the start.
//
//   QT_QPA_PLATFORM=offscreen KALVORT_BENCH_DIR=/disk/folder build-bench/bench/bench_startup_bench
//
// (KALVORT_BENCH_EVENTS=1000000 builds a smaller log under another name;
// KALVORT_BENCH_RUNS=5 times more starts)
//
// prints each start and then the median:
//   startup: <rows> rows, <s> s to the main window

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/Kompaktnenie.h"
#include "db/ModuleDB.h"
#include "platform/AppPaths.h"
#include "platform/Process.h"
#include "platform/jet/Jet.h"
#include "shell/Start.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "support/Harness.h"

namespace {

constexpr int kZariadenia = 254;
constexpr int kKluce = 10000;

QString AdresarMerania() {
  const QByteArray env = qgetenv("KALVORT_BENCH_DIR");
  return env.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(env);
}

int PocetRiadkov(jet::Database& db) {
  auto rs =
      db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami"), {}, jet::RecordsetType::ForwardOnly);
  return rs && !rs->Eof() ? rs->Fields(0).toInt() : -1;
}

// The year's database: the program's own layout (created as at a first
// start), the devices and keys, and `udalosti` events in time order, stored
// in transactions of 20 000.
bool VytvorRok(const QString& cesta, int udalosti) {
  if (QFileInfo::exists(cesta)) {
    // A file kept from an earlier build of the program is first brought to
    // today's layout (its query indexes), untimed: otherwise every timed
    // start would rebuild an index over the whole log, which a real program
    // does once, at its first start after an update.
    testing_support::ScriptedDialogs boxes;
    const bool ok = OtvorGlobalnuDatabazu(cesta, nullptr);
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
    return ok;
  }
  const QString rozpracovana = cesta + QStringLiteral(".part");
  QFile::remove(rozpracovana);
  testing_support::ScriptedDialogs boxes;
  boxes.answer(platform::MsgResult::Yes);
  if (!OtvorGlobalnuDatabazu(rozpracovana, nullptr)) return false;
  jet::Database& db = *gGlobalnaDatabaza;
  std::fprintf(stderr, "building %s (%d events)...\n", qPrintable(cesta), udalosti);
  db.BeginTrans();
  for (int a = 0; a < kZariadenia; ++a)
    db.Execute(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, komm_ok, nevypytovat, "
                              "treba_aktualizovat, umiestnenie) VALUES (?, 1, True, False, False, ?)"),
               {a, QStringLiteral("Dvere %1").arg(a)});
  for (int k = 0; k < kKluce; ++k)
    db.Execute(
        QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                       "flag_navsteva) VALUES (?, ?, 0, False)"),
        {QStringLiteral("01%1").arg(k, 14, 16, QLatin1Char('0')).toUpper(), QStringLiteral("Majiteľ %1").arg(k)});
  db.CommitTrans();
  const QDateTime zaciatok(QDate(2026, 1, 1), QTime(0, 0));
  const qint64 rok = zaciatok.secsTo(QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
  const QString insert = QStringLiteral(
      "INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) VALUES (?, ?, "
      "?, ?)");
  for (int i = 0; i < udalosti;) {
    db.BeginTrans();
    for (const int koniec = std::min(udalosti, i + 20000); i < koniec; ++i) {
      const int kluc = int((qint64(i) * 7919) % kKluce);
      if (!db.Execute(insert, {i % kZariadenia, zaciatok.addSecs(rok * i / udalosti),
                               QStringLiteral("01%1").arg(kluc, 14, 16, QLatin1Char('0')).toUpper(), 1 + i % 3})) {
        std::fprintf(stderr, "insert failed: %s\n", qPrintable(db.lastError().description));
        return false;
      }
    }
    db.CommitTrans();
    if (i % 500000 == 0) std::fprintf(stderr, "  %d\n", i);
  }
  // Compacted once, as the first start after a year of polling leaves it.
  SkompaktniDatabazu();
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  return QFile::rename(rozpracovana, cesta);
}

// Everything a start leaves behind is program-wide.
void Uprac() {
  delete HlavneOkno();
  delete PozadieOkno();
  ZrusSplashOkno();
  if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  gIniSubor.setFileName({});
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  int udalosti = 4000000;
  if (const QString ine = qEnvironmentVariable("KALVORT_BENCH_EVENTS"); !ine.isEmpty()) udalosti = ine.toInt();
  int behov = 3;
  if (const QString ine = qEnvironmentVariable("KALVORT_BENCH_RUNS"); !ine.isEmpty()) behov = std::max(1, ine.toInt());
  const QString vzor = QDir(AdresarMerania())
                           .filePath(udalosti == 4000000 ? QStringLiteral("startup_year.mdb")
                                                         : QStringLiteral("startup_%1.mdb").arg(udalosti));
  {
    testing_support::TempProgramFolder ini;
    gIniSubor.setFileName(ini.file("kalvort.ini"));
    const bool ok = VytvorRok(vzor, udalosti);
    gIniSubor.setFileName({});
    if (!ok) {
      std::fprintf(stderr, "cannot build %s\n", qPrintable(vzor));
      return 1;
    }
  }

  std::vector<double> casy;
  int riadkov = -1;
  for (int beh = 0; beh < behov; ++beh) {
    QTemporaryDir adresar(AdresarMerania() + QStringLiteral("/kalvort-start-XXXXXX"));
    if (!QFile::copy(vzor, adresar.filePath(QStringLiteral("kalvort.mdb")))) {
      std::fprintf(stderr, "cannot copy %s\n", qPrintable(vzor));
      return 1;
    }
    {
      QFile ini(adresar.filePath(QStringLiteral("kalvort.ini")));
      if (!ini.open(QIODevice::WriteOnly)) return 1;
      ini.write("[MAIN]\r\nPORT=NOCOM\r\nBACKGROUND_VISIBLE=FALSE\r\n");
    }
    platform::SetProgramFolder(adresar.path());
    platform::SetExecutableName(QStringLiteral("kalvort"));
    testing_support::ScriptedDialogs boxes;  // a box would be an error here; its text goes to the output
    QElapsedTimer hodiny;
    hodiny.start();
    const std::clock_t zaciatok = std::clock();
    StartAplikacie();
    QCoreApplication::processEvents();  // the main window's first paint
    const double s = hodiny.nsecsElapsed() / 1e9;
    const double procesor = double(std::clock() - zaciatok) / CLOCKS_PER_SEC;
    if (!HlavneOkno() || !HlavneOkno()->isVisible() || !gGlobalnaDatabaza) {
      std::fprintf(stderr, "the main window did not come\n");
      return 1;
    }
    for (const auto& b : boxes.shown()) std::fprintf(stderr, "box: %s\n", qPrintable(b.text));
    riadkov = PocetRiadkov(*gGlobalnaDatabaza);
    std::printf("start %d: %d rows, %.2f s (%.2f s of processor time)\n", beh + 1, riadkov, s, procesor);
    std::fflush(stdout);
    casy.push_back(s);
    Uprac();
  }
  std::sort(casy.begin(), casy.end());
  std::printf("startup: %d rows, %.2f s to the main window\n", riadkov, casy[casy.size() / 2]);
  return 0;
}
