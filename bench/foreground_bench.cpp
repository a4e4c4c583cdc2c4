// What a foreground exchange costs the processor while it waits for the
// line: one lock programmed with 500 keys over the bus simulator, its bytes
// paced at 9600 bit/s on a pseudo-terminal, with the main window's polling
// timer driven as the window drives it (it rests during the run). The wall
// time is the line's; the processor time of the program's thread (the
// simulator's own thread apart) is what waiting costs.
//
//   build-bench/bench/bench_foreground_bench
//
// Before it, the program idles for 3 s with the bus open and no device to
// poll (the timer then wakes ten times a second).
//
// prints:
//   idle: <pct>% of a core
//   foreground: <wall> s wall, <cpu> s cpu

#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/KeyCrc.h"
#include "db/ModuleDB.h"
#include "devices/AktualizaciaZamku.h"
#include "link/KomunikacnyPort.h"
#include "link/OznamyLinky.h"
#include "link/StavVypytovania.h"
#include "link/Vypytovanie.h"
#include "link/claComm.h"
#include "platform/Clock.h"
#include "platform/sound/RecordingSound.h"
#include "support/Harness.h"

namespace {

constexpr int kKlucov = 500;
constexpr int kAdresa = 7;

double CpuSVlakna() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// A key identifier with a right check byte.
QString Identifikator(int n) {
  QByteArray b;
  b += char(0x01);
  for (int i = 5; i >= 0; --i) b += char((n >> (8 * i)) & 0xFF);
  b += char(Crc8(b));
  return QString::fromLatin1(b.toHex());
}

}  // namespace

int main(int argc, char** argv) {
  platform::PinLocalTimeZone();
  QCoreApplication app(argc, argv);
  QTemporaryDir adresar;
  testing_support::ScriptedDialogs boxes;
  platform::RecordingSound zvuk;
  gIniSubor.setFileName(adresar.filePath(QStringLiteral("kalvort.ini")));
  boxes.answer(platform::MsgResult::Yes);
  if (!OtvorGlobalnuDatabazu(adresar.filePath(QStringLiteral("kalvort.mdb")), nullptr)) return 1;
  boxes.clear();

  jet::Database& db = *gGlobalnaDatabaza;
  db.BeginTrans();
  db.Execute(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, komm_ok, nevypytovat, "
                            "umiestnenie, treba_aktualizovat, ignorovat_alarmy) VALUES (?, 1, True, True, "
                            "'Vchod', True, False)"),
             {kAdresa});
  db.Execute(QStringLiteral("INSERT INTO parametre_zamkov (sietova_adresa, kod_povolenych_casovych_zon, "
                            "zatvaraci_cas_v_sec, opakovany_alarm, cas_aktualizovaneho_tlacidla_sec) VALUES (?, 9, "
                            "5, False, 10)"),
             {kAdresa});
  db.Execute(
      QStringLiteral("INSERT INTO casove_zony_systemu (poradove_cislo, od_sekundy, do_sekundy, "
                     "dvere_otvorene_flag, dni_v_tyzdny_kod, zakazany_vstup, zakazany_vystup) VALUES (1, "
                     "25200, 61199, False, 31, False, False)"));
  for (int k = 1; k <= kKlucov; ++k) {
    db.Execute(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                              "flag_navsteva) VALUES (?, ?, 0, False)"),
               {Identifikator(k), QStringLiteral("Majiteľ %1").arg(k)});
    db.Execute(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (sietova_adresa, identifikator_kluca, "
                              "kod_povolenych_casovych_zon) VALUES (?, ?, 1)"),
               {kAdresa, Identifikator(k)});
  }
  if (!db.CommitTrans()) return 1;

  bussim::BusSimulator sim;
  sim.SetPaced(true);
  sim.AddDevice(kAdresa, 1);
  gKomunikacnyPort = std::make_unique<claComm>();
  gKomunikacnyPort->setPortName(sim.StartPty());
  if (!gKomunikacnyPort->OpenPort()) return 1;
  gCasSynchronizacie = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
  gPrvyCyklusVypytovania = true;

  // The main window's polling timer, driven as the window drives it.
  QTimer timKomunikacia;
  bool vKroku = false;
  const auto krok = [&] {
    if (vKroku) return;
    vKroku = true;
    KrokVypytovania();
    NastavCasovacVypytovania(timKomunikacia);
    vKroku = false;
  };
  QObject::connect(&timKomunikacia, &QTimer::timeout, krok);
  QObject::connect(&Oznamy(), &OznamyLinky::odpovedVypytovaniaPrisla, &timKomunikacia, krok);
  timKomunikacia.start(1);

  // Idle: nothing to poll.
  {
    QEventLoop slucka;
    QTimer::singleShot(300, &slucka, &QEventLoop::quit);
    slucka.exec();
    QElapsedTimer cas;
    cas.start();
    const double cpu = CpuSVlakna();
    QTimer::singleShot(3000, &slucka, &QEventLoop::quit);
    slucka.exec();
    std::printf("idle: %.3f%% of a core\n", 100.0 * (CpuSVlakna() - cpu) / (cas.nsecsElapsed() / 1e9));
    std::fflush(stdout);
  }
  db.Execute(QStringLiteral("UPDATE zariadenia SET nevypytovat = False"));

  QElapsedTimer wall;
  wall.start();
  const double cpu = CpuSVlakna();
  const bool ok = AktualizujZamokOnline(gKomunikacnyPort.get(), kAdresa);
  const double cpuS = CpuSVlakna() - cpu;
  const double wallS = wall.nsecsElapsed() / 1e9;
  const bussim::Device d = sim.DeviceState(kAdresa);
  if (!ok || static_cast<int>(d.keys.size()) != kKlucov) {
    std::fprintf(stderr, "the programming run failed (%d keys on the device)\n", static_cast<int>(d.keys.size()));
    return 1;
  }
  std::printf("foreground: %.2f s wall, %.3f s cpu\n", wallS, cpuS);
  timKomunikacia.stop();
  gKomunikacnyPort.reset();
  sim.Stop();
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  gIniSubor.setFileName({});
  return 0;
}
