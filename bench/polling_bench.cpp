// What one polled record costs the program as the key-event log grows: the
// program's own database (its real layout and indexes), its INI file, the
// polling step and the online processing, the bus port on a pseudo-terminal.
// The log is filled to 0, 1 million and 4 million events through the
// database layer and the database opened again as at a start; then 500
// records are polled twice at each size:
//
// - unpaced: the simulator answers at once, one step per millisecond as the
//   old timer gave them; measured is the wall time spent inside the steps;
// - paced: the simulator puts its bytes on the line at 9600 bit/s, and the
//   polling is driven as the main window drives it (its timer set to the
//   polling's next deadline, a reply's arrival running the step at once);
//   measured is the processor time of the program's thread over the whole
//   run (steps, event loop, the port's reads, the log's copy into the file),
//   the simulator's own thread apart.
//
// At the largest size the paced run is repeated with the key-event viewer
// open (it refreshes on every processed event). The records are dated today,
// so that the viewer, which lists today's events while it follows them,
// shows them. The write-ahead log is filled beforehand to a few thousand
// pages short of its copy into the file, so that the paced run at the
// largest size holds one copy (checkpoint) as a long polling does every
// few hundred records.
//
// The time the line takes is not the program's: on the wire at 9600 bit/s a
// record takes 58 ms, the yardstick of the last column.
//
//   KALVORT_BENCH_DIR=/disk/folder build-bench/bench/bench_polling_bench
//
// (KALVORT_BENCH_SIZES=0,100000 measures at other sizes of the log)
//
// prints per size:
//   polling: <rows> rows, <ms> ms per record, <pct>% of wire time
//   polling paced: <rows> rows, <ms> ms per record, <pct>% of wire time, <n> log checkpoints
// and once:
//   polling paced, viewer showing <N> rows: <rows> rows, <ms> ms per record, <pct>% of wire time, <n> log checkpoints

#include <time.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "link/BusFrame.h"
#include "link/KomunikacnyPort.h"
#include "link/OznamyLinky.h"
#include "link/PosliPrikaz.h"
#include "link/StavVypytovania.h"
#include "link/Vypytovanie.h"
#include "link/claComm.h"
#include "link/ui/frmUdalostiSKlucami.h"
#include "platform/Clock.h"
#include "platform/sound/RecordingSound.h"
#include "support/Harness.h"

namespace {

constexpr int kZaznamov = 500;
constexpr int kAdresa = 5;
const QDateTime kKoniecLogu(QDate(2026, 1, 1), QTime(0, 0));

QString AdresarMerania() {
  const QByteArray env = qgetenv("KALVORT_BENCH_DIR");
  return env.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(env);
}

// The wire time of one record exchange: a "P0012?" command frame and a
// record reply, 10 bits per byte at 9600 bit/s.
double MsNaLinke() {
  const QByteArray prikaz = VytvorSpravu(kAdresa, "P0012?");
  const QByteArray odpoved = "@FF05" + QByteArray("P0012=") +
                             bussim::EventRecord(QDateTime(QDate(2026, 1, 15), QTime(9, 0)), "0123456789ABCDEF", '1') +
                             "xx\r\n";
  return (prikaz.size() + odpoved.size()) * 10 * 1000.0 / 9600.0;
}

int PocetRiadkov() {
  auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami"), {},
                                             jet::RecordsetType::ForwardOnly);
  return rs && !rs->Eof() ? rs->Fields(0).toInt() : -1;
}

// Events of 200 devices and 5 000 keys, one every 8 seconds back from the
// end of 2025, until the log holds `riadkov` rows.
void NaplnLog(int riadkov) {
  jet::Database& db = *gGlobalnaDatabaza;
  const QString insert = QStringLiteral(
      "INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) VALUES (?, ?, "
      "?, ?)");
  for (int i = PocetRiadkov(); i < riadkov;) {
    db.BeginTrans();
    for (const int koniec = std::min(riadkov, i + 20000); i < koniec; ++i)
      db.Execute(insert, {1 + i % 200, kKoniecLogu.addSecs(-8 * qint64(i) - 8),
                          QStringLiteral("%1").arg(i * 7919 % 5000, 16, 16, QLatin1Char('0')), 1 + i % 2});
    if (!db.CommitTrans()) {
      std::fprintf(stderr, "filling the log failed: %s\n", qPrintable(db.lastError().description));
      std::exit(1);
    }
  }
}

// Polls until the device's pointer reaches `ciel`, one step per millisecond;
// returns the milliseconds spent inside the steps.
double Vypytuj(int ciel) {
  double vnutri = 0;
  QElapsedTimer hodiny;
  hodiny.start();
  while (gIniSubor.IniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QString::number(kAdresa)) !=
         QString::number(ciel)) {
    const qint64 krok = hodiny.nsecsElapsed();
    KrokVypytovania();
    vnutri += (hodiny.nsecsElapsed() - krok) / 1e6;
    QCoreApplication::processEvents();
    // The main window's timer steps once a millisecond.
    const qint64 dalsi = (krok / 1000000 + 1) * 1000000;
    const qint64 zostava = dalsi - hodiny.nsecsElapsed();
    if (zostava > 0) QThread::usleep(static_cast<unsigned long>(zostava / 1000));
    if (hodiny.elapsed() > 600000) {
      std::fprintf(stderr, "polling does not advance\n");
      std::exit(1);
    }
  }
  return vnutri;
}

double CpuMsVlakna() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Polls until the device's pointer reaches `ciel` as the main window does:
// a timer set after every step to the polling's advice, and the step run at
// once when a reply arrives. Returns the processor milliseconds of this
// thread over the run; `kopie` counts the log's copies into the file (the
// log's pages fall back) seen meanwhile.
double VypytujAkoOkno(int ciel, int* kopie) {
  QTimer timKomunikacia;
  bool vKroku = false;
  *kopie = 0;
  int stran = gGlobalnaDatabaza->LogPages();
  const auto krok = [&] {
    if (vKroku) return;
    vKroku = true;
    if (gGlobalnaDatabaza->LogPages() < stran) ++*kopie;
    stran = gGlobalnaDatabaza->LogPages();
    KrokVypytovania();
    NastavCasovacVypytovania(timKomunikacia);
    vKroku = false;
  };
  QObject::connect(&timKomunikacia, &QTimer::timeout, krok);
  QObject::connect(&Oznamy(), &OznamyLinky::odpovedVypytovaniaPrisla, &timKomunikacia, krok);
  QEventLoop slucka;
  // The end is looked for a few times a second: the look costs next to nothing.
  QTimer koniec;
  QObject::connect(&koniec, &QTimer::timeout, [&] {
    if (gIniSubor.IniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QString::number(kAdresa)) ==
        QString::number(ciel))
      slucka.quit();
  });
  QTimer::singleShot(600000, &slucka, [&] {
    std::fprintf(stderr, "polling does not advance\n");
    std::exit(1);
  });
  const double cpu = CpuMsVlakna();
  timKomunikacia.start(1);
  koniec.start(200);
  slucka.exec();
  const double spolu = CpuMsVlakna() - cpu;
  if (gGlobalnaDatabaza->LogPages() < stran) ++*kopie;
  return spolu;
}

// The program copies its write-ahead log into the file once it holds this
// many pages (after the polling step that went beyond them).
constexpr int kStranLoguNaKopiu = 8000;

// Fills the write-ahead log, in a table of its own, until it holds `stran`
// pages, none of them copied into the file meanwhile.
void NaplnLogZapisov(int stran) {
  jet::Database& db = *gGlobalnaDatabaza;
  if (!db.TableExists(QStringLiteral("vypln_merania")))
    db.Execute(QStringLiteral("CREATE TABLE vypln_merania (t MEMO)"));
  db.DeferCheckpoints(true);
  const QString text(1000, QLatin1Char('x'));
  while (db.LogPages() < stran) {
    db.BeginTrans();
    for (int i = 0; i < 50; ++i) db.Execute(QStringLiteral("INSERT INTO vypln_merania (t) VALUES (?)"), {text});
    if (!db.CommitTrans()) {
      std::fprintf(stderr, "filling the write-ahead log failed: %s\n", qPrintable(db.lastError().description));
      std::exit(1);
    }
  }
  db.DeferCheckpoints(false);
}

// The rows the viewer's grid shows once its refresh due has run.
int RiadkyPrehliadaca(frmUdalostiSKlucami& okno) {
  auto* casovac = okno.findChild<QTimer*>(QStringLiteral("timPrekresli"));
  QElapsedTimer hodiny;
  hodiny.start();
  while (casovac && casovac->isActive() && hodiny.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return okno.findChild<QTableView*>(QStringLiteral("grdFlexgrid"))->model()->rowCount();
}

}  // namespace

int main(int argc, char** argv) {
  platform::PinLocalTimeZone();  // as the program's own start does
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir adresar(AdresarMerania() + QStringLiteral("/pollbench-XXXXXX"));
  testing_support::ScriptedDialogs boxes;
  platform::RecordingSound zvuk;
  const QString databaza = adresar.filePath(QStringLiteral("kalvort.mdb"));
  gIniSubor.setFileName(adresar.filePath(QStringLiteral("kalvort.ini")));
  boxes.answer(platform::MsgResult::Yes);
  if (!OtvorGlobalnuDatabazu(databaza, nullptr)) return 1;
  boxes.clear();

  gGlobalnaDatabaza->BeginTrans();
  for (int a = 1; a <= 200; ++a)
    gGlobalnaDatabaza->Execute(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, komm_ok, "
                                              "nevypytovat, umiestnenie) VALUES (?, 1, True, ?, ?)"),
                               {a, a != kAdresa, QStringLiteral("Dvere %1").arg(a)});
  for (int k = 0; k < 5000; ++k)
    gGlobalnaDatabaza->Execute(
        QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                       "flag_navsteva) VALUES (?, ?, 0, False)"),
        {QStringLiteral("%1").arg(k, 16, 16, QLatin1Char('0')), QStringLiteral("Majiteľ %1").arg(k)});
  gGlobalnaDatabaza->CommitTrans();

  bussim::BusSimulator sim;
  sim.SetPaced(false);
  sim.SetReplyDelayMs(0);
  sim.AddDevice(kAdresa, 1);
  gKomunikacnyPort = std::make_unique<claComm>();
  gKomunikacnyPort->setPortName(sim.StartPty());
  if (!gKomunikacnyPort->OpenPort()) return 1;
  gCasSynchronizacie = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
  gPrvyCyklusVypytovania = true;
  gNacitavanieStarychZaznamov = false;

  const double naLinke = MsNaLinke();
  // Today's records from midnight on, 11 s apart: a few thousand stay in
  // the day.
  QDateTime cas(platform::Today(), QTime(0, 0));
  int ukazovatel = 0;
  // KALVORT_BENCH_SIZES=0,100000 measures other sizes of the log.
  std::vector<int> velkosti = {0, 1000000, 4000000};
  if (const QString ine = qEnvironmentVariable("KALVORT_BENCH_SIZES"); !ine.isEmpty()) {
    velkosti.clear();
    for (const QString& v : ine.split(QLatin1Char(','))) velkosti.push_back(v.trimmed().toInt());
  }
  for (const int velkost : velkosti) {
    NaplnLog(velkost);
    // As at a start: the database opened again (indexes, statistics).
    gGlobalnaDatabaza->Close();
    if (!OtvorGlobalnuDatabazu(databaza, nullptr)) return 1;
    VynulujVypytovanie();
    gIniSubor.DeleteSection(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"));
    sim.SetPointers(kAdresa, ukazovatel, ukazovatel);
    Vypytuj(ukazovatel);  // the pointer question
    const int riadkov = PocetRiadkov();
    for (int i = 0; i < kZaznamov; ++i) {
      cas = cas.addSecs(11);
      sim.AddEvent(kAdresa, cas, QStringLiteral("%1").arg(i * 37 % 5000, 16, 16, QLatin1Char('0')).toLatin1(), '1');
    }
    ukazovatel = (ukazovatel + kZaznamov) % 1800;
    const double ms = Vypytuj(ukazovatel) / kZaznamov;
    std::printf("polling: %d rows, %.3f ms per record, %.2f%% of wire time\n", riadkov, ms, 100.0 * ms / naLinke);
    std::fflush(stdout);
    sim.ClearLog();
    if (PocetRiadkov() != riadkov + kZaznamov) {
      std::fprintf(stderr, "records were not stored\n");
      return 1;
    }

    // The same at the line's pace, driven as the main window drives it; at
    // the largest size once more with the key-event viewer open.
    sim.SetPaced(true);
    sim.SetReplyDelayMs(1);
    const bool posledna = velkost == velkosti.back();
    // The paced run of the largest size holds a copy of the log: about half
    // of its records' pages (some 9 a record) fill the log up to the copy.
    if (posledna) NaplnLogZapisov(kStranLoguNaKopiu - kZaznamov * 9 / 2);
    for (int sOknom = 0; sOknom <= (posledna ? 1 : 0); ++sOknom) {
      std::unique_ptr<frmUdalostiSKlucami> prehliadac;
      if (sOknom) {
        prehliadac = std::make_unique<frmUdalostiSKlucami>();
        prehliadac->show();
        QCoreApplication::processEvents();
      }
      const int pred = PocetRiadkov();
      for (int i = 0; i < kZaznamov; ++i) {
        cas = cas.addSecs(11);
        sim.AddEvent(kAdresa, cas, QStringLiteral("%1").arg(i * 41 % 5000, 16, 16, QLatin1Char('0')).toLatin1(), '1');
      }
      ukazovatel = (ukazovatel + kZaznamov) % 1800;
      int kopie = 0;
      const double msPaced = VypytujAkoOkno(ukazovatel, &kopie) / kZaznamov;
      const QString okno =
          prehliadac ? QStringLiteral(", viewer showing %1 rows").arg(RiadkyPrehliadaca(*prehliadac)) : QString();
      std::printf("polling paced%s: %d rows, %.3f ms per record, %.2f%% of wire time, %d log checkpoint%s\n",
                  qPrintable(okno), pred, msPaced, 100.0 * msPaced / naLinke, kopie, kopie == 1 ? "" : "s");
      std::fflush(stdout);
      sim.ClearLog();
      if (PocetRiadkov() != pred + kZaznamov) {
        std::fprintf(stderr, "records were not stored\n");
        return 1;
      }
    }
    sim.SetPaced(false);
    sim.SetReplyDelayMs(0);
  }
  gKomunikacnyPort.reset();
  sim.Stop();
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  gIniSubor.setFileName({});
  return 0;
}
