// kalvort-longrun: a day of traffic in half an hour. The program's own
// start-up and main loop run in this process with a fast clock installed
// (every rule reads the time through platform::Clock), while the bus, intercom
// and modem simulators feed it key events, intercom events and calls. Every
// simulated hour it samples the process's memory, its open file handles and
// the database's size per stored event, and at the end it compares the first
// hour with the last.
//
//   kalvort-longrun [--hours H] [--factor F] [--start "yyyy-MM-dd HH:mm"]
//                   [--bus-rate N] [--dds-rate N] [--gsm-rate N] [--seed S]
//                   [--rss-tolerance PERCENT] [--fd-tolerance N]
//                   [--db-tolerance PERCENT] [--dir FOLDER]
//
// It prints one row per simulated hour and ends with
//
//   longrun: <hours> h, RSS <first> -> <last> kB (SQLite <first> -> <last> kB, the rest <change> %),
//            file handles <first> -> <last>, database <first> -> <last> bytes per event (<change> %): flat | GROWTH
//
// The exit status is 0 only when all three are flat within their tolerance
// and every issued event was stored once.

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "ddssim/DdsSimulator.h"
#include "devices/ui/PrepojeneOknaZariadeni.h"
#include "gsmsim/GsmSimulator.h"
#include "intercom/IntercomServices.h"
#include "intercom/OtvaranieCezGSM.h"
#include "intercom/ui/IntercomWindows.h"
#include "link/KomunikacnyPort.h"
#include "link/claComm.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"
#include "shell/Start.h"
#include "shell/frmMain.h"

namespace {

struct Volby {
  int hours = 24;
  double factor = 40;    // simulated seconds per real second
  QDateTime start;       // simulated start; invalid: today 12:00, so that midnight falls inside
  double busRate = 240;  // key events per simulated hour, over the three devices
  double ddsRate = 60;   // intercom events per simulated hour
  double gsmRate = 20;   // calls per simulated hour
  quint32 seed = 1;
  double rssTolerance = 5;  // percent
  int fdTolerance = 0;
  double dbTolerance = 15;  // percent
  QString dir;
};

void Usage() {
  std::fprintf(stderr,
               "usage: kalvort-longrun [--hours H] [--factor F] [--start \"yyyy-MM-dd HH:mm\"]\n"
               "                       [--bus-rate N] [--dds-rate N] [--gsm-rate N] [--seed S]\n"
               "                       [--rss-tolerance PERCENT] [--fd-tolerance N] [--db-tolerance PERCENT]\n"
               "                       [--dir FOLDER]\n"
               "  rates: per simulated hour\n");
}

std::optional<Volby> CitajVolby(const QStringList& args) {
  Volby v;
  for (int i = 0; i < args.size(); ++i) {
    const QString a = args[i];
    if (i + 1 >= args.size()) return std::nullopt;
    const QString n = args[++i];
    bool ok = true;
    if (a == "--hours")
      v.hours = n.toInt(&ok);
    else if (a == "--factor")
      v.factor = n.toDouble(&ok);
    else if (a == "--start") {
      v.start = QDateTime::fromString(n, QStringLiteral("yyyy-MM-dd HH:mm"));
      ok = v.start.isValid();
    } else if (a == "--bus-rate")
      v.busRate = n.toDouble(&ok);
    else if (a == "--dds-rate")
      v.ddsRate = n.toDouble(&ok);
    else if (a == "--gsm-rate")
      v.gsmRate = n.toDouble(&ok);
    else if (a == "--seed")
      v.seed = n.toUInt(&ok);
    else if (a == "--rss-tolerance")
      v.rssTolerance = n.toDouble(&ok);
    else if (a == "--fd-tolerance")
      v.fdTolerance = n.toInt(&ok);
    else if (a == "--db-tolerance")
      v.dbTolerance = n.toDouble(&ok);
    else if (a == "--dir")
      v.dir = n;
    else
      return std::nullopt;
    if (!ok) return std::nullopt;
  }
  if (v.hours < 3 || v.factor < 1 || v.busRate < 0 || v.ddsRate < 0 || v.gsmRate < 0 || v.rssTolerance < 0 ||
      v.fdTolerance < 0 || v.dbTolerance < 0)
    return std::nullopt;
  if (!v.start.isValid()) v.start = QDateTime(QDate::currentDate(), QTime(12, 0));
  return v;
}

// Simulated time runs `factor` times faster than the real one, the wall
// clock and the monotonic clock alike: an hour of either is an hour to the
// rules (the hourly synchronisation counts on the monotonic clock).
class RychleHodiny final : public platform::Clock {
 public:
  RychleHodiny(const QDateTime& start, double factor) : start_(start), factor_(factor) { real_.start(); }
  QDateTime now() const override { return start_.addMSecs(elapsedMs()); }
  qint64 elapsedMs() const override { return static_cast<qint64>(real_.nsecsElapsed() * factor_ / 1e6); }

 private:
  QDateTime start_;
  double factor_;
  QElapsedTimer real_;
};

// Boxes get their default answer; each one is counted and named, since a
// box in unattended running is a finding of its own.
class Boxy final : public platform::DialogService {
 public:
  platform::MsgResult messageBox(const platform::MessageBoxRequest& r) override {
    ++pocet;
    std::fprintf(stderr, "longrun: box at %s: %s\n", qPrintable(platform::Now().toString(Qt::ISODate)),
                 qPrintable(QString(r.text).replace(QLatin1String("\r\n"), QLatin1String(" / "))));
    switch (r.buttons) {
      case platform::MsgButtons::OKCancel:
        return r.defaultButton == 0 ? platform::MsgResult::OK : platform::MsgResult::Cancel;
      case platform::MsgButtons::YesNo:
      case platform::MsgButtons::YesNoCancel:
        return r.defaultButton == 0 ? platform::MsgResult::Yes : platform::MsgResult::No;
      case platform::MsgButtons::AbortRetryIgnore:
        return platform::MsgResult::Abort;
      case platform::MsgButtons::RetryCancel:
        return platform::MsgResult::Cancel;
      default:
        return platform::MsgResult::OK;
    }
  }
  std::optional<QString> inputBox(const platform::InputBoxRequest& r) override {
    ++pocet;
    std::fprintf(stderr, "longrun: input box: %s\n", qPrintable(r.prompt));
    return std::nullopt;
  }
  QString fileDialog(const platform::FileDialogRequest& r) override {
    ++pocet;
    std::fprintf(stderr, "longrun: file dialog: %s\n", qPrintable(r.title));
    return {};
  }
  int pocet = 0;
};

// Resident memory of this process in kB (VmRSS of /proc/self/status).
qint64 RssKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& riadok : f.readAll().split('\n'))
    if (riadok.startsWith("VmRSS:")) return riadok.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// Open file handles of this process (the listing's own handle not counted).
int Handles() {
  return static_cast<int>(
             QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()) -
         1;
}

constexpr int kDobehMs = 10000;                // real time the program gets after the last hour
constexpr int kDvere = 1;                      // the lock the modem's callers open
constexpr std::array kZariadenia = {1, 2, 3};  // lock, lock, attendance module
const std::array<QByteArray, 4> kCisla = {"421901000001", "421901000002", "421901000003", "421901000004"};

struct Vzorka {
  int hodina;
  QDateTime cas;
  qint64 rss;
  qint64 sqlite;  // kB of it held by SQLite: its page cache and statements
  int handles;
  qint64 udalosti;  // stored key events
  qint64 bajty;     // the database's pages in use (its size without the log)
  qint64 subory;    // the database's files on the disk (the log included)
  int synchronizacie;
  int bus, dds, gsm;  // issued during the hour
};

class DlhyBeh : public QObject {
 public:
  DlhyBeh(const Volby& v, const QString& root) : v_(v), rng_(v.seed), root_(root) {}
  bool Priprav();
  bool Spusti();
  int Koniec();

 private:
  void Chyba(const QString& text) {
    std::fprintf(stderr, "longrun: %s\n", qPrintable(text));
    ++chyb_;
  }
  void Prevadzka();
  void Vzorkuj(int hodina);
  void CitajDatabazu(Vzorka* s) const;
  double NaUdalost(size_t i) const;

  Volby v_;
  std::mt19937 rng_;
  QString root_, home_, mdb_;
  bussim::BusSimulator bus_;
  ddssim::DdsSimulator dds_;
  gsmsim::GsmSimulator gsm_;
  std::unique_ptr<RychleHodiny> hodiny_;
  Boxy boxy_;
  QTimer casovac_;
  QFile vydane_;
  double dalsiBus_ = 0, dalsiDds_ = 0, dalsiGsm_ = 0;  // simulated ms since the start
  int bus_h_ = 0, dds_h_ = 0, gsm_h_ = 0;
  qint64 busSpolu_ = 0, ddsSpolu_ = 0, gsmSpolu_ = 0;
  int poradieDds_ = 0;
  int nezlozene_ = 0;  // calls still ringing when the next one came
  int hodina_ = 0;
  // The bus frames heard in the first 30 s after midnight, when the polling
  // rests: the log's length when they began, then their count.
  std::optional<size_t> polnocOd_;
  std::vector<int> polnocneRamce_;
  std::vector<Vzorka> vzorky_;
  int chyb_ = 0;
};

bool DlhyBeh::Priprav() {
  home_ = root_ + "/home";
  if (!QDir().mkpath(home_)) {
    Chyba("cannot create " + home_);
    return false;
  }
  platform::SetProgramFolder(home_);
  platform::SetExecutableName(QStringLiteral("kalvort"));
  gAdresarAplikacie = home_ + '/';
  mdb_ = home_ + "/kalvort.mdb";
  if (!VytvorGlobalnuDatabazu(mdb_)) {
    Chyba("cannot create the database " + mdb_);
    return false;
  }
  {
    jet::Error e;
    auto db = jet::Database::OpenDatabase(mdb_, true, &e);
    if (!db) {
      Chyba("cannot open the database: " + e.description);
      return false;
    }
    bool ok = true;
    for (int addr : kZariadenia)
      ok = ok && db->Execute(
                     "INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, nevypytovat, komm_ok) "
                     "VALUES (?, ?, False, True)",
                     {addr, addr == 3 ? 3 : 1});
    for (const QByteArray& c : kCisla)
      ok =
          ok && db->Execute("INSERT INTO gsm_otvaranie_dveri (telefonne_cislo, sietova_adresa, popis) VALUES (?, ?, ?)",
                            {QString::fromLatin1(c), kDvere, QStringLiteral("Volajúci ") + c.right(1)});
    // The intercom's call event (code 0x0A) is recorded.
    ok = ok && db->Execute("INSERT INTO dds_kody_na_zaznamenanie (kod_dds) VALUES (10)");
    if (!ok) {
      Chyba("cannot prepare the database: " + db->lastError().description);
      return false;
    }
    db->Close();
  }
  for (int addr : kZariadenia) bus_.AddDevice(addr, addr == 3 ? 3 : 1);
  const QString busLinka = bus_.StartPty(root_ + "/bus");
  const QString ddsLinka = dds_.StartPty(root_ + "/dds");
  const QString gsmLinka = gsm_.StartPty(root_ + "/gsm");
  if (busLinka.isEmpty() || ddsLinka.isEmpty() || gsmLinka.isEmpty()) {
    Chyba("cannot open a pseudo-terminal");
    return false;
  }
  dds_.SetType(0);
  QFile ini(home_ + "/kalvort.ini");
  const QByteArray text = "[MAIN]\r\nPORT=" + QFile::encodeName(root_ + "/bus") +
                          "\r\nPOVOLIT_DDS=TRUE\r\nTYP_DDS=0\r\nDDS_PORT=" + QFile::encodeName(root_ + "/dds") +
                          "\r\nPOVOLIT_GSM=TRUE\r\nGSM_PORT=" + QFile::encodeName(root_ + "/gsm") + "\r\n";
  if (!ini.open(QIODevice::WriteOnly) || ini.write(text) != text.size()) {
    Chyba("cannot write " + ini.fileName());
    return false;
  }
  ini.close();
  vydane_.setFileName(root_ + "/issued.log");
  if (!vydane_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    Chyba("cannot write " + vydane_.fileName());
    return false;
  }
  return true;
}

bool DlhyBeh::Spusti() {
  hodiny_ = std::make_unique<RychleHodiny>(v_.start, v_.factor);
  platform::SetClock(hodiny_.get());
  platform::SetDialogService(&boxy_);
  NastavPrepojeneOknaZariadeni({{}, {}, &UkazZoznamTelefonov});
  PripojOknaDDS();
  StartAplikacie();
  if (!gKomunikacnyPort || !gDDSPort || !gGSMPort) {
    Chyba("a port did not open");
    return false;
  }
  std::printf("longrun: %d simulated hours from %s, clock %gx, per hour %g bus events, %g intercom events, %g calls\n",
              v_.hours, qPrintable(v_.start.toString(QStringLiteral("yyyy-MM-dd HH:mm"))), v_.factor, v_.busRate,
              v_.ddsRate, v_.gsmRate);
  std::printf("%4s %-16s %9s %9s %7s %8s %10s %9s %10s %5s %5s %5s %5s\n", "hour", "simulated", "RSS kB", "SQLite kB",
              "handles", "events", "db bytes", "B/event", "files", "sync", "bus", "dds", "gsm");
  std::fflush(stdout);
  casovac_.setInterval(20);
  connect(&casovac_, &QTimer::timeout, this, &DlhyBeh::Prevadzka);
  casovac_.start();
  return true;
}

void DlhyBeh::Prevadzka() {
  const QDateTime teraz = platform::Now();
  const double ms = v_.start.msecsTo(teraz);
  // The modem follows the port's DTR line (a pseudo-terminal has none).
  if (gGSMPort) gsm_.SetDtr(gGSMPort->DtrControl() != 0);
  if (v_.busRate > 0)
    for (; dalsiBus_ <= ms; dalsiBus_ += 3600000.0 / v_.busRate) {
      const int addr = kZariadenia[std::uniform_int_distribution<size_t>(0, kZariadenia.size() - 1)(rng_)];
      const char znak = std::uniform_int_distribution<int>(0, 1)(rng_) ? '2' : '1';
      const QByteArray key = bus_.AddRandomKeyEvent(addr, teraz, znak);
      vydane_.write(QByteArray::number(addr) + ' ' + key.toLower() + '\n');
      ++bus_h_;
      ++busSpolu_;
    }
  if (v_.ddsRate > 0)
    for (; dalsiDds_ <= ms; dalsiDds_ += 3600000.0 / v_.ddsRate) {
      // Door stations 1-8 calling handsets: no two frames in a row alike.
      const int n = poradieDds_++;
      dds_.SendEvent({1 + n % 8, 4096 + 4 * (n / 8 % 100), 0x0A, 0, {}});
      ++dds_h_;
      ++ddsSpolu_;
    }
  if (v_.gsmRate > 0)
    for (; dalsiGsm_ <= ms; dalsiGsm_ += 3600000.0 / v_.gsmRate) {
      // A call rings every 5 simulated seconds until the program hangs up;
      // one still ringing when the next comes was never answered.
      if (gsm_.Calling()) ++nezlozene_;
      gsm_.Call(kCisla[gsmSpolu_ % kCisla.size()], std::max(20, static_cast<int>(5000 / v_.factor)));
      ++gsm_h_;
      ++gsmSpolu_;
    }
  const int hodina = static_cast<int>(ms / 3600000.0);
  if (hodina > hodina_) {
    hodina_ = hodina;
    Vzorkuj(hodina);
    if (hodina >= v_.hours) {
      // No more traffic; the program gets a few real seconds to store what
      // the simulators still hold before the count.
      casovac_.stop();
      QTimer::singleShot(kDobehMs, [] { QCoreApplication::exit(0); });
      return;
    }
  }
  const int denMs = teraz.time().msecsSinceStartOfDay();
  if (denMs < 30000 && !polnocOd_) {
    polnocOd_ = bus_.Frames().size();
  } else if (denMs >= 30000 && polnocOd_) {
    polnocneRamce_.push_back(static_cast<int>(bus_.Frames().size() - *polnocOd_));
    std::printf("longrun: %s: %d bus frames in the first 30 s of the day\n",
                qPrintable(teraz.date().toString(Qt::ISODate)), polnocneRamce_.back());
    polnocOd_.reset();
  }
}

// The stored events and the pages in use, through the program's own
// connection (it holds the database alone): the log's file grows and shrinks
// with the checkpoints, the pages in use are what the events take.
void DlhyBeh::CitajDatabazu(Vzorka* s) const {
  if (!gGlobalnaDatabaza) return;
  const auto cislo = [](const QString& sql) {
    qint64 n = -1;
    if (!gGlobalnaDatabaza->ReadRows(sql, {}, [&n](const jet::RowView& r) {
          n = r.Int(0);
          return false;
        }))
      std::fprintf(stderr, "longrun: %s: %s\n", qPrintable(sql),
                   qPrintable(gGlobalnaDatabaza->lastError().description));
    return n;
  };
  s->udalosti = cislo(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami"));
  s->bajty = (cislo(QStringLiteral("SELECT page_count FROM pragma_page_count()")) -
              cislo(QStringLiteral("SELECT freelist_count FROM pragma_freelist_count()"))) *
             cislo(QStringLiteral("SELECT page_size FROM pragma_page_size()"));
}

void DlhyBeh::Vzorkuj(int hodina) {
  Vzorka s{hodina, platform::Now(), RssKb(), sqlite3_memory_used() / 1024, Handles(), 0, 0, 0, 0,
           bus_h_, dds_h_,          gsm_h_};
  CitajDatabazu(&s);
  for (const QString& f : QDir(home_).entryList({QStringLiteral("kalvort.mdb*")}, QDir::Files))
    s.subory += QFileInfo(home_ + '/' + f).size();
  // The hourly synchronisation: the time commands the bus heard; and the
  // midnight rule: no polling in the first 30 s of a day.
  for (const bussim::ReceivedFrame& f : bus_.Frames())
    if (f.framed && f.checksumOk && f.payload.size() == 7 && f.payload.startsWith('T')) ++s.synchronizacie;
  // The simulators' logs would grow with the run; they start afresh.
  bus_.ClearLog();
  dds_.ClearLog();
  gsm_.ClearLog();
  vydane_.flush();
  bus_h_ = dds_h_ = gsm_h_ = 0;
  vzorky_.push_back(s);
  std::printf("%4d %-16s %9lld %9lld %7d %8lld %10lld %9.0f %10lld %5d %5d %5d %5d\n", s.hodina,
              qPrintable(s.cas.toString(QStringLiteral("yyyy-MM-dd HH:mm"))), s.rss, s.sqlite, s.handles, s.udalosti,
              s.bajty, NaUdalost(vzorky_.size() - 1), s.subory, s.synchronizacie, s.bus, s.dds, s.gsm);
  std::fflush(stdout);
}

// Database growth per event stored during the hour that ended with sample i.
double DlhyBeh::NaUdalost(size_t i) const {
  if (i == 0) return 0;
  const qint64 udalosti = vzorky_[i].udalosti - vzorky_[i - 1].udalosti;
  return udalosti > 0 ? static_cast<double>(vzorky_[i].bajty - vzorky_[i - 1].bajty) / udalosti : 0;
}

int DlhyBeh::Koniec() {
  if (HlavneOkno()) HlavneOkno()->ZastavCasovace();
  if (vzorky_.size() < 3) {
    Chyba("the run ended before its third hour");
    return 1;
  }
  // First hour against last. Memory and handles as sampled at the end of
  // either; memory without what SQLite holds, whose page cache fills with
  // the growing database up to its set size (16 MB) and is shown apart. The
  // database grows by whole pages, so its growth per event is taken over the
  // first three hours and the last three.
  const Vzorka& a = vzorky_.front();
  const Vzorka& b = vzorky_.back();
  const double rssZmena = 100.0 * ((b.rss - b.sqlite) - (a.rss - a.sqlite)) / (a.rss - a.sqlite);
  const size_t okno = std::min<size_t>(3, (vzorky_.size() - 1) / 2);
  const auto naUdalost = [this](size_t od, size_t po) {
    const qint64 udalosti = vzorky_[po].udalosti - vzorky_[od].udalosti;
    return udalosti > 0 ? static_cast<double>(vzorky_[po].bajty - vzorky_[od].bajty) / udalosti : 0.0;
  };
  const double dbA = naUdalost(0, okno), dbB = naUdalost(vzorky_.size() - 1 - okno, vzorky_.size() - 1);
  const double dbZmena = dbA > 0 ? 100.0 * (dbB - dbA) / dbA : 0;
  const bool plocha =
      rssZmena <= v_.rssTolerance && b.handles - a.handles <= v_.fdTolerance && dbZmena <= v_.dbTolerance;

  // Every issued key event stored once; intercom events and calls counted.
  QSet<QString> ulozene;
  qint64 ddsUlozenych = 0, gsmUlozenych = 0;
  if (auto rs = gGlobalnaDatabaza->OpenRecordset(
          QStringLiteral("SELECT sietova_adresa, identifikator_kluca FROM udalosti_s_klucami"), {},
          jet::RecordsetType::ForwardOnly)) {
    QSet<QString> gsmIds;
    for (const QByteArray& c : kCisla) gsmIds.insert(IdentifikatorGSM(QString::fromLatin1(c)).toLower());
    for (; !rs->Eof(); rs->MoveNext()) {
      const int addr = rs->Fields(0).toInt();
      const QString id = rs->Fields(1).toString().toLower();
      if (addr == 255)
        ++ddsUlozenych;
      else if (addr == kDvere && gsmIds.contains(id))
        ++gsmUlozenych;
      else if (ulozene.contains(QString::number(addr) + ' ' + id))
        Chyba("stored twice: " + QString::number(addr) + ' ' + id);
      else
        ulozene.insert(QString::number(addr) + ' ' + id);
    }
  }
  vydane_.close();
  qint64 stratene = 0;
  if (vydane_.open(QIODevice::ReadOnly))
    for (const QByteArray& r : vydane_.readAll().split('\n'))
      if (!r.isEmpty() && !ulozene.contains(QString::fromLatin1(r))) ++stratene;
  std::printf(
      "longrun: issued %lld bus events (%lld not stored), %lld intercom events (%lld stored), %lld calls "
      "(%lld stored, %d not answered), %d boxes\n",
      busSpolu_, stratene, ddsSpolu_, ddsUlozenych, gsmSpolu_, gsmUlozenych, nezlozene_ + (gsm_.Calling() ? 1 : 0),
      boxy_.pocet);
  std::printf(
      "longrun: %d h, RSS %lld -> %lld kB (SQLite %lld -> %lld kB, the rest %+.1f %%), file handles %d -> %d, "
      "database %.0f -> %.0f bytes per event (%+.1f %%): %s\n",
      b.hodina, a.rss, b.rss, a.sqlite, b.sqlite, rssZmena, a.handles, b.handles, dbA, dbB, dbZmena,
      plocha ? "flat" : "GROWTH");
  std::fflush(stdout);
  platform::SetClock(nullptr);
  return plocha && stratene == 0 && chyb_ == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PinLocalTimeZone();
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  const std::optional<Volby> v = CitajVolby(app.arguments().mid(1));
  if (!v) {
    Usage();
    return 2;
  }
  std::unique_ptr<QTemporaryDir> tmp;
  QString root = v->dir;
  if (root.isEmpty()) {
    tmp = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/kalvort-longrun-XXXXXX");
    if (!tmp->isValid()) return 2;
    root = tmp->path();
  } else if (!QDir().mkpath(root)) {
    return 2;
  }
  DlhyBeh beh(*v, QFileInfo(root).absoluteFilePath());
  if (!beh.Priprav() || !beh.Spusti()) return 1;
  app.exec();
  const int r = beh.Koniec();
  // The program's windows and ports end with the process: the run measured
  // the process as it runs, not its shutdown.
  std::fflush(stdout);
  std::_Exit(r);
}
