// kalvort-campaign: kills the real program at random moments while the bus
// simulator feeds it key events, and proves afterwards that every event was
// stored exactly once.
//
//   kalvort-campaign [--kills N] [--seed S] [--rate EVENTS_PER_SECOND]
//                    [--min-ms MS] [--max-ms MS] [--compaction PERCENT] [--peer-aim PERCENT]
//                    [--device ADDR:TYPE]... [--program PATH] [--dir FOLDER]
//                    [--catch-up SECONDS] [--keep] [--tunnel] [--power-cut [--refused-flushes P]]
//                    [--peers dds,gsm] [--dds-type 0|1|2] [--ring-ms MS] [--dds-withhold P] [--gsm-silent P]
//                    [--mode programming [--ring-start SLOT]] [--fault cable|device|garble|disk]
//                    [--disk-mib MIB]
//
// It prepares a program folder (a database with the simulated devices, an
// INI file naming the simulator's line), starts the program headless, kills
// it with SIGKILL N times (a share of the kills aimed at the start-up
// compaction, with --peer-aim a share at the intercom's and the modem's
// paths), restarts it each time, lets the last one read everything and
// ends it with SIGTERM. With --power-cut every kill is a power cut: before
// the next start the program's files are put back to what their last
// flushes made safe; --refused-flushes P has the flushes of the program's
// files refused for a while at P percent of those starts. Then it checks
// the stored events, the database's integrity, the INI file and the folder
// for left-over files, and prints
//
//   campaign: <kills> kills, <issued> issued, <stored> stored, <lost> lost, <duplicated> duplicated
//
// The exit status is 0 only when nothing was lost or duplicated and every
// check passed; the reasons of a failure go to the error output.

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Dobeh.h"
#include "Poruchy.h"
#include "Programovanie.h"
#include "Ucastnici.h"
#include "bussim/BusSimulator.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "platform/AppPaths.h"
#include "platform/ini/Profile.h"
#include "platform/jet/Jet.h"
#include "platform/jet/JetInternal.h"
#include "platform/jet/JetText.h"
#include "powercut/PowerCut.h"

extern char** environ;

namespace {

struct Volby {
  int kills = 10;
  quint32 seed = 1;
  double rate = 10;     // events per second over all devices
  int minMs = 300;      // a kill comes this long after the start at the earliest
  int maxMs = 3000;     // and at the latest
  int compaction = 20;  // percent of the kills aimed at the start-up compaction
  int peerAim = 0;      // percent of the kills aimed between a peer's row and its answer or hang-up
  std::vector<std::pair<int, int>> devices;
  QString program;
  QString dir;
  int catchUpS = 120;
  bool keep = false;
  bool tunnel = false;       // the bus through the TCP/IP gateway on loopback
  bool powerCut = false;     // every kill a power cut of the program's files
  int odmietnuteFlushe = 0;  // percent of the starts with an episode of refused flushes (--power-cut)
  kampan::VolbyUcastnikov ucastnici;
  bool programovanie = false;  // --mode programming
  int zaciatokKruhu = 0;       // where the module's recorder starts writing
  std::optional<kampan::DruhPoruchy> porucha;
  int diskMiB = kampan::kVelkostDiskuMiB;  // the disk fault's file system
  QString obsluha;                         // the program with its scripted operator
};

struct Vydana {  // one issued event
  int address;
  QByteArray key;  // as the device sends it
  int code;        // the event code it is to be stored with
};

void Usage() {
  std::fprintf(stderr,
               "usage: kalvort-campaign [--kills N] [--seed S] [--rate EVENTS_PER_SECOND]\n"
               "                        [--min-ms MS] [--max-ms MS] [--compaction PERCENT] [--peer-aim PERCENT]\n"
               "                        [--device ADDR:TYPE]... [--program PATH] [--dir FOLDER]\n"
               "                        [--catch-up SECONDS] [--keep] [--tunnel] [--power-cut]\n"
               "                        [--peers dds,gsm] [--dds-type 0|1|2] [--ring-ms MS] [--dds-withhold P]\n"
               "                        [--gsm-silent P] [--refused-flushes P]\n"
               "                        [--mode programming [--ring-start SLOT]] [--fault cable|device|garble|disk]\n"
               "                        [--disk-mib MIB]\n"
               "  TYPE: 1 lock, 2 lunch terminal, 3 attendance module (default devices 1:1 2:1 3:3);\n"
               "        with --mode programming also 4 battery module (default 9:4 added)\n"
               "  --tunnel               the bus through the TCP/IP gateway on loopback\n"
               "  --power-cut            every kill is a power cut: the program's files lose what was not flushed\n"
               "  --refused-flushes P    with --power-cut: the flushes refused a while at P percent of the starts\n"
               "  --peer-aim P           with --peers: P percent of the kills between a peer's row and its answer\n");
  std::fputs(kampan::kPouzitieUcastnikov, stderr);
}

std::optional<Volby> CitajVolby(const QStringList& args) {
  Volby v;
  for (int i = 0; i < args.size(); ++i) {
    const QString a = args[i];
    if (a == "--keep") {
      v.keep = true;
      continue;
    }
    if (a == "--tunnel") {
      v.tunnel = true;
      continue;
    }
    if (a == "--power-cut") {
      v.powerCut = true;
      continue;
    }
    if (i + 1 >= args.size()) return std::nullopt;
    const QString n = args[++i];
    bool ok = true;
    if (kampan::CitajVolbuUcastnikov(a, n, &v.ucastnici, &ok)) {
      // an option of the intercom module or the modem
    } else if (a == "--kills")
      v.kills = n.toInt(&ok);
    else if (a == "--seed")
      v.seed = n.toUInt(&ok);
    else if (a == "--rate")
      v.rate = n.toDouble(&ok);
    else if (a == "--min-ms")
      v.minMs = n.toInt(&ok);
    else if (a == "--max-ms")
      v.maxMs = n.toInt(&ok);
    else if (a == "--compaction")
      v.compaction = n.toInt(&ok);
    else if (a == "--peer-aim")
      v.peerAim = n.toInt(&ok);
    else if (a == "--catch-up")
      v.catchUpS = n.toInt(&ok);
    else if (a == "--refused-flushes")
      v.odmietnuteFlushe = n.toInt(&ok);
    else if (a == "--program")
      v.program = n;
    else if (a == "--dir")
      v.dir = n;
    else if (a == "--ring-start")
      v.zaciatokKruhu = n.toInt(&ok);
    else if (a == "--mode" && (n == "programming" || n == "polling"))
      v.programovanie = n == "programming";
    else if (a == "--fault")
      ok = (v.porucha = kampan::DruhPoruchyZNazvu(n)).has_value();
    else if (a == "--disk-mib")
      v.diskMiB = n.toInt(&ok);
    else if (a == "--device" && n.count(':') == 1) {
      bool ok2 = true;
      v.devices.push_back({n.section(':', 0, 0).toInt(&ok), n.section(':', 1, 1).toInt(&ok2)});
      ok = ok && ok2;
    } else
      return std::nullopt;
    if (!ok) return std::nullopt;
  }
  if (v.devices.empty()) v.devices = {{1, 1}, {2, 1}, {3, 3}};
  // Programming: one battery module, read out offline, beside the polled devices.
  const auto moduly = std::count_if(v.devices.begin(), v.devices.end(), [](const auto& d) { return d.second == 4; });
  if (v.programovanie && moduly == 0) v.devices.push_back({9, 4});
  for (const auto& [addr, type] : v.devices)
    if (addr < 0 || addr > 254 || type < 1 || type > (v.programovanie ? 4 : 3)) return std::nullopt;
  if (v.diskMiB < 1) return std::nullopt;
  // Power cuts are made for the polling with its peers, not for the
  // programming's mirrors or the fault runs' own file system.
  if (v.powerCut && (v.programovanie || v.porucha)) return std::nullopt;
  // The flushes are refused by the power cut's preloaded library.
  if (v.odmietnuteFlushe < 0 || v.odmietnuteFlushe > 100 || (v.odmietnuteFlushe > 0 && !v.powerCut))
    return std::nullopt;
  if (moduly > 1 || (v.programovanie && v.porucha) || v.zaciatokKruhu < 0 || v.zaciatokKruhu >= bussim::kSloty)
    return std::nullopt;
  // Aimed at the peers' paths: only with a peer on.
  if (v.peerAim < 0 || v.peerAim > 100 || (v.peerAim > 0 && !v.ucastnici.dds && !v.ucastnici.gsm))
    return std::nullopt;
  if (v.kills < 0 || v.rate <= 0 || v.minMs < 0 || v.maxMs < v.minMs || v.compaction < 0 || v.compaction > 100 ||
      v.catchUpS <= 0)
    return std::nullopt;
  return v;
}

class Kampan {
 public:
  Kampan(const Volby& v, const QString& root) : v_(v), rng_(v.seed), ucastnici_(v.ucastnici, v.seed) {
    home_ = root + "/home";
    link_ = root + "/bus";
    vystup_ = root + "/program.log";
    zaznam_ = root + "/issued.log";
    trvale_ = root + "/durable";
    nazov_ = QFileInfo(v.program).fileName();
    if (v.programovanie) programovanie_ = std::make_unique<kampan::Programovanie>(v.devices, v.seed, v.zaciatokKruhu);
    if (v.porucha) poruchy_ = std::make_unique<kampan::Poruchy>(*v.porucha, sim_, link_, v.seed, v.diskMiB);
    stop_ = root + "/obsluha.stop";
  }
  ~Kampan() {
    if (poruchy_) poruchy_->OdpojDisk(home_ + ".disk");
  }

  bool Priprav();
  void Spusti();
  int Vyhodnot();

 private:
  void Chyba(const QString& text) {
    std::fprintf(stderr, "campaign: %s\n", qPrintable(text));
    ++chyb_;
  }
  pid_t Start();
  // Issues the events that are due; between them the line is served by the
  // simulator's own thread.
  void VydajUdalosti();
  // Begins and ends the episode of refused flushes planned for this start.
  void KrokOdmietania();
  // The start's episode is over (with its kill or its end); `ms`: now.
  void KoniecOdmietania(qint64 ms);
  // Waits `ms`, issuing events; false when the program ended meanwhile.
  bool Cakaj(pid_t pid, qint64 ms, int* status);
  bool Skoncil(pid_t pid, int* status) { return ::waitpid(pid, status, WNOHANG) == pid; }
  bool KopiaKompaktnenia() const;
  // A kill aimed at a peer's path: waits until an event of the peer is
  // handed to the program and its row shows in the database's log, then a
  // little longer (false when the program ended meanwhile).
  bool MierNaUcastnika(pid_t pid, int* status);
  // After a kill, with the program down: did it fall between a peer's row
  // and its answer or hang-up? `poVypadku`: looked at again after the power
  // cut (whether the rows stayed).
  void ZistiZasah();
  void ZistiPoVypadku();
  // The rows of `o` in the program's database as its files are now (read
  // from a copy, the folder untouched).
  int RiadkyVDatabaze(const kampan::Ucastnici::Odovzdana& o);
  // The last start took everything the peers hold (see Dobeh.h).
  bool Dobehol();
  void Zabi(pid_t pid);
  // The keys the battery module's records were issued with, in order.
  std::vector<QByteArray> ZaznamyModulu() const;
  // The program is idle at its main window with no programming under way.
  bool Necinna();

  Volby v_;
  std::mt19937 rng_;
  QString home_, link_, vystup_, zaznam_, nazov_;
  QString trvale_;  // what a power cut would leave of the program folder (--power-cut)
  bussim::BusSimulator sim_;
  QElapsedTimer hodiny_;
  QDateTime start_;  // of the program's current run
  double dalsiaMs_ = 0;
  std::vector<Vydana> vydane_;
  QFile log_;
  int zabiti_ = 0;
  int miereneNaKompaktnenie_ = 0;  // killed after the compaction's copy appeared
  int pocasKompaktnenia_ = 0;      // of them: the copy still there just before the kill
  int miereneNaUcastnikov_ = 0;    // kills aimed at the peers' paths
  int zasahy_ = 0;                 // kills between a peer's row and its answer or hang-up
  int zasahyPeera_[2] = {0, 0};    // of them: the intercom's, the modem's
  int udrzane_ = 0;                // their rows still there after the power cut
  std::vector<kampan::Ucastnici::Odovzdana> zasiahnute_;  // of the last kill
  // Per peer: how long rows waited for their answer in the aimed kills that
  // came too late (bounds the delay of the next ones).
  std::vector<qint64> okna_[2];  int chyb_ = 0;
  kampan::Ucastnici ucastnici_;  // the intercom module and the modem, when on
  QString port_;                 // the bus port as the INI file names it
  std::unique_ptr<kampan::Programovanie> programovanie_;
  std::unique_ptr<kampan::Poruchy> poruchy_;
  QString stop_;                 // the operator starts no round while this file exists
  bool posledny_ = false;        // the last start: no more faults
  bool dobehNaHranici_ = false;  // its catch-up ran out at the bound, the peers still moving
  // The start's episode of refused flushes (campaign ms; -1: none planned).
  qint64 odmietanieOd_ = -1, odmietanieDo_ = -1;
  bool odmieta_ = false;
  int odmietani_ = 0;       // episodes begun
  qint64 odmietaneMs_ = 0;  // their length in all
};

bool Kampan::Priprav() {
  if (!QDir().mkpath(home_)) {
    Chyba("cannot create " + home_);
    return false;
  }
  if (v_.porucha == kampan::DruhPoruchy::Disk) {
    QString chyba;
    if (!poruchy_->PripravDisk(home_, &chyba)) {
      Chyba(chyba);
      return false;
    }
  }
  // The database with the devices registered, made by the program's own code.
  gAdresarAplikacie = home_ + '/';
  platform::SetProgramFolder(home_);
  platform::SetExecutableName(nazov_);
  const QString mdb = home_ + '/' + nazov_ + ".mdb";
  if (!VytvorGlobalnuDatabazu(mdb)) {
    Chyba("cannot create the database " + mdb);
    return false;
  }
  {
    jet::Error e;
    auto db = jet::Database::OpenDatabase(mdb, true, &e);
    if (!db) {
      Chyba("cannot open the database: " + e.description);
      return false;
    }
    for (const auto& [addr, type] : v_.devices)
      if (!db->Execute("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, nevypytovat, komm_ok) "
                       "VALUES (?, ?, False, True)",
                       {addr, type})) {
        Chyba("cannot register device " + QString::number(addr) + ": " + db->lastError().description);
        return false;
      }
    QString chyba;
    // The callers open the door of the first device.
    if (!ucastnici_.PripravDatabazu(*db, v_.devices.front().first, &chyba) ||
        (programovanie_ && !programovanie_->Priprav(*db, &chyba))) {
      Chyba(chyba);
      return false;
    }
    db->Close();
  }
  for (const auto& [addr, type] : v_.devices) sim_.AddDevice(addr, type);
  if (programovanie_) {
    QString chyba;
    if (programovanie_->PripravZaznamnik(sim_, mdb, &chyba))
      vydane_.push_back({programovanie_->Modul(), kampan::kZnackaZaznamnika, 50});
    else if (!chyba.isEmpty()) {
      Chyba(chyba);
      return false;
    }
  }
  sim_.SetReplyDelayMs(3);
  port_ = link_;
  if (v_.tunnel) {
    const int tcp = sim_.StartTcp(0);
    if (tcp == 0) {
      Chyba("cannot listen on the loopback");
      return false;
    }
    port_ = "TCPIP127.0.0.1:" + QString::number(tcp);
  } else if (sim_.StartPty(link_).isEmpty()) {
    Chyba("cannot open a pseudo-terminal");
    return false;
  }
  if (QString chyba; !ucastnici_.Zapoj(QFileInfo(link_).path(), &chyba)) {
    Chyba(chyba);
    return false;
  }
  QFile ini(home_ + '/' + nazov_ + ".ini");
  if (!ini.open(QIODevice::WriteOnly) ||
      ini.write("[MAIN]\r\nPORT=" + QFile::encodeName(port_) + "\r\n" + ucastnici_.RiadkyIni()) <= 0) {
    Chyba("cannot write " + ini.fileName());
    return false;
  }
  ini.close();
  log_.setFileName(zaznam_);
  if (!log_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    Chyba("cannot write " + zaznam_);
    return false;
  }
  ucastnici_.Zaznamenavaj(&log_);
  return true;
}

pid_t Kampan::Start() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    if (s.rfind("KALVORT_HOME=", 0) != 0 && s.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(s);
  }
  env.push_back("KALVORT_HOME=" + QFile::encodeName(home_).toStdString());
  env.push_back("QT_QPA_PLATFORM=offscreen");
  // A start that is killed is watched for its power cut; the last one ends in order.
  if (v_.powerCut && !posledny_)
    for (const std::string& e :
         powercut::Environment(QFile::encodeName(home_).toStdString(), QFile::encodeName(trvale_).toStdString()))
      env.push_back(e);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  // Programming and fault runs: the program with its scripted operator, who
  // presses the programming buttons in rounds and answers every box.
  std::vector<std::string> args{
      QFile::encodeName(v_.programovanie || v_.porucha ? v_.obsluha : v_.program).toStdString()};
  if (v_.programovanie) {
    // Half of the starts begin with the module's read-out, half with the
    // locks' programming, so that the kills fall on both.
    const std::vector<std::string> offline{"--offline", std::to_string(programovanie_->Modul())};
    if (std::uniform_int_distribution<int>(0, 1)(rng_)) args.insert(args.end(), offline.begin(), offline.end());
    args.push_back("--update");
    if (args.size() == 2) args.insert(args.end(), offline.begin(), offline.end());
    for (const std::string& a : {std::string("--pause"), std::string("300"), std::string("--stop-file"),
                                 QFile::encodeName(stop_).toStdString()})
      args.push_back(a);
  }
  std::string program = args[0];
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string out = QFile::encodeName(vystup_).toStdString();
  // The program dies with the campaign. A campaign killed itself (a test's
  // time-out) would otherwise leave it running, and it opens its port again
  // and again: the pseudo-terminal behind that name is the next simulator's
  // on the machine once the number is given out anew, and the program reads
  // that simulator's devices, moving their pointers past records no other
  // campaign's program then reads. Hence fork and exec with the parent's
  // death signal set in between; the pipe tells a failed exec.
  int chybaExec[2];
  if (::pipe2(chybaExec, O_CLOEXEC) != 0) {
    Chyba("cannot start " + v_.program + ": " + QString::fromLocal8Bit(std::strerror(errno)));
    return -1;
  }
  const pid_t rodic = ::getpid();
  start_ = QDateTime::currentDateTime();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec: the campaign has threads.
    int err = 0;
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) err = errno;
    if (!err && ::getppid() != rodic) ::_exit(127);  // the campaign is gone already
    const int vstup = err ? -1 : ::open("/dev/null", O_RDONLY);
    const int vystup = vstup < 0 ? -1 : ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (!err && (vstup < 0 || vystup < 0 || ::dup2(vstup, 0) < 0 || ::dup2(vystup, 1) < 0 || ::dup2(1, 2) < 0))
      err = errno;
    if (!err) {
      if (vstup > 2) ::close(vstup);
      if (vystup > 2) ::close(vystup);
      ::execve(program.c_str(), argv.data(), envp.data());
      err = errno;
    }
    [[maybe_unused]] const ssize_t n = ::write(chybaExec[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(chybaExec[1]);
  int err = pid < 0 ? errno : 0;
  if (pid > 0) {
    ssize_t n;
    while ((n = ::read(chybaExec[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    if (n != ssize_t(sizeof err)) err = 0;  // closed by the exec: the program runs
  }
  ::close(chybaExec[0]);
  if (err != 0) {
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    Chyba("cannot start " + v_.program + ": " + QString::fromLocal8Bit(std::strerror(err)));
    return -1;
  }
  return pid;
}

void Kampan::VydajUdalosti() {
  const double krok = 1000.0 / v_.rate;
  ucastnici_.Obsluz(hodiny_.elapsed());
  while (dalsiaMs_ <= hodiny_.elapsed()) {
    dalsiaMs_ += krok;
    // With the peers on, each event goes to the bus or to one of them.
    if (ucastnici_.Pocet() > 0) {
      const int kto = ucastnici_.Kto(std::uniform_real_distribution<double>(0, 1)(rng_));
      if (kto >= 0) {
        ucastnici_.Vydaj(kto, hodiny_.elapsed(), log_);
        continue;
      }
    }
    std::uniform_int_distribution<size_t> ktore(0, v_.devices.size() - 1);
    const auto [addr, type] = v_.devices[ktore(rng_)];
    // Entries and exits; every device type stores "1" and "2" as codes 1 and 2.
    const char znak = std::uniform_int_distribution<int>(0, 1)(rng_) ? '2' : '1';
    const QByteArray key = sim_.AddRandomKeyEvent(addr, QDateTime::currentDateTime(), znak);
    vydane_.push_back({addr, key, znak - '0'});
    log_.write(QByteArray::number(hodiny_.elapsed()) + ' ' + QByteArray::number(addr) + ' ' + key + ' ' + znak + '\n');
  }
}

void Kampan::KrokOdmietania() {
  const qint64 ms = hodiny_.elapsed();
  if (odmieta_) {
    if (ms >= odmietanieDo_) KoniecOdmietania(ms);
    return;
  }
  if (odmietanieOd_ < 0 || ms < odmietanieOd_) return;
  // Tried again while the program has not yet made its state folder.
  if (!powercut::RefuseSyncsFromOutside(QFile::encodeName(trvale_).toStdString(), "files")) return;
  odmieta_ = true;
  odmietanieOd_ = ms;
  ++odmietani_;
  log_.write(QByteArray::number(ms) + " flushes refused\n");
}

void Kampan::KoniecOdmietania(qint64 ms) {
  if (odmieta_) {
    powercut::RefuseSyncsFromOutside(QFile::encodeName(trvale_).toStdString(), nullptr);
    odmietaneMs_ += ms - odmietanieOd_;
    log_.write(QByteArray::number(ms) + " flushes made again\n");
  }
  odmieta_ = false;
  odmietanieOd_ = odmietanieDo_ = -1;
}

bool Kampan::Cakaj(pid_t pid, qint64 ms, int* status) {
  const qint64 koniec = hodiny_.elapsed() + ms;
  while (hodiny_.elapsed() < koniec) {
    VydajUdalosti();
    KrokOdmietania();
    if (poruchy_ && !posledny_) poruchy_->Krok();
    if (Skoncil(pid, status)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool Kampan::KopiaKompaktnenia() const {
  // The compaction writes its copy beside the database, named after it. A
  // copy an earlier kill cut off stays until this start removes it: only a
  // copy written since this start counts.
  const QFileInfoList kopie = QDir(home_).entryInfoList({nazov_ + ".mdb*.tmp"}, QDir::Files | QDir::Hidden);
  for (const QFileInfo& f : kopie)
    if (f.lastModified() >= start_) return true;
  return false;
}

namespace {

// The database's write-ahead log as the program writes it, looked at from
// outside: how often an identifier occurs in it. A row's text is in the
// pages of its commit (the table's and its index's), so a count that grows
// is a row written. Read again only when the file changed.
class PohladDoLogu {
 public:
  explicit PohladDoLogu(const QString& cesta) : cesta_(cesta) {}
  int Vyskyty(const QByteArray& co) {
    const QFileInfo f(cesta_);
    const std::pair<qint64, qint64> znak{f.exists() ? f.size() : -1,
                                         f.exists() ? f.lastModified().toMSecsSinceEpoch() : -1};
    if (znak != znak_ || co != co_) {
      znak_ = znak;
      co_ = co;
      QFile log(cesta_);
      vyskyty_ = log.open(QIODevice::ReadOnly) ? int(log.readAll().count(co)) : 0;
    }
    return vyskyty_;
  }

 private:
  QString cesta_;
  QByteArray co_;
  std::pair<qint64, qint64> znak_{-2, -2};
  int vyskyty_ = 0;
};

// Delays up to this long after a row was seen, unless the rows waited
// shorter for their answers so far (twice their median then, at least 5).
constexpr int kOneskorenieMs = 200;
// An aimed kill waits at least this long for its row (a type-1 module's
// first answer of a start comes about 2 s after it).
constexpr qint64 kCakanieNaRiadokMs = 8000;

}  // namespace

bool Kampan::MierNaUcastnika(pid_t pid, int* status) {
  ++miereneNaUcastnikov_;
  std::vector<int> ktori;
  if (v_.ucastnici.dds) ktori.push_back(kampan::Ucastnici::kIntercom);
  if (v_.ucastnici.gsm) ktori.push_back(kampan::Ucastnici::kModem);
  const int ktory = ktori[std::uniform_int_distribution<size_t>(0, ktori.size() - 1)(rng_)];
  const qint64 koniec = hodiny_.elapsed() + std::max<qint64>(v_.maxMs, kCakanieNaRiadokMs);
  PohladDoLogu log(home_ + '/' + nazov_ + ".mdb-wal");
  std::optional<kampan::Ucastnici::Odovzdana> sledovana;  // the event handed, watched for its row
  int najmenej = 0;                                        // its fewest occurrences in the log since
  qint64 riadokOd = -1, zabitO = -1;
  const auto hranica = [this, ktory] {
    std::vector<qint64> o(okna_[ktory].end() - std::min<size_t>(okna_[ktory].size(), 16), okna_[ktory].end());
    if (o.size() < 4) return qint64(kOneskorenieMs);
    std::nth_element(o.begin(), o.begin() + o.size() / 2, o.end());
    return std::clamp<qint64>(2 * o[o.size() / 2], 5, kOneskorenieMs);
  };
  while (hodiny_.elapsed() < koniec) {
    ucastnici_.ZabezpecUdalost(ktory, hodiny_.elapsed(), log_);
    VydajUdalosti();
    KrokOdmietania();
    if (Skoncil(pid, status)) return false;
    const qint64 teraz = hodiny_.elapsed();
    const auto o = ucastnici_.Odovzdane(ktory);
    if (sledovana && (!o || o->id != sledovana->id)) {
      // Answered (or hung up) before the kill: the next one is aimed at,
      // and the wait of this row bounds the next delays.
      if (riadokOd >= 0) okna_[ktory].push_back(teraz - riadokOd);
      sledovana.reset();
      riadokOd = -1;
    }
    if (o && !sledovana) {
      sledovana = o;
      najmenej = log.Vyskyty(o->vRiadku);
    } else if (sledovana && riadokOd < 0) {
      const int n = log.Vyskyty(sledovana->vRiadku);
      najmenej = std::min(najmenej, n);
      if (n > najmenej) {
        riadokOd = teraz;
        zabitO = teraz + std::uniform_int_distribution<qint64>(0, hranica())(rng_);
      }
    }
    if (riadokOd >= 0 && teraz >= zabitO) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;  // no row came in time: killed all the same
}

int Kampan::RiadkyVDatabaze(const kampan::Ucastnici::Odovzdana& o) {
  // A copy of the database and its log, opened apart: a reader in the
  // folder would leave its own files there for the power cut and the next
  // start.
  const QString pohlad = QFileInfo(zaznam_).path() + "/pohlad";
  QDir(pohlad).removeRecursively();
  QDir().mkpath(pohlad);
  const QString mdb = nazov_ + ".mdb";
  for (const QString& f : {mdb, mdb + "-wal"})
    if (QFile::exists(home_ + '/' + f)) QFile::copy(home_ + '/' + f, pohlad + '/' + f);
  int n = 0;
  sqlite3* db = nullptr;
  static const int poradie = int(jet::SortOrder::General);
  if (sqlite3_open_v2(QFile::encodeName(pohlad + '/' + mdb).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
      SQLITE_OK) {
    jet::internal::RegisterFunctions(db, &poradie);
    n = ucastnici_.Riadky(db, o);
  }
  sqlite3_close(db);
  QDir(pohlad).removeRecursively();
  return n;
}

void Kampan::ZistiZasah() {
  // What the program wrote before it died (an answer, a hang-up) reaches
  // the peer first, as on a real line.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  zasiahnute_.clear();
  for (int ktory : {kampan::Ucastnici::kIntercom, kampan::Ucastnici::kModem})
    if (const auto o = ucastnici_.Odovzdane(ktory); o && RiadkyVDatabaze(*o) > 0) {
      zasiahnute_.push_back(*o);
      ++zasahyPeera_[ktory];
      log_.write(QByteArray::number(hodiny_.elapsed()) + " killed between the row and its " +
                 (ktory == kampan::Ucastnici::kIntercom ? "answer: " : "hang-up: ") + o->id.toLatin1() + '\n');
    }
  if (!zasiahnute_.empty()) ++zasahy_;
}

void Kampan::ZistiPoVypadku() {
  for (const auto& o : zasiahnute_) {
    const bool zostal = RiadkyVDatabaze(o) > 0;
    udrzane_ += zostal;
    log_.write(QByteArray::number(hodiny_.elapsed()) + " after the power cut the row " + o.id.toLatin1() +
               (zostal ? " stayed\n" : " is gone\n"));
  }
}

void Kampan::Zabi(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ++zabiti_;
}

void Kampan::Spusti() {
  hodiny_.start();
  for (int k = 0; k < v_.kills; ++k) {
    const pid_t pid = Start();
    if (pid < 0) return;
    ucastnici_.NovyStart(hodiny_.elapsed(), v_.maxMs);
    // An episode of refused flushes somewhere in the start, 0.5 to 5 s
    // long, also across its kill (the power cut then finds them refused).
    if (v_.odmietnuteFlushe > 0 && std::uniform_int_distribution<int>(0, 99)(rng_) < v_.odmietnuteFlushe) {
      odmietanieOd_ = hodiny_.elapsed() + std::uniform_int_distribution<int>(0, v_.maxMs)(rng_);
      odmietanieDo_ = odmietanieOd_ + std::uniform_int_distribution<int>(500, 5000)(rng_);
    }
    int status = 0;
    bool bezi = true;
    // Drawn only when asked for: the kill moments of a seed stay those of
    // the campaigns before the option.
    const bool naUcastnika = [&] {
      if (v_.peerAim == 0) return false;
      return std::uniform_int_distribution<int>(0, 99)(rng_) < v_.peerAim;
    }();
    if (naUcastnika) {
      bezi = MierNaUcastnika(pid, &status);
    } else if (std::uniform_int_distribution<int>(0, 99)(rng_) < v_.compaction) {
      // Aimed at the compaction: killed when its copy shows up (or after a
      // while when this start is quick enough to miss it), at once or up to
      // 200 ms later, so that the kill falls on the copy's writing, its move
      // over the database or the opening after it.
      const qint64 koniec = hodiny_.elapsed() + v_.maxMs;
      const int potom = std::uniform_int_distribution<int>(0, 200)(rng_);
      bool trafil = false;
      while (hodiny_.elapsed() < koniec) {
        VydajUdalosti();
        KrokOdmietania();
        if (KopiaKompaktnenia()) {
          trafil = true;
          break;
        }
        if (Skoncil(pid, &status)) {
          bezi = false;
          break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      if (trafil) {
        ++miereneNaKompaktnenie_;
        if (bezi) bezi = Cakaj(pid, potom, &status);
        if (KopiaKompaktnenia()) ++pocasKompaktnenia_;
      }
    } else {
      const int ms = std::uniform_int_distribution<int>(v_.minMs, v_.maxMs)(rng_);
      bezi = Cakaj(pid, ms, &status);
    }
    if (!bezi) {
      Chyba(QString("start %1 ended by itself (status %2) before it was killed; see %3")
                .arg(k + 1)
                .arg(status)
                .arg(vystup_));
      KoniecOdmietania(hodiny_.elapsed());
      if (v_.powerCut) powercut::Forget(QFile::encodeName(trvale_).toStdString());
      if (poruchy_) poruchy_->Ukonci();
      continue;
    }
    Zabi(pid);
    KoniecOdmietania(hodiny_.elapsed());
    if (ucastnici_.Pocet() > 0) ZistiZasah();
    if (v_.powerCut) {
      std::string chyba;
      if (!powercut::Restore(QFile::encodeName(home_).toStdString(), QFile::encodeName(trvale_).toStdString(), &chyba))
        Chyba(QString("after kill %1: the power cut failed: %2").arg(zabiti_).arg(QString::fromStdString(chyba)));
      ZistiPoVypadku();
    }
    if (poruchy_) poruchy_->Ukonci();
    if (programovanie_) {
      // With the program down: what the devices hold against its mirrors,
      // then new key lists, so that the next start has devices to program.
      const QString mdb = home_ + '/' + nazov_ + ".mdb";
      programovanie_->Skontroluj(mdb, sim_, ZaznamyModulu(), false,
                                 [this](const QString& t) { Chyba(QString("after kill %1: %2").arg(zabiti_).arg(t)); });
      QString chyba;
      if (!programovanie_->ZmenKluce(mdb, &chyba)) Chyba(chyba);
    }
    sim_.ClearLog();  // the frames are not needed; the log would only grow
    // A fresh line for the next start, as after a restart of the machine:
    // the devices keep their records and pointers. The gateway stays and
    // takes the next connection.
    if ((!v_.tunnel && sim_.StartPty(link_).isEmpty()) || !ucastnici_.Vymen()) {
      Chyba("cannot open a pseudo-terminal");
      return;
    }
  }

  // The last start reads everything the devices hold, then ends in order.
  posledny_ = true;
  sim_.ClearLog();
  ucastnici_.KoniecPoruch();
  const pid_t pid = Start();
  if (pid < 0) return;
  int status = 0;
  if (!Cakaj(pid, v_.minMs, &status) || !Dobehol()) {
    if (!Skoncil(pid, &status)) {
      if (dobehNaHranici_)
        Chyba(QString("the program was still taking events after %1 s of catch-up").arg(v_.catchUpS * 10));
      else
        Chyba(QString("nothing moved for %1 s: the program read no further record%2")
                  .arg(v_.catchUpS)
                  .arg(ucastnici_.Pocet() > 0 ? ", acknowledged no intercom event and hung up no call" : ""));
      if (ucastnici_.Pocet() > 0) Chyba(ucastnici_.Zostatok());
      for (const auto& [addr, type] : v_.devices) {
        const bussim::Device d = sim_.DeviceState(addr);
        const std::vector<QByteArray> ziadosti = sim_.Payloads(addr);
        Chyba(QString("device %1: pointer %2, next record %3, last request %4")
                  .arg(addr)
                  .arg(d.readPointer)
                  .arg(d.writeSlot)
                  .arg(ziadosti.empty() ? QString("none") : QString::fromLatin1(ziadosti.back())));
      }
      Zabi(pid);
      --zabiti_;
    } else {
      Chyba(QString("the last start ended by itself (status %1); see %2").arg(status).arg(vystup_));
    }
    return;
  }
  if (programovanie_ && !Necinna()) {
    Chyba("the operator did not become idle within 60 s");
    Zabi(pid);
    --zabiti_;
    return;
  }
  ::kill(pid, SIGTERM);
  QElapsedTimer t;
  t.start();
  while (!Skoncil(pid, &status)) {
    if (t.elapsed() > 60000) {
      Chyba("the program did not end within 60 s of SIGTERM");
      Zabi(pid);
      --zabiti_;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Chyba(QString("the program ended with status %1 after SIGTERM; see %2").arg(status).arg(vystup_));
}

bool Kampan::Dobehol() {
  // Every device has been asked for its pointer by this start and then for
  // the slot past its last record, every intercom event acknowledged and
  // every call hung up, and it has stayed so for a while. The catch-up is
  // the time in which the program takes nothing from any peer: a run that
  // issued more than the lines carry leaves the last start a backlog that
  // takes longer than any fixed time, and events still being taken are not
  // lost.
  QElapsedTimer spolu;
  spolu.start();
  kampan::CakanieNaDobeh cakanie(v_.catchUpS * 1000LL);
  qint64 odkedy = -1;
  for (;;) {
    ucastnici_.Obsluz(hodiny_.elapsed());
    kampan::Postup postup{{}, ucastnici_.PotvrdeneDDS(), ucastnici_.ZlozeneHovory()};
    for (const auto& [addr, type] : v_.devices) postup.ukazovatele.push_back(sim_.DeviceState(addr).readPointer);
    if (!cakanie.Trva(spolu.elapsed(), postup)) break;
    bool vsetko = ucastnici_.Dobehli();
    for (const auto& [addr, type] : v_.devices) {
      if (type == 4) {
        // Read out offline after the last record was issued: asked for its
        // pointer in this start and then sent to sleep.
        const std::vector<QByteArray> p = sim_.Payloads(addr);
        const auto ptr = std::find(p.begin(), p.end(), "P?");
        if (ptr == p.end() || std::find(ptr, p.end(), "!") == p.end()) vsetko = false;
        continue;
      }
      const bussim::Device d = sim_.DeviceState(addr);
      const std::vector<QByteArray> ziadosti = sim_.Payloads(addr);
      if (d.readPointer != d.writeSlot || std::find(ziadosti.begin(), ziadosti.end(), "P?") == ziadosti.end())
        vsetko = false;
    }
    if (programovanie_ && !programovanie_->VsetkoNaprogramovane(sim_)) vsetko = false;
    if (!vsetko)
      odkedy = -1;
    else if (odkedy < 0)
      odkedy = spolu.elapsed();
    else if (spolu.elapsed() - odkedy >= 2000) {
      std::fprintf(stderr, "campaign: the last start read for %lld s\n", odkedy / 1000);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  dobehNaHranici_ = cakanie.NaHranici();
  return false;
}

std::vector<QByteArray> Kampan::ZaznamyModulu() const {
  std::vector<QByteArray> out;
  if (programovanie_)
    for (const Vydana& u : vydane_)
      if (u.address == programovanie_->Modul()) out.push_back(u.key);
  return out;
}

bool Kampan::Necinna() {
  // The operator finishes the round under way, then says so.
  QFile f(stop_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.close();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60000) {
    if (QFile::exists(stop_ + ".idle")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int Kampan::Vyhodnot() {
  log_.close();
  // Nothing but the program's own files stays in the folder (looked at
  // first: the checks below open the database themselves).
  const QStringList zvysky = QDir(home_).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& f : zvysky)
    if (f != nazov_ + ".ini" && f != nazov_ + ".mdb") Chyba("left in the program folder: " + f);

  const QString mdb = home_ + '/' + nazov_ + ".mdb";
  // The indexes of text columns are in the database's own sort order; the
  // integrity check compares with it.
  jet::SortOrder poradie = jet::SortOrder::General;
  {
    jet::Error e;
    auto jdb = jet::Database::OpenDatabase(mdb, true, &e);
    if (!jdb)
      Chyba("the database does not open: " + e.description);
    else
      poradie = jet::SortOrderOfLocale(jdb->Locale());
  }
  const int poradieCislo = int(poradie);
  std::map<QByteArray, std::vector<std::pair<int, int>>> ulozene;  // key -> (address, code) per row
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(mdb).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    Chyba("cannot open " + mdb + ": " + QString::fromUtf8(sqlite3_errmsg(db)));
  } else {
    jet::internal::RegisterFunctions(db, &poradieCislo);
    sqlite3_stmt* st = nullptr;
    QStringList integrita;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        integrita << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (integrita != QStringList{"ok"})
      Chyba("integrity check: " + (integrita.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : integrita.join("; ")));
    if (sqlite3_prepare_v2(db, "SELECT sietova_adresa, identifikator_kluca, smer_vstupu_kod FROM udalosti_s_klucami",
                           -1, &st, nullptr) != SQLITE_OK) {
      Chyba(QString("cannot read the events: ") + sqlite3_errmsg(db));
    } else {
      while (sqlite3_step(st) == SQLITE_ROW)
        ulozene[QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toLower()].push_back(
            {sqlite3_column_int(st, 0), sqlite3_column_int(st, 2)});
    }
    sqlite3_finalize(st);
  }
  // The intercom's events and the calls, each with its own line.
  const QString ini = home_ + '/' + nazov_ + ".ini";
  const platform::ProfileText text = platform::ReadProfile(ini);
  const kampan::Ucastnici::Pocty ucastnici = ucastnici_.Skontroluj(db, text.lines, &chyb_);
  sqlite3_close(db);

  int stored = 0, lost = 0, duplicated = 0;
  for (const Vydana& u : vydane_) {
    int n = 0;
    if (const auto it = ulozene.find(u.key.toLower()); it != ulozene.end())
      for (const auto& [addr, code] : it->second) n += addr == u.address && code == u.code;
    stored += n;
    if (n == 0) {
      ++lost;
      std::fprintf(stderr, "lost: device %d key %s code %d\n", u.address, u.key.constData(), u.code);
    } else if (n > 1) {
      ++duplicated;
      std::fprintf(stderr, "duplicated %dx: device %d key %s code %d\n", n, u.address, u.key.constData(), u.code);
    }
  }

  // The INI file: every line a section, a key with its value, a comment or empty.
  if (text.lines.isEmpty()) Chyba("the INI file is missing or empty");
  for (const QString& l : text.lines) {
    const QString t = l.trimmed();
    const bool sekcia = t.startsWith('[') && t.endsWith(']');
    if (!t.isEmpty() && !t.startsWith(';') && !sekcia && !t.contains('=')) Chyba("INI line unreadable: " + l);
  }
  if (platform::ProfileValue(text.lines, "MAIN", "PORT", {}, 0) != port_) Chyba("the INI file lost its PORT line");

  if (programovanie_)
    programovanie_->Skontroluj(mdb, sim_, ZaznamyModulu(), true,
                               [this](const QString& t) { Chyba("at the end: " + t); });

  if (ucastnici_.Pocet() > 0)
    std::printf("campaign: bus%s: %zu issued, %d stored, %d lost, %d duplicated\n", v_.tunnel ? " (tunnel)" : "",
                vydane_.size(), stored, lost, duplicated);
  stored += ucastnici.stored;
  lost += ucastnici.lost;
  duplicated += ucastnici.duplicated;
  std::printf("campaign: %d kills, %zu issued, %d stored, %d lost, %d duplicated\n", zabiti_,
              vydane_.size() + size_t(ucastnici.issued), stored, lost, duplicated);
  if (programovanie_) std::printf("%s\n", qPrintable(programovanie_->Riadok()));
  if (poruchy_) std::printf("%s\n", qPrintable(poruchy_->Riadok()));
  if (v_.odmietnuteFlushe > 0)
    std::printf("refused flushes: %d episodes, %.1f s in all\n", odmietani_, odmietaneMs_ / 1000.0);
  std::fprintf(stderr,
               "campaign: seed %u, %d kills aimed at the start-up compaction, %d of them with its copy "
               "still in the folder\n",
               v_.seed, miereneNaKompaktnenie_, pocasKompaktnenia_);
  if (ucastnici_.Pocet() > 0) {
    std::fprintf(stderr,
                 "campaign: seed %u, %d kills aimed at the peers' paths, %d kills between a peer's row and its "
                 "answer or hang-up (intercom %d, modem %d)",
                 v_.seed, miereneNaUcastnikov_, zasahy_, zasahyPeera_[0], zasahyPeera_[1]);
    if (v_.powerCut) std::fprintf(stderr, ", %d of their rows kept by the power cut", udrzane_);
    std::fputc('\n', stderr);
  }
  return lost == 0 && duplicated == 0 && chyb_ == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::optional<Volby> volby = CitajVolby(app.arguments().mid(1));
  if (!volby) {
    Usage();
    return 2;
  }
  if (volby->program.isEmpty())  // the program built beside this tool
    volby->program = QDir(app.applicationDirPath()).absoluteFilePath("../../kalvort");
  volby->program = QFileInfo(volby->program).absoluteFilePath();
  volby->obsluha = QDir(app.applicationDirPath()).absoluteFilePath("kalvort-obsluha");
  if ((volby->programovanie || volby->porucha) && !QFileInfo(volby->obsluha).isExecutable()) {
    std::fprintf(stderr, "campaign: no program with its operator at %s\n", qPrintable(volby->obsluha));
    return 2;
  }
  if (!QFileInfo(volby->program).isExecutable()) {
    std::fprintf(stderr, "campaign: no program at %s (--program)\n", qPrintable(volby->program));
    return 2;
  }

  std::optional<QTemporaryDir> docasny;
  QString root = volby->dir;
  if (root.isEmpty()) {
    docasny.emplace(QDir::tempPath() + "/kalvort-campaign-XXXXXX");
    if (!docasny->isValid()) {
      std::fprintf(stderr, "campaign: cannot create a folder\n");
      return 2;
    }
    root = docasny->path();
  } else if (QDir(root).exists() && !QDir(root).isEmpty()) {
    std::fprintf(stderr, "campaign: %s is not empty\n", qPrintable(root));
    return 2;
  }
  root = QDir(root).absolutePath();

  int vysledok = 1;
  {
    Kampan k(*volby, root);
    if (k.Priprav()) k.Spusti();
    vysledok = k.Vyhodnot();
  }
  if (docasny && (vysledok != 0 || volby->keep)) {
    docasny->setAutoRemove(false);
    std::fprintf(stderr, "campaign: the folder is kept: %s\n", qPrintable(root));
  }
  return vysledok;
}
