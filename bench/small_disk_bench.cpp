// What an explicit transaction costs on a year's log with the small-disk
// rule on and off: a key saved from the key properties window (its row, its
// group) and a type-0 intercom event stored (its row in its own transaction,
// through the intercom simulator and the link's tick), each timed alone.
// Between two of them the polling stores single rows into the log as it
// does (commits not flushed one by one, one flush for the burst), so that
// the write-ahead log holds what a running program's does.
//
// The year's log of the viewer's benchmark (4 million events of 10 000 keys
// at 254 locks over 2026, 1 million journal lines), built once in
// KALVORT_BENCH_DIR as viewer_year_254.mdb (RokPrehliadaca.h), is copied into
// KALVORT_BENCH_SMALL_DIR, a folder on a file system of its own; a ballast
// file there leaves each room measured: three times the file, 1.5 times the
// file and 64 MiB, and half the file and 64 MiB. Whether the rule chose the
// rollback journal at that room is printed beside the times.

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "RokPrehliadaca.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/KeyCrc.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "ddssim/DdsSimulator.h"
#include "intercom/IntercomServices.h"
#include "intercom/ModuleDDS.h"
#include "keys/UlozenieKluca.h"
#include "link/claComm.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr int kZahriatie = 5;      // untimed rounds first (the copy's pages read in)
constexpr int kKolo = 40;          // timed transactions of each kind per room
constexpr int kRiadkovMedzi = 20;  // the polling's rows before each of them

using namespace rok_prehliadaca;

qint64 Volne(const QString& priecinok) {
  struct statvfs s {};
  return ::statvfs(QFile::encodeName(priecinok).constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize) : -1;
}

// The ballast that leaves `miesto` bytes free (none when there is less).
bool NechajMiesto(const QString& priecinok, qint64 miesto) {
  const QString balast = priecinok + QStringLiteral("/balast");
  QFile::remove(balast);
  const qint64 navyse = Volne(priecinok) - miesto;
  if (navyse <= 0) return true;
  const int fd = ::open(QFile::encodeName(balast).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool ok = ::posix_fallocate(fd, 0, navyse) == 0;
  ::fsync(fd);
  ::close(fd);
  return ok;
}

// The journal the rule chooses now for an outermost transaction: byte 18 of
// the file is 1 with a rollback journal, 2 with the write-ahead log.
const char* ZurnalTransakcie(const QString& cesta) {
  jet::Database& db = *gGlobalnaDatabaza;
  if (!db.BeginTrans()) return "?";
  QFile f(cesta);
  const int format = f.open(QIODevice::ReadOnly) ? f.read(20).at(18) : 0;
  db.Rollback();
  return format == 1 ? "rollback" : format == 2 ? "log" : "?";
}

// The polling's rows of one burst.
bool RiadkyVypytovania(int& n) {
  jet::Database& db = *gGlobalnaDatabaza;
  db.SetDurableCommits(false);
  bool ok = true;
  for (int i = 0; i < kRiadkovMedzi && ok; ++i, ++n)
    ok = db.Execute(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                                   "smer_vstupu_kod) VALUES (?, ?, ?, 2)"),
                    {1 + n % kZariadeni, kKoniec.addSecs(1 + n), Kluc(n % kKlucov)});
  db.SetDurableCommits(true);
  return ok && db.SyncLog();
}

// Key k of the saved ones: 14 digits and the right check byte.
QString KlucSKontrolou(int k) {
  const QString zaklad = QStringLiteral("5a%1").arg(k, 12, 16, QLatin1Char('0'));
  return zaklad + QStringLiteral("%1").arg(Crc8(QByteArray::fromHex(zaklad.toLatin1())), 2, 16, QLatin1Char('0'));
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double Priemer(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / double(v.size());
}

struct Vysledok {
  std::vector<double> kluc, interkom;
};

// Key saves and intercom events on the open database, the first kZahriatie
// of each untimed.
bool Meraj(ddssim::DdsSimulator& sim, Vysledok& v, int& riadkov) {
  jet::Database& db = *gGlobalnaDatabaza;
  const quint64 zapisyZaciatok = db.TableWrites(QStringLiteral("udalosti_s_klucami"));
  quint64 zapisy = zapisyZaciatok;
  for (int i = 0; i < kZahriatie + kKolo; ++i) {
    const bool merat = i >= kZahriatie;
    if (!RiadkyVypytovania(riadkov)) return Zlyhalo("polling rows");
    UdajeKluca u;
    u.novy = false;
    u.identifikator = KlucSKontrolou(i);
    u.meno = QStringLiteral("Majiteľ %1").arg(i);
    u.poschodie = QStringLiteral("2");
    u.cisloBytu = QStringLiteral("14");
    u.poznamka = QStringLiteral("uložené %1").arg(riadkov);
    u.skupiny = {QStringLiteral("Byt")};
    QElapsedTimer t;
    t.start();
    if (!UlozKluc(u, {})) return Zlyhalo("key save");
    if (merat) v.kluc.push_back(t.nsecsElapsed() / 1e6);

    if (!RiadkyVypytovania(riadkov)) return Zlyhalo("polling rows");
    zapisy = db.TableWrites(QStringLiteral("udalosti_s_klucami"));
    ddssim::Event e;
    e.a = 1 + i % 8;
    e.b = 4096 + 4 * (riadkov % 1000);
    e.code = 0x0A;
    sim.SendEvent(e);
    QElapsedTimer koniec;
    koniec.start();
    for (;;) {
      QElapsedTimer tik;
      tik.start();
      ObsluzKomunikaciuDDS();
      const double ms = tik.nsecsElapsed() / 1e6;
      if (db.TableWrites(QStringLiteral("udalosti_s_klucami")) != zapisy) {
        if (merat) v.interkom.push_back(ms);
        break;
      }
      if (koniec.elapsed() > 5000) {
        std::fprintf(stderr, "intercom event not stored\n");
        return false;
      }
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QByteArray env = qgetenv("KALVORT_BENCH_SMALL_DIR");
  if (env.isEmpty()) {
    std::fprintf(stderr,
                 "KALVORT_BENCH_SMALL_DIR: a folder on a file system of its own, with room for four times "
                 "the year's log\n");
    return 2;
  }
  const QString maly = QString::fromLocal8Bit(env);
  testing_support::ScriptedDialogs boxes;
  testing_support::TempProgramFolder folder;
  gAdresarAplikacie = folder.path() + '/';
  gIniSubor.setFileName(folder.file(QStringLiteral("kalvort.ini")));

  // The year, read only; the copy is written.
  const QString rok = Cesta(kUdalosti);
  if (!PripravDatabazu(rok)) return 1;
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  const QString cesta = maly + QStringLiteral("/rok.mdb");
  QFile::remove(maly + QStringLiteral("/balast"));
  QFile::remove(cesta);
  if (!QFile::copy(rok, cesta)) {
    std::fprintf(stderr, "cannot copy %s\n", qPrintable(rok));
    return 1;
  }
  const qint64 subor = QFileInfo(cesta).size();

  ddssim::DdsSimulator sim;
  sim.SetType(0);
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("TYP_DDS"), QStringLiteral("0"));
  gDDSPort = std::make_unique<claComm>();
  gDDSPort->setPortName(sim.StartPty());
  if (!gDDSPort->OpenPort()) return Zlyhalo("intercom port");

  int riadkov = 0;
  const struct {
    const char* co;
    qint64 miesto;
  } urovne[] = {{"three times the file", 3 * subor},
                {"1.5 times the file and 64 MiB", subor + subor / 2 + 64 * kMiB},
                {"half the file and 64 MiB", subor / 2 + 64 * kMiB}};
  for (const auto& u : urovne) {
    if (!NechajMiesto(maly, u.miesto)) return Zlyhalo("ballast");
    boxes.clear();
    boxes.answer(platform::MsgResult::Yes);
    if (!OtvorGlobalnuDatabazu(cesta, nullptr)) return 1;
    boxes.clear();
    jet::Database& db = *gGlobalnaDatabaza;
    // What the key and the intercom event need, once.
    db.Execute(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Byt')"));
    db.Execute(QStringLiteral("DELETE FROM dds_kody_na_zaznamenanie"));
    db.Execute(QStringLiteral("INSERT INTO dds_kody_na_zaznamenanie (kod_dds) VALUES (10)"));
    for (int k = 0; k < kZahriatie + kKolo; ++k)
      db.Execute(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                                "flag_navsteva) VALUES (?, ?, 0, False)"),
                 {KlucSKontrolou(k), QStringLiteral("Majiteľ %1").arg(k)});
    const qint64 volne = Volne(maly);
    const char* zurnal = ZurnalTransakcie(cesta);
    Vysledok v;
    if (!Meraj(sim, v, riadkov)) return 1;
    std::printf(
        "small disk: %lld MB file, %lld MB free (%s), %s: key save %.2f ms (mean %.2f), intercom event "
        "%.2f ms (mean %.2f)\n",
        subor / 1000000, volne / 1000000, u.co, zurnal, Median(v.kluc), Priemer(v.kluc), Median(v.interkom),
        Priemer(v.interkom));
    std::fflush(stdout);
    db.Close();
    gGlobalnaDatabaza.reset();
  }
  gDDSPort.reset();
  sim.Stop();
  QFile::remove(maly + QStringLiteral("/balast"));
  QFile::remove(cesta);
  return 0;
}
