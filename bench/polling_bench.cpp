// Events per second that the polling path stores and processes: the polling
// step, the bus port on a pseudo-terminal, the simulator answering without
// line pacing, the storing transaction and the online processing. The bus at
// 9600 bit/s carries at most about 17 record exchanges per second.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "devices/StavZariadeni.h"
#include "intercom/IntercomServices.h"
#include "link/BusFrame.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/StavVypytovania.h"
#include "link/Vypytovanie.h"
#include "link/claComm.h"
#include "platform/sound/RecordingSound.h"
#include "support/Harness.h"

namespace {

constexpr int kZaznamovNaKolo = 200;

// The record exchanges per second that the line itself allows: a "P0012?"
// command frame and a record reply, 10 bits per byte at 9600 bit/s.
double ZaznamovZaSekunduNaLinke() {
  const QByteArray prikaz = VytvorSpravu(5, "P0012?");
  const QByteArray odpoved = "@FF05" + QByteArray("P0012=") +
                             bussim::EventRecord(QDateTime(QDate(2026, 1, 15), QTime(9, 0)), "0123456789ABCDEF", '1') +
                             "xx\r\n";
  return 960.0 / static_cast<double>(prikaz.size() + odpoved.size());
}

struct Prostredie {
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  platform::RecordingSound zvuk;
  bussim::BusSimulator sim;

  explicit Prostredie(int pocetKlucov) {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    boxes.answer(platform::MsgResult::Yes);
    OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr);
    sim.SetPaced(false);
    sim.SetReplyDelayMs(0);
    gKomunikacnyPort = std::make_unique<claComm>();
    gKomunikacnyPort->setPortName(sim.StartPty());
    gKomunikacnyPort->OpenPort();
    gCasSynchronizacie = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    gPrvyCyklusVypytovania = true;
    gNacitavanieStarychZaznamov = false;
    for (int a = 1; a <= 200; ++a)
      gGlobalnaDatabaza->Execute(
          QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, komm_ok, nevypytovat) "
                         "VALUES (?, 1, True, ?)"),
          {a, a != 5});
    sim.AddDevice(5, 1);
    // A key list of the given size: every event looks up its key.
    gGlobalnaDatabaza->BeginTrans();
    for (int k = 0; k < pocetKlucov; ++k)
      gGlobalnaDatabaza->Execute(
          QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                         "flag_navsteva) VALUES (?, ?, 0, False)"),
          {QStringLiteral("%1").arg(k, 16, 16, QLatin1Char('0')), QStringLiteral("Majiteľ %1").arg(k)});
    gGlobalnaDatabaza->CommitTrans();
  }
  ~Prostredie() {
    gKomunikacnyPort.reset();
    sim.Stop();
    gGlobalnaDatabaza.reset();
    gIniSubor.setFileName({});
  }
};

void BM_UlozenieASpracovanieUdalosti(benchmark::State& state) {
  Prostredie p(static_cast<int>(state.range(0)));
  QDateTime t(QDate(2025, 6, 1), QTime(8, 0));
  int ukazovatel = 0;
  // The pointer question, once.
  while (gIniSubor.IniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("5")).toInt() < 0 ||
         gIniSubor.IniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("5")).isEmpty()) {
    KrokVypytovania();
    QCoreApplication::processEvents();
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kZaznamovNaKolo; ++i) {
      t = t.addSecs(7);
      p.sim.AddEvent(5, t, QStringLiteral("%1").arg(i * 37 % 1000, 16, 16, QLatin1Char('0')).toLatin1(), '1');
    }
    const int ciel = (ukazovatel + kZaznamovNaKolo) % 1800;
    state.ResumeTiming();
    while (gIniSubor.IniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("5")).toInt() != ciel) {
      KrokVypytovania();
      QCoreApplication::processEvents();
    }
    ukazovatel = ciel;
  }
  state.SetItemsProcessed(state.iterations() * kZaznamovNaKolo);
  state.counters["zaznamov_za_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kZaznamovNaKolo), benchmark::Counter::kIsRate);
  state.counters["linka_zaznamov_za_s"] = ZaznamovZaSekunduNaLinke();
}
BENCHMARK(BM_UlozenieASpracovanieUdalosti)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
