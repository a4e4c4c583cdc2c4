// A seeded simulation of the polling through random mixes of storage faults.
//
// Each seed draws a schedule over simulated time for a few locks on the bus
// simulator: records added in bursts (across the ring's end, behind empty
// slots below a device's pointer), faults that come and go (the database's
// log refuses its flush; its disk is full; the INI file refuses writes, its
// folder's flush or its reads; the line bends replies at random; another
// writer replaces the file, now and then with a pointer that is not a
// number), single faults at one exact step (the n-th write, flush or read of
// the database or of the INI file from now refused once; one request lost
// on the line, one reply lost, late, garbled or with a wrong checksum), the
// wall clock stepping back or forward, and what the program lives through
// meanwhile (pauses that end, a device's properties window closed on the
// same or a replaced lock, a deletion and a new device at the address,
// another database chosen and back, kills and power cuts). Beside the bus a
// seed may run the intercom module (of a drawn type: its frames with or
// without a time of their own, each sent again until it is answered) and the
// GSM modem (calls of listed and unlisted numbers, each ringing until it is
// hung up) on their simulators: they live through the kills and cuts, and
// each start of the program ticks them as the program does. They repeat
// themselves: a listed number calls again, soon or minutes later (quiets of
// the program's clock, stops with the program down a while), and the module
// sends the payload of an earlier event anew; right after a call or a frame
// ended the disk may fill, a write be refused, the program stop or another
// database be chosen while that event's mark stands, and a flush may take
// longer than the module waits for its answer. Once the faults
// are over and the polling and the peers have settled it checks that every
// record a device holds is stored exactly once, every device was read to its
// end, no setting outside the polling's sections changed, each stall of
// storing was journaled once, with no "resumed" while a fault lasted, and
// every intercom frame to be recorded and every listed caller's call is
// stored exactly once and handed on (no more than once within one run), and
// nothing else of theirs, each sending anew of an event that came before
// once more when a program can tell it from a repeat of the last one; at every power cut, that every frame the module saw
// answered and every call the modem saw hung up before it has its row on the
// disk.
//
// CI runs a fixed set of seeds. A longer run takes its seeds from
// KALVORT_SIMULACIA_SEMIENKA ("1-20000" or "17") and, to share a range among
// processes, KALVORT_SIMULACIA_DIEL ("k/n": the seeds whose remainder by n
// is k); a failing seed prints its schedule.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/CVexIni.h"
#include "ddssim/DdsSimulator.h"
#include "gsmsim/GsmSimulator.h"
#include "intercom/IntercomServices.h"
#include "intercom/ModuleDDS.h"
#include "intercom/OtvaranieCezGSM.h"
#include "link/OznamyLinky.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "devices/ZoznamZariadeni.h"
#include "link/PollingFixture.h"
#include "link/PoruchaUkladania.h"
#include "link/PosliPrikaz.h"
#include "link/StavVypytovania.h"
#include "link/Vypytovanie.h"
#include "platform/ini/Profile.h"
#include "shell/Start.h"
#include "shell/VolbaDatabazy.h"
#include "support/FailingDisk.h"

namespace {

using testing_support::FailingDisk;

constexpr int kSloty = 1800;
// The latest a late reply comes, in milliseconds (the program waits 300).
constexpr int kNajviacMeskania = 600;
// Past a device's own pointer, how far back a start may read it again, with room to spare.
constexpr int kDohanianie = 600;
const QByteArray kKluc = "0123456789ABCDEF";
const QString kNaDisku = QStringLiteral("UKAZOVATELE_NA_DISKU");
const QString kUkazovatele = QStringLiteral("IDENTIFIKATORY_ZAZNAMOV");
const QStringList kSekcieVypytovania{kUkazovatele, QStringLiteral("POSLEDNE_ZAZNAMY"), kNaDisku,
                                     QStringLiteral("DOHANIANIE_ZAZNAMOV"), QStringLiteral("ZABUDNUTE_UKAZOVATELE")};

// The peers beside the bus.
// Intercom codes recorded, and one that is not.
constexpr int kKodyDDS[] = {0x0A, 0x0C, 0x0E, 0x10, 0x30, 0x31, 0x34};
constexpr int kKodNezaznamenany = 0x12;
constexpr int kStavyDDS[] = {0, 4, 8, 255};
// Listed numbers per device address ("+421905" and the address, then five
// digits), each used by one call of a seed; unlisted numbers begin "+421944".
constexpr int kZasobaCisel = 200;
const int kAdresyDveri[] = {3, 5, 9};
// The module sends an event left unanswered this long (real time) again,
// and one refused after the pause; answers within the guard after an
// acknowledgement are those of a copy that went again.
constexpr int kCakanieModuluMs = 1000, kPrestavkaModuluMs = 100, kOchranaModuluMs = 100;
// A call rings again every this many ms of the program's clock (and no
// sooner than kZvonenieRealMs of real time, so that a hang-up on its way is
// seen before the next ring), and always within the program's silence that
// ends a call; the network ends a call no one hung up after kSietUkonciMs.
constexpr qint64 kZvonenieMs = 3000, kZvonenieNajneskorMs = 6000, kZvonenieRealMs = 30;
constexpr qint64 kSietUkonciMs = 150000;
// The next call rings no sooner than this (real time) after the last ring
// or hang-up: a hang-up meant for the last call cannot end it.
constexpr qint64 kMedziHovormiRealMs = 300;
// Observations of the peers this many steps after another database was
// chosen and back may belong to that database.
constexpr int kKrokovPoVolbe = 40;
// The peers repeat themselves: a listed number calls again, the module sends
// an event with the payload of an earlier one. No program can tell such a
// new call from the last one ringing on when its first ring comes within
// the silence that ends a call (of the last ring of the same number's call,
// or of the program's readiness after a start: a call of a stopped run rings
// on into the next), nor a type-0 frame anew from a repeat whose answer was
// lost within the window of repeats (or soon after a start: the module sends
// a frame of a stopped run again at once). Past these, with a second to
// spare, each such sending must be stored on its own.
constexpr qint64 kRozoznatelnyHovorMs = kTichoMedziHovormiMs + 1000;
constexpr qint64 kRozoznatelnyRamecMs = kOknoOpakovaniaMs + 2000;
constexpr qint64 kRamecPoStarteMs = 10000;

QByteArray CisloUvedene(int adresa, int i) {
  return "+421905" + QByteArray::number(adresa) + QByteArray::number(10000 + i % kZasobaCisel);
}

// The faults that come and go.
struct Poruchy {
  bool flushLogu = false;       // the database's log refuses its flush
  bool zapisIni = false;        // the INI file refuses writes (a full disk)
  bool flushPriecinka = false;  // the INI folder's flush after the rename is refused
  bool citanieIni = false;      // the INI file cannot be read
  bool plnyDisk = false;        // the database's disk is full: its writes are refused
  bool ziadna() const { return !flushLogu && !zapisIni && !flushPriecinka && !citanieIni && !plnyDisk; }
  // Since each began, the INI file refused what it was asked: a fault that
  // nothing met (the file's text read before it began) stops nothing.
  bool odmietolZapis = false, odmietolFlush = false, odmietolCitanie = false;
  // A write is refused to every writer of the file, the modem's driver
  // writing the defaults of its own section among them: a refusal another
  // writer met stops nothing the polling is doing. The polling met one when,
  // a write having been refused since the last look, it shows the stall
  // with the file's words (the driver's refusal shows no stall at all).
  bool zapisOdmietnuty = false;
  // The same for the folder's flush after the rename.
  bool flushOdmietnuty = false;
  // The polling met a refused flush of the log (it showed the stall with
  // the disk's words): a flush refused to another writer of the database
  // stops nothing the polling is doing.
  bool odmietolLog = false;
  // The same for a write the full disk refused to the polling.
  bool odmietolDisk = false;
  bool ucinna() const { return !Ucinne().empty(); }
  // The faults that stop something, named.
  std::string Ucinne() const {
    std::string out;
    const auto pridaj = [&out](bool ano, const char* nazov) {
      if (ano) out += out.empty() ? nazov : std::string(", ") + nazov;
    };
    pridaj(flushLogu && odmietolLog, "the log's flush refused");
    pridaj(zapisIni && odmietolZapis, "INI writes refused");
    pridaj(flushPriecinka && odmietolFlush, "the INI folder's flush refused");
    pridaj(citanieIni && odmietolCitanie, "INI reads refused");
    pridaj(plnyDisk && odmietolDisk, "the database's disk full");
    return out;
  }
};

// The settings outside the polling's sections, as a text to compare (the
// modem's driver writes the defaults of its own section).
std::string NastaveniaMimoVypytovania(const QStringList& riadky) {
  std::string out;
  bool vypytovanie = false;
  for (const QString& r : riadky) {
    const QString t = r.trimmed();
    if (t.startsWith('[')) {
      const QString sekcia = t.mid(1, t.indexOf(']') - 1).trimmed();
      vypytovanie = kSekcieVypytovania.contains(sekcia, Qt::CaseInsensitive) ||
                    sekcia.compare(QLatin1String("GSM_MODEM"), Qt::CaseInsensitive) == 0;
    }
    if (!vypytovanie && !t.isEmpty()) out += t.toStdString() + "\n";
  }
  return out;
}

struct Zaznam {
  int adresa;
  QDateTime cas;
};

class PollingSimulation : public linktest::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // The empty database every seed starts from (and the other one the
    // chooser switches to), made once: the intercom codes chosen for
    // recording and the numbers listed to open each device's door.
    for (const int kod : kKodyDDS)
      ASSERT_TRUE(gGlobalnaDatabaza->Execute(
          QStringLiteral("INSERT INTO dds_kody_na_zaznamenanie (kod_dds) VALUES (?)"), {kod}));
    for (const int adresa : kAdresyDveri)
      for (int i = 0; i < kZasobaCisel; ++i)
        ASSERT_TRUE(gGlobalnaDatabaza->Execute(
            QStringLiteral("INSERT INTO gsm_otvaranie_dveri (telefonne_cislo, popis, sietova_adresa) VALUES (?, ?, ?)"),
            {QString::fromLatin1("00" + CisloUvedene(adresa, i).mid(1)), QStringLiteral("Volajúci %1").arg(i), adresa}));
    realne_.start();
    QObject::connect(&Oznamy(), &OznamyLinky::udalostPreOnlineSledovanie, &prijimac_,
                     [this](int adresa, const QDateTime& cas, const QString& id, int) { Odovzdana(adresa, cas, id); });
    gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
    sablona_ = folder.read(QStringLiteral("kalvort.mdb"));
    ASSERT_FALSE(sablona_.isEmpty());
    platform::SetProfileStepFaultForTest([this](platform::ProfileStep krok, const QString& subor) {
      return OdmietnutyKrok(krok, subor);
    });
  }
  void TearDown() override {
    Koniec();
    platform::SetProfileStepFaultForTest({});
    LinkTest::TearDown();
  }

  // --- the model of the disk -------------------------------------------

  QString ini() const { return folder.file(QStringLiteral("kalvort.ini")); }
  QString databaza() const { return folder.file(QStringLiteral("kalvort.mdb")); }
  QString ina() const { return folder.file(QStringLiteral("ina.mdb")); }

  std::optional<QByteArray> SuborTeraz() const {
    QFile f(ini());
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
  }

  QString OdmietnutyKrok(platform::ProfileStep krok, const QString& subor) {
    if (!subor.endsWith(QLatin1String("kalvort.ini"))) return {};
    // One refusal at an exact step: the n-th save, folder flush or read from
    // the moment it was drawn.
    int& jeden = jedenIni_[int(krok)];
    const bool jedenTeraz = jeden > 0 && --jeden == 0;
    if (jedenTeraz) {
      Log("  (the INI file's %s refused once)", krok == platform::ProfileStep::Save          ? "save"
                                                : krok == platform::ProfileStep::FolderFlush ? "folder flush"
                                                                                             : "read");
      return krok == platform::ProfileStep::Save ? QStringLiteral("No space left on device")
                                                 : QStringLiteral("Input/output error");
    }
    switch (krok) {
      case platform::ProfileStep::Save:
        if (poruchy_.zapisIni) return poruchy_.zapisOdmietnuty = true, QStringLiteral("No space left on device");
        return {};
      case platform::ProfileStep::FolderFlush:
        if (poruchy_.flushPriecinka) return poruchy_.flushOdmietnuty = true, QStringLiteral("Input/output error");
        // The rename is on the disk once its folder is flushed.
        trvalyIni_ = SuborTeraz();
        return {};
      case platform::ProfileStep::Read:
        if (poruchy_.citanieIni) return poruchy_.odmietolCitanie = true, QStringLiteral("Input/output error");
        return {};
    }
    return {};
  }

  // Another writer replaces the file (an editor, another tool): a new
  // stamp, on the disk at once.
  void InyZapisovatel(const QStringList& riadky) {
    QSaveFile f(ini());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes;
    for (const QString& l : riadky) bytes += l.toLatin1() + "\r\n";
    f.write(bytes);
    ASSERT_TRUE(f.commit());
    trvalyIni_ = bytes;
  }

  // --- the program's life ----------------------------------------------

  // The intercom's port, as the program opens it (at a start, or in the
  // settings while it runs).
  void OtvorPortDDS() {
    gDDSPort = std::make_unique<claComm>();
    gDDSPort->setPortName(dds_->SlavePath());
    gDDSPort->setBaudRate(9600);
    ASSERT_TRUE(gDDSPort->OpenPort());
  }

  void OtvorPort() {
    gKomunikacnyPort = std::make_unique<claComm>();
    gKomunikacnyPort->setPortName(sim->SlavePath());
    gKomunikacnyPort->setBaudRate(921600);
    ASSERT_TRUE(gKomunikacnyPort->OpenPort());
  }

  // A start of the program on the files as they are: the ports of the
  // peers open as the bus's does, the modem's driver bound to its port. The
  // intercom's port opens only when the INI file says so, as the program's
  // start opens it: a start that cannot read the file leaves it shut for the
  // whole run (the module's type, read from the same file, would be none).
  void Start() {
    platform::RemoveProfileLeftovers(ini());
    gIniSubor.setFileName(ini());
    OtvorPort();
    if (dds_ && gIniSubor.IniBool(QStringLiteral("MAIN"), QStringLiteral("POVOLIT_DDS"))) OtvorPortDDS();
    if (gsm_) {
      gGSMPort = std::make_unique<claComm>();
      gGSMPort->setPortName(gsm_->SlavePath());
      gGSMPort->setBaudRate(19200);
      ASSERT_TRUE(gGSMPort->OpenPort());
      gGSMModem = std::make_unique<claAsyncModem>();
      gGSMModem->Inicializacia(gGSMPort.get(), &gIniSubor, QStringLiteral("GSM_MODEM"));
    }
    ZhodnotBeh();
    ++beh_;
    bezi_ = false;
    SkusOtvorit();
  }
  // The start's opening of the database (tried again while the disk
  // refuses it, as an operator would start the program again).
  void SkusOtvorit() {
    if (bezi_) return;
    if (!Otvor(aktualna_)) return;
    bezi_ = true;
    ZistiZariadenia();  // what the database holds after a power cut
    ZabudnutiaPoKonci();
    CislaZDatabazy();
    gPrvyCyklusVypytovania = false;
    gNacitavanieStarychZaznamov = true;
    ResetujKomunikaciu();
  }
  // The database opened; a disk that refuses it shows a box, which the
  // operator closes.
  bool Otvor(const QString& cesta) {
    boxes.clear();
    boxes.answer(platform::MsgResult::OK);
    const bool otvorena = OtvorGlobalnuDatabazu(cesta, nullptr);
    boxes.clear();
    return otvorena;
  }
  // A device's deletion whose commit the disk did not keep (a power cut
  // took it) brings its numbers back: the database, as a start opens it or
  // as a call begins, says which of the deleted devices' numbers open a
  // door. A call of one that rings meanwhile may be stored or not (so may
  // one rung while the database could not be read to tell).
  void CislaZDatabazy() {
    if (!gsm_ || bezCisel_.empty() || !bezi_ || aktualna_ != databaza() || volbaInej_) return;
    for (auto it = bezCisel_.begin(); it != bezCisel_.end();) {
      auto rs = gGlobalnaDatabaza->OpenRecordset(
          QStringLiteral("SELECT COUNT(*) FROM gsm_otvaranie_dveri WHERE sietova_adresa = ?"), {*it},
          jet::RecordsetType::ForwardOnly);
      const bool precitane = rs && !rs->Eof();
      const bool spat = precitane && rs->Fields(0).toInt() > 0;
      if ((spat || !precitane) && zvoni_ && hovory_.back().adresaCisla == *it) hovory_.back().mohlNeulozit = true;
      if (!spat) {
        ++it;
        continue;
      }
      Log("  (the numbers of device %d are back)", *it);
      it = bezCisel_.erase(it);
    }
  }

  // What a sudden end leaves: the files as they are, nothing of memory.
  void Koniec() {
    ZahodOdlozeneUkazovatele();
    VynulujVypytovanie();
    VynulujPoruchuUkladania();
    gPocitadloKomunikacie = 0;
    gKomunikacnyPort.reset();
    gGSMModem.reset();
    gGSMPort.reset();
    gDDSPort.reset();
    VynulujDDS();
    VynulujGSM();
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
    bezi_ = false;
    pripravenyDdsMs_ = pripravenyGsmMs_ = -1;
    stall_ = false;
    zaciatkovVEpizode_ = 0;
    // A full disk is known to a run only by a write it refused: the next run
    // has not met it yet (a write may even find room in the log's own). So
    // are refused INI writes: a start writes the file when the polling has
    // pointers to keep, and a stall of another cause may end before that
    // (the INI file's reading and its folder's flush it tries first).
    poruchy_.odmietolDisk = false;
    poruchy_.odmietolZapis = false;
  }
  // `mimoMs`: the program (or the machine) stays down that long before its
  // start; the module meanwhile sends what it holds into the open line.
  void Zabitie(qint64 mimoMs = 0) {
    Koniec();
    Mimo(mimoMs);
    Start();
  }
  // (Not while a call rings: its rings, unheard meanwhile, would stop.)
  void Mimo(qint64 mimoMs) {
    if (mimoMs <= 0 || zvoni_) return;
    Log("  (down for %lld ms)", static_cast<long long>(mimoMs));
    clock_.advanceMs(mimoMs);
    if (dds_ && dds_->Unacknowledged() > 0 && NU(0, 99) < 50) QThread::msleep(NU(1100, 2300));
  }
  void Vypadok(qint64 mimoMs = 0) {
    disk_->cutPower();
    clock_.reboot();  // the machine starts again
    if (zvoni_) hovory_.back().vypadokPocas = true;
    const NaDiskuPredVypadkom naDisku = PredVypadkom();
    Koniec();
    Mimo(mimoMs);
    disk_->restoreAfterCut();
    if (trvalyIni_) {
      QFile f(ini());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(*trvalyIni_);
    } else {
      QFile::remove(ini());
    }
    disk_->keepDurableContent();
    Start();
    PoVypadku(naDisku);
  }

  // --- running ---------------------------------------------------------

  // The stall as the journal shows it, watched after every step.
  void SledujPoruchu() {
    DiskUcastnikov();
    const bool teraz = UkladanieUdalostiZlyhava();
    if (teraz && poruchy_.flushLogu && PopisPoruchyUkladania().contains(QLatin1String("disk I/O error")))
      poruchy_.odmietolLog = true;
    if (teraz && poruchy_.plnyDisk && PopisPoruchyUkladania().contains(QLatin1String("Not enough space on disk")))
      poruchy_.odmietolDisk = true;
    if (teraz && poruchy_.zapisIni && poruchy_.zapisOdmietnuty &&
        PopisPoruchyUkladania() == QLatin1String("kalvort.ini: No space left on device"))
      poruchy_.odmietolZapis = true;
    poruchy_.zapisOdmietnuty = false;
    if (teraz && poruchy_.flushPriecinka && poruchy_.flushOdmietnuty &&
        PopisPoruchyUkladania() == QLatin1String("kalvort.ini: Input/output error"))
      poruchy_.odmietolFlush = true;
    poruchy_.flushOdmietnuty = false;
    if (teraz && !stall_) {
      if (++zaciatkovVEpizode_ > 1) Chyba("a stall of storing journaled again within one fault episode");
    }
    if (!teraz && stall_ && poruchy_.ucinna())
      Chyba("\"resumed\" journaled while a fault lasts (" + poruchy_.Ucinne() + ")");
    // A stall that ended with its fault: the next one is another.
    if (!teraz && stall_ && !poruchy_.ucinna()) zaciatkovVEpizode_ = 0;
    stall_ = teraz;
  }

  // One step of the polling at the simulated time; a reply is waited for
  // in real time (the port reads at the line's rate), a silent device for
  // its whole time.
  void Krok() {
    SkusOtvorit();
    qint64 posun;
    if (gStavVypytovania == StavVypytovaniaOdpoved && gKomunikacnyPort && bezi_) {
      posun = OdpovedPrisla() ? 1 : 302;
    } else {
      posun = std::clamp(OdstupKrokovVypytovaniaMs(), 1, 50);
    }
    // A modem answers within milliseconds of real time, and the program's
    // check of it waits for each answer by the program's clock: while a
    // check runs, that clock runs no faster than the real one, or quick
    // steps would pass the check's deadlines before the modem could answer,
    // and a modem taken for dead drops the rings of a call ringing on. (A
    // check stands still while the program does not run.)
    if (bezi_ && gGSMModem && gGSMModem->PREVERENIE_MODEMU_STATUS() != 0)
      while (realne_.elapsed() - krokReal_ < posun) QThread::usleep(200);
    clock_.advanceMs(posun);
    krokReal_ = realne_.elapsed();
    KrokVypytovania();
    QCoreApplication::processEvents();
    SledujPoruchu();
    Ucastnici();
    // The peers' rows end a stall, or begin one, as the polling's do: an end
    // seen only at the next step would be weighed against the faults the
    // schedule began in between, which it never met.
    SledujPoruchu();
  }
  // The reply to the request on the line is in (within 300 ms of real time),
  // or there is none on the line.
  bool OdpovedPrisla() {
    QElapsedTimer t;
    t.start();
    for (;;) {
      QCoreApplication::processEvents();
      if (!bezi_ || !gKomunikacnyPort || gStavVypytovania != StavVypytovaniaOdpoved ||
          gKomunikacnyPort->MozeMatVstup())
        return true;
      if (t.elapsed() > 300) return false;
      QThread::usleep(100);
    }
  }
  // `zasahy`: what the peers' moments drew (a stop right after a call or a
  // frame ended, another database chosen while a mark stands) happens
  // meanwhile; only between the schedule's events, never inside one.
  void Bez(qint64 ms, bool zasahy = false) {
    const qint64 koniec = platform::ElapsedMs() + ms;
    while (platform::ElapsedMs() < koniec) {
      Krok();
      if (zasahy) Zasahy();
    }
  }
  void Zasahy() {
    const qint64 teraz = platform::ElapsedMs();
    if (volbaNaplanovana_) {
      volbaNaplanovana_ = false;
      if (bezi_) VolbaInejDatabazy(true);
    }
    if (zastavenieMs_ >= 0 && teraz >= zastavenieMs_) {
      zastavenieMs_ = -1;
      const qint64 mimo = NU(0, 2) == 0 ? 0 : NU(1000, 90000);
      if (zastavenieVypadkom_) {
        Log("the power is cut");
        Vypadok(mimo);
      } else {
        Log("the program is killed");
        Zabitie(mimo);
      }
    }
  }
  // The disk the peers' moments filled: filled inside a flush (on the
  // flushing side, told here), room again when its time is up.
  void DiskUcastnikov() {
    const qint64 teraz = platform::ElapsedMs();
    if (naplnenyPriFlushi_.exchange(false)) {
      Log("the database's disk fills during a flush");
      ++odmietnutiZapisu_;
      poruchy_.plnyDisk = true;
      poruchy_.odmietolDisk = false;
      koniecPlnehoMs_ = teraz + NU(3000, 40000);
    }
    if (koniecPlnehoMs_ >= 0 && teraz >= koniecPlnehoMs_) {
      koniecPlnehoMs_ = -1;
      if (poruchy_.plnyDisk) PlnyDisk(false);
    }
  }
  void ZabudniZasahy() {
    zastavenieMs_ = koniecPlnehoMs_ = -1;
    volbaNaplanovana_ = false;
    preferovanyHovor_ = -1;
    pomaleFlushe_ = 0;
    naplnitPriFlushi_ = naplnenyPriFlushi_ = false;
  }
  // The log's flushes are refused, or work again.
  void PrepniFlushLogu() {
    poruchy_.flushLogu = !poruchy_.flushLogu;
    if (poruchy_.flushLogu) ++odmietnutiZapisu_;
    poruchy_.odmietolLog = false;
    disk_->failSyncs(poruchy_.flushLogu);
    Log("the log's flush %s", poruchy_.flushLogu ? "refused" : "works again");
    if (poruchy_.ziadna()) zaciatkovVEpizode_ = 0;
  }
  // One write of the database, the n-th from now, refused.
  void OdmietniZapis(int n) {
    disk_->refuseNth(testing_support::FailingDisk::Op::Write, n);
    ++odmietnutiZapisu_;
  }
  // The database's disk fills, or has room again.
  void PlnyDisk(bool plny) {
    if (plny) ++odmietnutiZapisu_;
    poruchy_.plnyDisk = plny;
    poruchy_.odmietolDisk = false;
    disk_->setError(SQLITE_FULL);
    disk_->failAllFiles(plny);
    Log("the database's disk %s", plny ? "is full" : "has room again");
    if (poruchy_.ziadna()) zaciatkovVEpizode_ = 0;
  }
  // Minutes of the program's clock pass with little else happening: the
  // calls ring on (the network ends them), the module issues nothing new.
  void Ticho(qint64 ms) {
    Log("quiet for %lld ms", static_cast<long long>(ms));
    ticho_ = true;
    const qint64 koniec = platform::ElapsedMs() + ms;
    QElapsedTimer zaneprazdneny;
    while (platform::ElapsedMs() < koniec) {
      // The module's copies of a frame (sent again on a refusal or a
      // time-out, some already on their way as it is answered) come within
      // moments of real time: the clock does not race while it holds a
      // frame, nor just after, or a copy would come minutes late, past any
      // window of repeats. A module busy for long (the disk refuses its
      // frames) ends the quiet.
      if (dds_ && dds_->Unacknowledged() > 0) ddsZaneprazdnenyReal_ = realne_.elapsed();
      if (dds_ && realne_.elapsed() - ddsZaneprazdnenyReal_ < 300) {
        if (!zaneprazdneny.isValid()) zaneprazdneny.start();
        if (zaneprazdneny.elapsed() > 3000) break;
        QThread::msleep(1);
        Krok();
        Zasahy();
        continue;
      }
      zaneprazdneny.invalidate();
      // A call that rings is heard by the program well within the silence
      // that ends it: its rings, a step apart at most, are read a step late.
      // The modem's check waits for its answers on the program's clock: the
      // clock does not race past them (a modem answers within milliseconds,
      // no check would fail).
      if (!gGSMModem || gGSMModem->PREVERENIE_MODEMU_STATUS() == 0)
        clock_.advanceMs(zvoni_ ? NU(50, 400) : NU(200, 1000));
      // A call rings every few seconds, as it does while the program is busy
      // (a ring waits for some real time since the last): the program, that
      // may read a ring late as a command to the module waits in real time,
      // still hears it within its silence.
      if (zvoni_) QThread::msleep(3);
      Krok();
      Zasahy();
    }
    ticho_ = false;
    dalsiRamecMs_ = std::min(dalsiRamecMs_, platform::ElapsedMs());
  }

  // --- the intercom module and the modem ---------------------------------

  struct RamecDDS {
    QString id;        // as the log stores it
    QDateTime cas;     // the module's own time (types 1 and 2)
    bool zaznamenat = true;  // its code is chosen for recording
    bool potvrdeny = false;
    bool mozeVInej = false;  // answered while another database may have been open
    // Waited for its answer as another database was chosen: a repeat the
    // other database takes is stored there too (its mark is in the one it
    // left), once in each at most.
    bool priVolbe = false;
    // Taken while a start read old records: the program hands nothing on then.
    bool priDohanani = false;
    ddssim::Event udalost;
    // The same event as an earlier frame, sent anew; `musi`: at a moment a
    // program can tell it from that frame's repeat (the first sending of a
    // payload always can).
    bool opakovanie = false, musi = true;
    // The disk refused writes since the last frame of the payload was
    // answered: the mark of that frame may be in the database still, which
    // no start could remove. Sent anew, not stored before a stop, it is for
    // the next start a stopped run's frame that the mark names.
    bool znackaMohlaOstat = false;
    int odmietnutiPriKonci = -1;  // the disk's refused writes so far as it was answered
    qint64 potvrdenyMs = -1;  // the program's clock as the module saw its answer
    int behVydania = 0, behPotvrdenia = INT_MAX;  // the runs it was issued and answered in
    // A program may take it for the last frame of its payload (its repeat,
    // or a stopped run's frame that the kept mark names).
    bool akoPosledny() const {
      return opakovanie && (!musi || (znackaMohlaOstat && behPotvrdenia > behVydania));
    }
  };
  struct Hovor {
    QByteArray cislo;
    int adresa;    // the listed number's device; -1: not listed
    int adresaCisla;  // the device the number is made for (-1: an unlisted number)
    qint64 odMs;   // the program's clock at its first ring
    qint64 zvonilMs = 0, zvonilReal = 0;  // its last ring
    int athPred = 0;                      // hang-ups the modem had before it rang
    bool zlozeny = false, sietUkoncila = false;
    // The database refused something while it rang: the program hangs up a
    // call whose row the disk did not take (a full disk, a refused write).
    bool mohlNeulozit = false;
    bool mozeVInej = false;
    bool priVolbe = false;  // rang as another database was chosen (as a frame's)
    // It rang through a power cut and a step of the wall clock: a start after
    // a reboot has only the row's wall-clock time to tell a stored call left
    // ringing from a new one, and the step makes that time lie. Stored once
    // more at most.
    bool vypadokPocas = false, krokHodinPocas = false;
    bool priDohanani = false;
    // The number called before; `musi`: it began when a program can tell it
    // from the last call of the number ringing on.
    bool opakovanie = false, musi = true;
    bool znackaMohlaOstat = false;  // as a frame's: the last call's mark may have stayed
    int odmietnutiPriKonci = -1;    // the disk's refused writes so far as it ended
    int behZaciatku = 0, behKonca = INT_MAX;  // the runs of its first ring and of its end
    // A program may take it for the number's last call (ringing on, or a
    // stopped run's call that the kept mark names).
    bool akoPosledny() const { return opakovanie && (!musi || (znackaMohlaOstat && behKonca > behZaciatku)); }
  };

  // The identity of a stored peer row: the intercom's address and
  // identifier, and with a type-1 or -2 module the frame's own time (a
  // type-0 row carries the program's time); a call's device and identifier.
  std::string KlucRamca(const QString& id, const QDateTime& cas) const {
    std::string k = "255 " + id.toLower().toStdString();
    if (typDDS_ != 0) k += " " + cas.toString(Qt::ISODate).toStdString();
    return k;
  }
  static std::string KlucHovoru(int adresa, const QString& id) {
    return std::to_string(adresa) + " " + id.toLower().toStdString();
  }
  // The key of a peer's event the program handed on or stored; empty for
  // the bus's records.
  std::string KlucUdalosti(int adresa, const QDateTime& cas, const QString& id) const {
    if (adresa == 255 && id.startsWith(QLatin1String("D1"), Qt::CaseInsensitive)) return KlucRamca(id, cas);
    if (id.startsWith(QLatin1String("D2"), Qt::CaseInsensitive)) return KlucHovoru(adresa, id);
    return {};
  }
  void Odovzdana(int adresa, const QDateTime& cas, const QString& id) {
    const std::string k = KlucUdalosti(adresa, cas, id);
    if (k.empty()) return;
    Log("  (handed on: %s)", k.c_str());
    ++odovzdaneBeh_[k];
    ++odovzdane_[k];
  }
  // A run ends (a start follows, or the seed's end): what it handed on more
  // often than the peers sent it. A peer that repeats itself sends an event
  // of the same identity anew: each sending that lived in the run (issued in
  // it or before, not ended before it) may be handed on once.
  void ZhodnotBeh() {
    for (const auto& [k, n] : odovzdaneBeh_) {
      int zivych = 0;
      for (const RamecDDS& r : ramce_)
        zivych += KlucRamca(r.id, r.cas) == k && r.behVydania <= beh_ && r.behPotvrdenia >= beh_;
      for (const Hovor& h : hovory_)
        zivych += h.adresaCisla >= 0 && KlucHovoru(h.adresaCisla, IdentifikatorGSM(VyznamneCislice(h.cislo))) == k &&
                  h.behZaciatku <= beh_ && h.behKonca >= beh_;
      if (n > std::max(1, zivych))
        Chyba("peer event " + k + " handed on " + std::to_string(n) + " times within one run (" +
              std::to_string(zivych) + " sendings of it lived in it)");
    }
    odovzdaneBeh_.clear();
  }

  // The peers of the seed, drawn from a generator of their own (the bus's
  // schedule stays that of the seed).
  void ZapojUcastnikov(quint32 semienko) {
    rngU_.seed(semienko * 2654435761u ^ 0x5eed0dd5u);
    const auto n = [this](int od, int po) { return std::uniform_int_distribution<int>(od, po)(rngU_); };
    typDDS_ = n(0, 99) < 45 ? n(0, 2) : -1;
    if (typDDS_ >= 0) {
      dds_ = std::make_unique<ddssim::DdsSimulator>();
      dds_->SetType(typDDS_);
      dds_->SetResend(0, kPrestavkaModuluMs);
      dds_->SetOneAtATime(kCakanieModuluMs, kOchranaModuluMs);
      if (dds_->StartPty().isEmpty()) dds_.reset();
    }
    if (n(0, 99) < 45) {
      gsm_ = std::make_unique<gsmsim::GsmSimulator>();
      if (gsm_->StartPty().isEmpty()) gsm_.reset();
    }
    if (dds_) Log("the intercom module of type %d on its line", typDDS_);
    if (gsm_) Log("the modem on its line");
  }
  void OdpojUcastnikov() {
    dds_.reset();
    gsm_.reset();
  }
  int NU(int od, int po) { return std::uniform_int_distribution<int>(od, po)(rngU_); }

  // A single refusal of the database fired since last looked at, or its
  // disk is full.
  bool PoruchaDatabazy() {
    using Op = FailingDisk::Op;
    bool vystrelila = false;
    for (const Op op : {Op::Write, Op::Sync, Op::Read}) {
      const bool caka = disk_ && disk_->refusalPending(op);
      if (cakaOdmietnutie_[int(op)] && !caka) vystrelila = true;
      cakaOdmietnutie_[int(op)] = caka;
    }
    return vystrelila || poruchy_.plnyDisk;
  }
  int Zlozenia() const {
    int n = 0;
    for (const QByteArray& t : gsm_->Texts()) n += t.trimmed().compare("ath", Qt::CaseInsensitive) == 0;
    return n;
  }
  // What the peers saw: frames answered, a call hung up.
  void Pozoruj() {
    const bool mozeVInej = volbaInej_ || krokov_ - krokPoVolbe_ < kKrokovPoVolbe;
    if (dds_) {
      const int potvrdene = int(ramce_.size()) - dds_->Unacknowledged();
      for (; potvrdenych_ < potvrdene; ++potvrdenych_) {
        RamecDDS& r = ramce_[potvrdenych_];
        r.potvrdeny = true;
        r.mozeVInej = mozeVInej;
        r.potvrdenyMs = platform::ElapsedMs();
        r.behPotvrdenia = beh_;
        r.odmietnutiPriKonci = OdmietnutiPriKonci();
      }
    }
    if (gsm_ && zvoni_) {
      Hovor& h = hovory_.back();
      if (Zlozenia() > h.athPred) {
        h.zlozeny = true;
        h.mozeVInej = mozeVInej;
        h.behKonca = beh_;
        h.odmietnutiPriKonci = OdmietnutiPriKonci();
        zvoni_ = false;
        poslednyReal_ = realne_.elapsed();
        Log("the call of %s hung up", h.cislo.constData());
      }
    }
  }
  // One step of the peers: the program's ticks while it runs, then what the
  // peers do on their own.
  void Ucastnici() {
    if (!dds_ && !gsm_) return;
    ++krokov_;
    if (bezi_ && gNacitavanieStarychZaznamov) {
      for (size_t i = potvrdenych_; i < ramce_.size(); ++i) ramce_[i].priDohanani = true;
      if (zvoni_) hovory_.back().priDohanani = true;
    }
    // The module sends a frame it has no answer to again within its wait,
    // by the program's clock as well: a step of the polling moves that clock
    // on faster than the real time the simulator waits in, and a start that
    // heard nothing of the module within its repeat window takes the
    // stopped run's frame for done.
    if (dds_ && clock_.elapsedMs() >= dalsieOpakovanieDdsMs_) {
      dds_->SendAgainNow();
      dalsieOpakovanieDdsMs_ = clock_.elapsedMs() + kCakanieModuluMs;
    }
    if (bezi_) {
      // The ticks wait in the message loop (a clock setting for the
      // module's answer, a door command for the bus): meanwhile the
      // program's clock runs as the real one does.
      QElapsedTimer cakanie;
      cakanie.start();
      qint64 ubehlo = 0;
      QTimer hodiny;
      hodiny.setInterval(1);
      QObject::connect(&hodiny, &QTimer::timeout, [&] {
        clock_.advanceMs(cakanie.elapsed() - ubehlo);
        ubehlo = cakanie.elapsed();
      });
      hodiny.start();
      if (dds_ && gDDSPort) ObsluzKomunikaciuDDS();
      if (gsm_ && gGSMPort) {
        ObsluzGSM({});
        // A pseudo-terminal carries no DTR: the modem follows the port's.
        if (gGSMPort) gsm_->SetDtr(gGSMPort->DtrControl() != 0);
      }
    }
    const qint64 teraz = platform::ElapsedMs();
    const qint64 real = realne_.elapsed();
    if (bezi_ && gDDSPort && pripravenyDdsMs_ < 0) pripravenyDdsMs_ = teraz;
    if (bezi_ && gGSMModem && gGSMModem->MODEM_OK() && pripravenyGsmMs_ < 0) pripravenyGsmMs_ = teraz;
    const bool poruchaDb = PoruchaDatabazy();
    // (A number that called before is hung up only with its row written:
    // a refusal only delays it, and a call hung up without one because its
    // number's last call left a mark is what the check is for.)
    if (gsm_ && zvoni_ && poruchaDb && !hovory_.back().opakovanie) hovory_.back().mohlNeulozit = true;
    const int potvrdenychPred = potvrdenych_;
    const bool zvonilo = zvoni_;
    Pozoruj();
    // Right after a frame to be recorded was answered or a listed call hung
    // up, while their marks may stand.
    for (int i = potvrdenychPred; i < potvrdenych_; ++i)
      if (ramce_[i].zaznamenat && typDDS_ == 0) PoKonciUdalosti("a type-0 frame answered");
    if (zvonilo && !zvoni_ && hovory_.back().adresa >= 0 && hovory_.back().zlozeny)
      PoKonciUdalosti("a listed call hung up");
    if (dds_ && vydavaju_ && !ticho_ && teraz >= dalsiRamecMs_) VydajRamec(teraz);
    if (gsm_ && zvoni_) {
      Hovor& h = hovory_.back();
      if (teraz - h.odMs > kSietUkonciMs) {
        h.sietUkoncila = true;
        h.behKonca = beh_;
        h.odmietnutiPriKonci = OdmietnutiPriKonci();
        zvoni_ = false;
        poslednyReal_ = real;
        Log("the network ends the call of %s", h.cislo.constData());
      } else if ((teraz - h.zvonilMs >= kZvonenieMs && real - h.zvonilReal >= kZvonenieRealMs) ||
                 teraz - h.zvonilMs >= kZvonenieNajneskorMs) {
        Zvon(h.cislo);
        h.zvonilMs = teraz;
        h.zvonilReal = poslednyReal_ = real;
      }
    }
    if (gsm_ && !zvoni_ && vydavaju_ && teraz >= dalsiHovorMs_ && real - poslednyReal_ >= kMedziHovormiRealMs)
      Zavolaj(teraz, real);
  }

  // A modem's ring is on the line as it rings, by the program's clock too.
  // The simulator's thread writes it when the machine lets it run; the
  // program's clock, which races through quiets and quick steps, does not
  // move on meanwhile, or a ring that a busy machine held back a tenth of a
  // second would come seconds of that clock late, past the silence that
  // ends a call.
  void Zvon(const QByteArray& cislo) {
    const int predtym = gGSMPort && gGSMPort->Opened() ? gGSMPort->InBufferCount() : -1;
    const int zvonenie = gsm_->RingLength(cislo);
    gsm_->Ring(cislo);
    if (predtym < 0) return;
    QElapsedTimer cakanie;
    cakanie.start();
    while (gGSMPort->InBufferCount() < predtym + zvonenie && cakanie.elapsed() < 1000) QThread::usleep(200);
  }

  // A new event of the module: now and then, with the module's queue empty
  // (so that it goes out at once), the payload of an earlier one (a type-1
  // or -2 frame with its own time of now).
  void VydajRamec(qint64 teraz) {
    ddssim::Event e;
    bool zaznamenat = true;
    const QDateTime t = platform::Now();
    const QDateTime sekunda(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
    const auto idRamca = [](const ddssim::Event& u) {
      return QString::asprintf("d100%02x%02x%02x%02x%02x%02x", u.a & 0xFF, u.a >> 8, u.b & 0xFF, u.b >> 8, u.code,
                               u.status);
    };
    std::optional<size_t> vzor;
    if (!ramce_.empty() && dds_->Unacknowledged() == 0 && NU(0, 99) < 40) {
      const size_t n = ramce_.size();
      vzor = NU(0, 99) < 60 ? n - 1 : n - 1 - size_t(NU(0, int(std::min<size_t>(n, 8)) - 1));
      // A type-1 or -2 frame equal to an earlier one, time and all, is its
      // repeat to anyone (the wall clock stepped back onto its second).
      const QString idVzoru = ramce_[*vzor].id;
      for (const RamecDDS& r : ramce_)
        if (typDDS_ != 0 && r.id == idVzoru && r.cas == sekunda) vzor.reset();
    }
    if (vzor) {
      e = ramce_[*vzor].udalost;
      zaznamenat = ramce_[*vzor].zaznamenat;
    } else {
      e.a = NU(1, 8);
      e.b = 8097 + int(ramce_.size());  // no phone: an identifier of its own
      zaznamenat = NU(0, 99) < 85;
      e.code = zaznamenat ? kKodyDDS[NU(0, int(std::size(kKodyDDS)) - 1)] : kKodNezaznamenany;
      e.status = kStavyDDS[NU(0, int(std::size(kStavyDDS)) - 1)];
    }
    e.when = sekunda;
    const QString id = idRamca(e);
    RamecDDS r;
    r.id = id;
    r.cas = e.when;
    r.zaznamenat = zaznamenat;
    r.priVolbe = volbaInej_;
    r.udalost = e;
    r.behVydania = beh_;
    std::string kedy;
    if (vzor) {
      r.opakovanie = true;
      if (typDDS_ == 0) {
        // The last frame of the payload: answered long enough ago, in this
        // run or before a start this long ready.
        const RamecDDS* p = nullptr;
        for (const RamecDDS& q : ramce_)
          if (q.id == id) p = &q;
        const qint64 odPotvrdenia = p->potvrdenyMs >= 0 ? teraz - p->potvrdenyMs : -1;
        r.musi = odPotvrdenia >= kRozoznatelnyRamecMs && pripravenyDdsMs_ >= 0 &&
                 (p->behPotvrdenia == beh_ || teraz - pripravenyDdsMs_ >= kRamecPoStarteMs);
        r.znackaMohlaOstat = poruchy_.plnyDisk || poruchy_.flushLogu || p->odmietnutiPriKonci != odmietnutiZapisu_;
        kedy = ", " + std::to_string(odPotvrdenia) + " ms after the last one's answer" +
               (r.musi ? "" : ": may be taken for its repeat");
      }
    }
    ramce_.push_back(r);
    dds_->SendEvent(e);
    Log("the intercom module issues %s%s%s", qPrintable(id), zaznamenat ? "" : " (not to be recorded)",
        vzor ? (" anew (the same event again" + kedy + ")").c_str() : "");
    dalsiRamecMs_ = teraz + (NU(0, 99) < 15 ? NU(6000, 20000) : NU(100, 3000));
    if (!disk_) return;
    // Its row's flush may take longer than the module waits for its answer
    // (copies pile up on the line), or the disk may fill inside it (the row
    // is in, the mark's removal after the answer is refused), or one write
    // soon be refused.
    // (Slow flushes once a seed: each costs its time in real time.)
    const int co = NU(0, 99);
    if (co < 6 && !pomaleBoli_) {
      pomaleBoli_ = true;
      pomaleFlushe_ = NU(2, 3);
      pomalyFlushMs_ = NU(1100, 1800);
      // (a frame refused meanwhile goes from the line)
      if (NU(0, 1)) OdmietniZapis(NU(2, 8));
      Log("  (the next %d flushes of the disk take %d ms)", pomaleFlushe_.load(), pomalyFlushMs_.load());
    } else if (co < 14 && !poruchy_.plnyDisk) {
      naplnitPriFlushi_ = true;
      Log("  (the disk fills during the next flush)");
    } else if (co < 22) {
      const int n = NU(1, 6);
      OdmietniZapis(n);
      Log("  (the %d-th database write from now refused once)", n);
    }
  }

  // A new call: listed or not; now and then of a listed number that called
  // before (the last one's, or one that called earlier), soon after its last
  // ring or minutes later.
  void Zavolaj(qint64 teraz, qint64 real) {
    const bool uvedene = NU(0, 99) < 75;
    int adresa = adresyDveri_[NU(0, int(adresyDveri_.size()) - 1)];
    CislaZDatabazy();
    const int i = int(hovory_.size());
    std::optional<size_t> vzor;
    if (uvedene && (preferovanyHovor_ >= 0 ? NU(0, 99) < 75 : NU(0, 99) < 40)) {
      std::vector<size_t> mozne;
      for (size_t k = 0; k < hovory_.size(); ++k)
        if (hovory_[k].adresa >= 0 && !bezCisel_.count(hovory_[k].adresa)) mozne.push_back(k);
      if (preferovanyHovor_ >= 0 && hovory_[size_t(preferovanyHovor_)].adresa >= 0 &&
          !bezCisel_.count(hovory_[size_t(preferovanyHovor_)].adresa))
        vzor = size_t(preferovanyHovor_);
      else if (!mozne.empty())
        vzor = NU(0, 99) < 60 ? mozne.back() : mozne[size_t(NU(0, int(mozne.size()) - 1))];
    }
    preferovanyHovor_ = -1;
    if (vzor) adresa = hovory_[*vzor].adresa;
    const QByteArray cislo = vzor ? hovory_[*vzor].cislo
                             : uvedene ? CisloUvedene(adresa, i)
                                       : "+421944" + QByteArray::number(100000 + i);
    // (a listed number of a deleted device is listed no more)
    Hovor h{cislo, uvedene && !bezCisel_.count(adresa) ? adresa : -1, uvedene ? adresa : -1, teraz};
    h.athPred = Zlozenia();
    h.priVolbe = volbaInej_;
    h.behZaciatku = beh_;
    std::string kedy;
    if (vzor) {
      // The last call of the number: its last ring long enough ago, and the
      // program ready long enough.
      const Hovor* p = nullptr;
      for (const Hovor& q : hovory_)
        if (q.cislo == cislo) p = &q;
      h.opakovanie = true;
      h.musi = teraz - p->zvonilMs >= kRozoznatelnyHovorMs && pripravenyGsmMs_ >= 0 &&
               teraz - pripravenyGsmMs_ >= kRozoznatelnyHovorMs;
      h.znackaMohlaOstat = poruchy_.plnyDisk || poruchy_.flushLogu || p->odmietnutiPriKonci != odmietnutiZapisu_;
      kedy = " again, " + std::to_string(teraz - p->zvonilMs) + " ms after its last ring" +
             (pripravenyGsmMs_ >= 0 ? ", " + std::to_string(teraz - pripravenyGsmMs_) + " ms after the start's readiness"
                                    : ", the program not ready") +
             (h.musi ? "" : ": may be taken for the last call");
    }
    Zvon(h.cislo);
    h.zvonilMs = teraz;
    h.zvonilReal = poslednyReal_ = real;
    hovory_.push_back(h);
    zvoni_ = true;
    Log("%s calls%s%s", h.cislo.constData(), uvedene ? "" : " (not listed)", kedy.c_str());
    // The next call: within the silence that ends one, within the longest
    // ring, or after it.
    const int dalej = NU(0, 99);
    dalsiHovorMs_ = teraz + (dalej < 60 ? NU(500, 8000) : dalej < 85 ? NU(9000, 60000) : NU(60000, 240000));
    if (h.adresa >= 0 && NU(0, 99) < 8) {
      // Its row may be written in another database chosen meanwhile, whose
      // flush is refused.
      volbaNaplanovana_ = true;
      flushVInej_ = NU(0, 1);
      Log("  (another database to be chosen while it rings%s)", flushVInej_ ? ", its flushes refused" : "");
    }
  }

  // Right after a peer's event ended, while its mark may stand: the disk
  // fills, a write is refused, the program stops soon, or another database
  // is chosen.
  void PoKonciUdalosti(const char* co) {
    if (!vydavaju_ || !disk_) return;
    const int d = NU(0, 99);
    if (d < 12 && !poruchy_.plnyDisk) {
      Log("(%s)", co);
      PlnyDisk(true);
      koniecPlnehoMs_ = platform::ElapsedMs() + NU(3000, 40000);
      if (!zvoni_ && !hovory_.empty() && hovory_.back().adresa >= 0 && NU(0, 1)) {
        // The number calls again past the silence, as the disk stays full
        // (the mark of its last call kept).
        preferovanyHovor_ = int(hovory_.size()) - 1;
        dalsiHovorMs_ = platform::ElapsedMs() + NU(9500, 20000);
        koniecPlnehoMs_ = dalsiHovorMs_ + NU(2000, 30000);
      }
    } else if (d < 20) {
      const int n = NU(1, 3);
      OdmietniZapis(n);
      Log("(%s) the %d-th database write from now refused once", co, n);
    }
    // (A call that rang as another database was chosen: its row may be in
    // that one alone.)
    const int z = NU(0, 99) - (!zvoni_ && !hovory_.empty() && hovory_.back().priVolbe ? 30 : 0);
    if (z < 12 && zastavenieMs_ < 0) {
      zastavenieMs_ = platform::ElapsedMs() + NU(0, 3000);
      zastavenieVypadkom_ = NU(0, 1);
      if (!hovory_.empty() && !zvoni_) preferovanyHovor_ = int(hovory_.size()) - 1;
      Log("(%s) the program to stop soon", co);
    } else if (z < 17) {
      volbaNaplanovana_ = true;
      Log("(%s) another database to be chosen", co);
    }
  }

  bool UcastniciDobehli() {
    Pozoruj();
    return (!dds_ || dds_->Unacknowledged() == 0) && !zvoni_;
  }

  // The rows the program holds of the peers, by identity, in the open
  // database.
  void RiadkyUcastnikov(std::map<std::string, int>& riadky) {
    if (!gGlobalnaDatabaza) return;
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT sietova_adresa, datumcas, identifikator_kluca FROM udalosti_s_klucami"),
        {}, jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext()) {
      const int adresa = rs->Fields(0).toInt();
      const std::string k = KlucUdalosti(adresa, rs->Fields(1).toDateTime(), rs->Fields(2).toString());
      if (!k.empty())
        ++riadky[k];
      else if (adresa == 255)
        ++riadky["255 " + rs->Fields(2).toString().toStdString()];
    }
  }

  struct NaDiskuPredVypadkom {
    std::vector<std::string> kluce;
  };
  // At the cut: what the module saw answered and the modem saw hung up
  // (what the program wrote before it reaches them a moment later), each of
  // which must have its row on the disk.
  NaDiskuPredVypadkom PredVypadkom() {
    NaDiskuPredVypadkom out;
    if (!dds_ && !gsm_) return out;
    QThread::msleep(30);
    Pozoruj();
    // A sending anew that the program may take for the last one of its
    // identity is stored where that one is: ended while another database
    // may have been open, perhaps in that one only (as the final count
    // allows).
    std::set<std::string> vInej;
    const auto pridaj = [&](const std::string& k, bool mozeVInej, bool akoPosledny, bool skoncil) {
      if (mozeVInej || (akoPosledny && vInej.count(k))) {
        vInej.insert(k);
        return;
      }
      vInej.erase(k);
      if (skoncil) out.kluce.push_back(k);
    };
    for (const RamecDDS& r : ramce_)
      if (r.zaznamenat)
        pridaj(KlucRamca(r.id, r.cas), r.potvrdeny && r.mozeVInej,
               r.akoPosledny(), r.potvrdeny);
    for (const Hovor& h : hovory_)
      if (h.adresa >= 0)
        pridaj(KlucHovoru(h.adresa, IdentifikatorGSM(VyznamneCislice(h.cislo))), h.zlozeny && h.mozeVInej,
               h.akoPosledny(), h.zlozeny && !h.mohlNeulozit);
    return out;
  }
  void PoVypadku(const NaDiskuPredVypadkom& naDisku) {
    if (naDisku.kluce.empty() || !bezi_ || aktualna_ != databaza()) return;
    std::map<std::string, int> riadky;
    RiadkyUcastnikov(riadky);
    int chyba = 0;
    for (const std::string& k : naDisku.kluce)
      if (!riadky.count(k) && ++chyba <= 5) Chyba("answered or hung up before a power cut, its row gone: " + k);
  }

  // At the seed's end: each frame to be recorded and each listed call that
  // was hung up stored once and handed on; nothing else of theirs.
  void OverUcastnikov() {
    if (!dds_ && !gsm_) return;
    ZhodnotBeh();
    std::map<std::string, int> riadky, vInej;
    RiadkyUcastnikov(riadky);
    if (inaOtvorena_) {
      // Events stored while the other database was open are there.
      Koniec();
      aktualna_ = ina();
      bezi_ = Otvor(ina());
      if (!bezi_) Chyba("the other database did not open for the peers' check");
      RiadkyUcastnikov(vInej);
    }
    // Per identity, what its sendings ask: stored at least `musi` times and
    // at most `moze` in all (taken as another database was chosen: at most
    // `moze` in each), and handed on as often as it is stored, but for the
    // sendings taken while a start read old records.
    struct Ocakavanie {
      int musi = 0, moze = 0, priDohanani = 0;
      bool priVolbe = false;
      std::string popis;
    };
    std::map<std::string, Ocakavanie> ocakavane;
    const auto pocty = [&](const std::string& k) {
      return std::pair<int, int>{riadky.count(k) ? riadky[k] : 0, vInej.count(k) ? vInej[k] : 0};
    };
    int chyb = 0;
    const auto chyba = [&](const std::string& text) {
      if (++chyb <= 8) Chyba(text);
    };
    for (const RamecDDS& r : ramce_) {
      Ocakavanie& o = ocakavane[KlucRamca(r.id, r.cas)];
      o.popis = "intercom frame";
      o.priVolbe |= r.priVolbe;
      if (!r.zaznamenat) continue;
      // (A sending anew that a mark the disk kept names, its row not stored
      // before a stop: no start can tell it from a stopped run's frame.)
      o.musi += !r.akoPosledny();
      o.moze += 1;
      o.priDohanani += r.priDohanani;
    }
    for (const Hovor& h : hovory_) {
      const QString id = IdentifikatorGSM(VyznamneCislice(h.cislo));
      if (h.adresaCisla < 0) {
        // Never listed: stored nowhere.
        for (const int a : kAdresyDveri) ocakavane[KlucHovoru(a, id)].popis = "the call of unlisted";
        continue;
      }
      Ocakavanie& o = ocakavane[KlucHovoru(h.adresaCisla, id)];
      o.popis = "the call of";
      o.priVolbe |= h.priVolbe;
      if (h.adresa < 0) {
        // Its device's deletion did not hold: stored once or not at all. Or
        // the other database, open as it rang, may list it still (its
        // device deleted in this one only).
        if (h.mohlNeulozit || h.priVolbe) o.moze += 1;
        continue;
      }
      if (!h.zlozeny && !h.sietUkoncila) chyba("the call of " + KlucHovoru(h.adresa, id) + " still rings");
      o.musi += h.zlozeny && !h.mohlNeulozit && !h.akoPosledny();
      o.moze += h.vypadokPocas && h.krokHodinPocas ? 2 : 1;
      o.priDohanani += h.priDohanani;
    }
    for (const auto& [k, o] : ocakavane) {
      const auto [v, i] = pocty(k);
      const int spolu = v + i;
      const bool prilis = o.priVolbe ? std::max(v, i) > o.moze : spolu > o.moze;
      if (spolu < o.musi || prilis)
        chyba(o.popis + " " + k + " stored " + std::to_string(v) + (i ? "+" + std::to_string(i) : "") +
              " times, " + std::to_string(o.musi) + " to " + std::to_string(o.moze) + " of its sendings to be stored");
      const int ulozenych = o.priVolbe ? std::max(v, i) : spolu;
      const int odovzdanych = odovzdane_.count(k) ? odovzdane_[k] : 0;
      if (odovzdanych < ulozenych - o.priDohanani)
        chyba(o.popis + " " + k + " stored " + std::to_string(ulozenych) + " times and handed on " +
              std::to_string(odovzdanych));
    }
    std::map<std::string, int> spolu = riadky;
    for (const auto& [k, n] : vInej) spolu[k] += n;
    for (const auto& [k, n] : spolu)
      if (!ocakavane.count(k)) chyba("a peer's row no frame or call made: " + k);
  }

  // --- the devices -----------------------------------------------------

  int Nahodne(int od, int po) { return std::uniform_int_distribution<int>(od, po)(rng_); }
  bool Sanca(int percent) { return Nahodne(1, 100) <= percent; }

  void Pridaj(int adresa, int pocet) {
    for (int i = 0; i < pocet; ++i) {
      const QDateTime cas = QDateTime(QDate(2025, 12, 1), QTime(0, 0)).addSecs(7 * qint64(++pocitadlo_));
      sim->AddEvent(adresa, cas, kKluc, '1');
      drzi_[adresa].push_back({adresa, cas});
    }
  }

  // A lock new on the line at the address: from slot 0, a slot anywhere or
  // a few before the ring's end; now and then as a start after a power cut
  // finds it (the pointer on the disk a little behind, records the log lost
  // below an empty slot, the device naming a later slot).
  void NovyZamok(int adresa, bool naZaciatku) {
    // A lock is swapped between two requests, not under one: the old
    // lock's answer to a request on the line is in first.
    for (int i = 0; i < 1000 && bezi_ && gStavVypytovania == StavVypytovaniaOdpoved; ++i) {
      const int pocitadlo = gPocitadloKomunikacie;
      gPocitadloKomunikacie = 0;
      Krok();
      gPocitadloKomunikacie = pocitadlo;
    }
    // A swap takes a while: a reply still late on the line is over by then
    // (also one of a late-reply fault armed before an earlier swap).
    if (mozeMeskat_ || sim->LateReplyPossible()) {
      QThread::msleep(kNajviacMeskania + 50);
      QCoreApplication::processEvents();
      if (gKomunikacnyPort) gKomunikacnyPort->CommInput();
      mozeMeskat_ = linka_;
    }
    Uvolni(adresa);
    sim->AddDevice(adresa, 1);
    const int druh = Nahodne(0, 2);
    const int start = druh == 0 ? 0 : druh == 1 ? Nahodne(0, kSloty - 1) : kSloty - Nahodne(1, 12);
    sim->SetPointers(adresa, start, start);
    if (naZaciatku && Sanca(35)) {
      const int stratene = Nahodne(1, 3);
      Pridaj(adresa, stratene);
      const int pointer = (start + stratene + 1 + Nahodne(0, 10)) % kSloty;
      sim->SetPointers(adresa, pointer, pointer);
      gIniSubor.setIniString(kNaDisku, QString::number(adresa), QString::number(start));
      Log("device %d: pointer on the disk %d, %d records lost below an empty slot, the device names %d", adresa,
          start, stratene, pointer);
    } else {
      Log("device %d: a new lock from slot %d", adresa, start);
    }
    Pridaj(adresa, Nahodne(0, 15));
  }

  void Log(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char riadok[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(riadok, sizeof riadok, format, args);
    va_end(args);
    plan_ << "  " << (platform::ElapsedMs() - zaciatokMs_) << " ms: " << riadok << "\n";
  }
  void Chyba(const std::string& text) {
    if (chyby_.size() < 20) chyby_.push_back(text + " (at " + std::to_string(platform::ElapsedMs() - zaciatokMs_) +
                                            " ms)");
  }

  // --- one seed --------------------------------------------------------

  // Runs the seed; empty when every check held, else what failed and the
  // schedule.
  std::string Beh(quint32 semienko) {
    rng_.seed(semienko);
    plan_.str({});
    chyby_.clear();
    drzi_.clear();
    uzNedrzi_.clear();
    oknaNaNahradenom_.clear();
    vDatabaze_.clear();
    registracia_.clear();
    registracii_ = 0;
    poruchy_ = {};
    for (int& n : jedenIni_) n = 0;
    linka_ = mozeMeskat_ = false;
    pocitadlo_ = 0;
    stall_ = false;
    zaciatkovVEpizode_ = 0;
    ramce_.clear();
    hovory_.clear();
    bezCisel_.clear();
    odovzdane_.clear();
    odovzdaneBeh_.clear();
    potvrdenych_ = 0;
    zvoni_ = vydavaju_ = volbaInej_ = inaOtvorena_ = false;
    dalsiRamecMs_ = dalsiHovorMs_ = 0;
    krokov_ = 0;
    krokPoVolbe_ = -kKrokovPoVolbe;
    beh_ = 0;
    ticho_ = false;
    ddsZaneprazdnenyReal_ = -1000000;
    pomaleBoli_ = false;
    ZabudniZasahy();
    poslednyReal_ = -kMedziHovormiRealMs;
    for (bool& c : cakaOdmietnutie_) c = false;
    // Every seed starts at the same time of day, whatever the seeds before it
    // did to the wall clock: a failing seed fails again alone.
    clock_.set(kZaciatok);
    zaciatokMs_ = platform::ElapsedMs();
    aktualna_ = databaza();

    // A fresh program folder: the empty databases, the INI file with the
    // settings of an installation.
    Koniec();
    for (const QString& n : QDir(folder.path()).entryList(QDir::Files)) QFile::remove(folder.file(n));
    folder.write(QStringLiteral("kalvort.mdb"), sablona_);
    folder.write(QStringLiteral("ina.mdb"), sablona_);
    QStringList nastavenia{QStringLiteral("[MAIN]"), QStringLiteral("PORT=COM1"),
                                 QStringLiteral("POSLEDNA_DATABAZA=kalvort.mdb"), QStringLiteral("JAZYK=SK"), QStringLiteral("ALARM_ZVUK_FNAME=sirena.wav"),
                                 QStringLiteral("[POSLEDNE_ODPOVEDE_ZARIADENI]"), QStringLiteral("6=P0001=OK")};
    folder.write(QStringLiteral("kalvort.ini"), nastavenia.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    trvalyIni_ = SuborTeraz();
    gIniSubor.setFileName(ini());

    sim = std::make_unique<bussim::BusSimulator>();
    if (sim->StartPty().isEmpty()) return "no pseudo-terminal";
    sim->SetReplyDelayMs(0);
    std::vector<int> adresy{3, 5, 9};
    std::shuffle(adresy.begin(), adresy.end(), rng_);
    adresy.resize(Nahodne(1, 3));
    std::sort(adresy.begin(), adresy.end());
    for (const int a : adresy) NovyZamok(a, true);
    adresyDveri_ = adresy;
    ZapojUcastnikov(semienko);
    if (dds_) {
      gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("TYP_DDS"), QString::number(typDDS_));
      gIniSubor.setIniBool(QStringLiteral("MAIN"), QStringLiteral("POVOLIT_DDS"), true);
    }
    trvalyIni_ = SuborTeraz();

    // (TYP_DDS and POVOLIT_DDS join [MAIN] when the module is on the line.)
    const std::string povodne = NastaveniaMimoVypytovania(platform::ProfileLines(SuborTeraz().value_or("")));

    std::optional<testing_support::FailingDisk> disk;
    disk.emplace();
    disk_ = &*disk;
    disk_->keepDurableContent();
    disk_->beforeSync([this] {
      if (pomaleFlushe_ > 0) {
        --pomaleFlushe_;
        QThread::msleep(pomalyFlushMs_);
      }
      if (naplnitPriFlushi_.exchange(false)) {
        disk_->setError(SQLITE_FULL);
        disk_->failAllFiles(true);
        naplnenyPriFlushi_ = true;
      }
    });
    Start();
    if (!bezi_) return "the database did not open";
    for (const int a : adresy) {
      device(a, 1);
      vDatabaze_.insert(a);
    }
    vydavaju_ = true;

    const int udalosti = Nahodne(10, 30);
    for (int u = 0; u < udalosti; ++u) {
      Bez(Nahodne(0, 4) == 0 ? Nahodne(1000, 3000) : Nahodne(0, 400), true);
      Udalost(adresy);
      if ((dds_ || gsm_) && NU(0, 99) < 8) Ticho(NU(0, 1) ? NU(10000, 60000) : NU(60000, 240000));
    }
    // The faults end; new records come to every device; the polling settles.
    ZabudniZasahy();
    poruchy_ = {};
    for (int& n : jedenIni_) n = 0;
    disk_->failSyncs(false);
    disk_->failAllFiles(false);
    for (const auto op : {FailingDisk::Op::Write, FailingDisk::Op::Sync, FailingDisk::Op::Read}) disk_->refuseNth(op, 0);
    sim->ClearFaults();
    sim->SetRandomFaults(0);
    linka_ = false;
    PoruchaDatabazy();
    vydavaju_ = false;
    Log("every fault ends");
    for (const int a : adresy) Pridaj(a, 1);
    // A start that could not read the INI file left the intercom's port
    // shut: the operator opens it in the settings.
    if (dds_ && !gDDSPort) {
      Log("the intercom's port, shut since a start, opened in the settings");
      OtvorPortDDS();
    }
    for (int i = 0; i < 100 && !bezi_; ++i) Krok();
    ZistiZariadenia();
    // Looked at once a request on the line is answered: the simulator
    // answers on its own thread, and a device's pointer moves with it.
    const auto precitane = [&] {
      OdpovedPrisla();
      if (!bezi_ || UkladanieUdalostiZlyhava() || !UcastniciDobehli()) return false;
      for (const int a : vDatabaze_) {
        const bussim::Device d = sim->DeviceState(a);
        const QString slot = QString::number(d.writeSlot);
        if (d.readPointer != d.writeSlot || gIniSubor.IniString(kNaDisku, QString::number(a)) != slot) return false;
      }
      return true;
    };
    // The peers live in real time (the module sends again what waited a
    // second unanswered): while they are not done, the wait lasts in real
    // time too, and each step gives them a moment.
    const qint64 lehota = platform::ElapsedMs() + 120000;
    QElapsedTimer realna;
    realna.start();
    bool hotovo = false;
    while (!(hotovo = precitane()) && (platform::ElapsedMs() < lehota || (!UcastniciDobehli() && realna.elapsed() < 60000)))
      for (int i = 0; i < 20; ++i) {
        Krok();
        if (!UcastniciDobehli()) QThread::msleep(1);
      }
    if (dds_ && dds_->Unacknowledged() > 0)
      Chyba("the intercom module still holds " + std::to_string(dds_->Unacknowledged()) + " unanswered frames");
    Over(povodne, hotovo);
    OverUcastnikov();
    if (std::getenv("KALVORT_SIMULACIA_PODROBNE"))
      std::fprintf(stderr, "seed %u: %zu requests, %lld ms simulated\n", semienko, sim->Frames().size(),
                   static_cast<long long>(platform::ElapsedMs() - zaciatokMs_));

    Koniec();
    OdpojUcastnikov();
    disk_->beforeSync({});
    disk_ = nullptr;
    disk.reset();
    sim.reset();
    if (chyby_.empty()) return {};
    std::ostringstream out;
    out << "seed " << semienko << " failed:\n";
    for (const auto& c : chyby_) out << "  " << c << "\n";
    out << "schedule:\n" << plan_.str();
    return out.str();
  }

  size_t OtazkyNaUkazovatel(int adresa) {
    const auto ziadosti = sim->Payloads(adresa);
    return size_t(std::count(ziadosti.begin(), ziadosti.end(), QByteArray("P?")));
  }

  // What a lock at `adresa` held so far is free to be stored or not (once
  // at most): its records are no longer known to be there to read.
  void Uvolni(int adresa) {
    for (const Zaznam& z : drzi_[adresa]) uzNedrzi_.push_back(z);
    drzi_[adresa].clear();
  }

  // A properties window that closed on a replaced lock has the program
  // forget the old lock's pointer on the disk, or mark the window, before
  // the lock is asked for its own pointer. While the INI file refuses
  // writes and the database's disk refuses the copy (full) or its flush, the
  // run's memory alone holds that: a kill or a power cut then takes it, and
  // the next start reads the new lock as the old one, from the old pointer,
  // with nothing left that tells them apart. Its records so far are then
  // free to be stored or not (once at most). Told at the start from what the
  // files hold: neither the database's copy nor the window's mark, and the
  // old pointer still in the file.
  void ZabudnutiaPoKonci() {
    if (aktualna_ != databaza()) return;
    for (auto it = oknaNaNahradenom_.begin(); it != oknaNaNahradenom_.end();) {
      const int a = it->first;
      const bool opytany = OtazkyNaUkazovatel(a) > it->second;
      const bool strateneOkno = !opytany && OknoStratene(a);
      if (strateneOkno) {
        Log("  (the window of device %d is lost with the run)", a);
        Uvolni(a);
      }
      it = opytany || strateneOkno ? oknaNaNahradenom_.erase(it) : std::next(it);
    }
  }
  // Neither the database's copy of the forgetting nor the window's mark can
  // be read for the device, and the file names its old pointer on the disk.
  bool OknoStratene(int adresa) {
    std::optional<QString> kopia, okno;
    const auto text = SuborTeraz();
    if (!CitajVlastnostDatabazy(QStringLiteral("ZABUDNUT_UKAZOVATEL_%1").arg(adresa), &kopia) ||
        !CitajVlastnostDatabazy(QStringLiteral("ZAMOK_PO_OKNE_%1").arg(adresa), &okno) || !text)
      return false;
    return !kopia && !okno &&
           !platform::ProfileValue(platform::ProfileLines(*text), kNaDisku, QString::number(adresa), {}).isEmpty();
  }

  // The devices the database holds (a commit whose flush the disk refused
  // may report a failure and still stand).
  void ZistiZariadenia() {
    if (!bezi_ || aktualna_ != databaza()) return;
    vDatabaze_.clear();
    auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT sietova_adresa, umiestnenie FROM zariadenia"), {},
                                               jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext()) {
      const int a = rs->Fields(0).toInt();
      vDatabaze_.insert(a);
      // Another row than the lock's own: a power cut took the new device's
      // row, reported refused, and brought back the row of the device its
      // deletion, refused too, had taken. The program reads that lock as
      // the old one, from the old one's pointer, and cannot know it was
      // swapped: its records so far are free to be stored or not (once at
      // most). The operator told of both refusals registers it again.
      const QString registracia = rs->Fields(1).toString();
      if (registracia != registracia_[a]) {
        Uvolni(a);
        registracia_[a] = registracia;
      }
    }
  }

  // What the device was asked, repeats counted, for a failing seed.
  std::string Ziadosti(int adresa) {
    std::string out;
    QByteArray posledna;
    int kolko = 0;
    const auto zapis = [&] {
      if (kolko) out += " " + posledna.toStdString() + (kolko > 1 ? "x" + std::to_string(kolko) : "");
    };
    for (const QByteArray& p : sim->Payloads(adresa)) {
      if (p == posledna) {
        ++kolko;
        continue;
      }
      zapis();
      posledna = p;
      kolko = 1;
    }
    zapis();
    return out.size() > 3000 ? "..." + out.substr(out.size() - 3000) : out;
  }

  void Over(const std::string& povodne, bool precitane) {
    if (!precitane || std::getenv("KALVORT_SIMULACIA_PODROBNE"))
      for (const auto& [adresa, zaznamy] : drzi_) plan_ << "device " << adresa << " was asked:" << Ziadosti(adresa) << "\n";
    if (!precitane) {
      for (const int a : vDatabaze_) {
        const bussim::Device d = sim->DeviceState(a);
        Chyba("device " + std::to_string(a) + " not read to its end: the device's pointer " +
              std::to_string(d.readPointer) + ", its next slot " + std::to_string(d.writeSlot) +
              ", the pointer on the disk '" + gIniSubor.IniString(kNaDisku, QString::number(a)).toStdString() +
              "'" + (UkladanieUdalostiZlyhava() ? ", a stall shown" : ""));
      }
    }
    if (!bezi_) return;
    std::map<std::pair<int, qint64>, int> ulozene;
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT sietova_adresa, datumcas, identifikator_kluca FROM udalosti_s_klucami"), {},
        jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext())
      // (the peers' rows are checked on their own)
      if (KlucUdalosti(rs->Fields(0).toInt(), rs->Fields(1).toDateTime(), rs->Fields(2).toString()).empty())
        ++ulozene[{rs->Fields(0).toInt(), rs->Fields(1).toDateTime().toSecsSinceEpoch()}];
    int stratene = 0;
    for (const auto& [adresa, zaznamy] : drzi_) {
      if (!vDatabaze_.count(adresa)) continue;
      for (const Zaznam& z : zaznamy) {
        const int n = ulozene[{z.adresa, z.cas.toSecsSinceEpoch()}];
        if (n == 0 && ++stratene <= 5) Chyba("record of device " + std::to_string(adresa) + " at " +
                                             z.cas.toString(Qt::ISODate).toStdString() + " not stored");
      }
    }
    if (stratene > 5) Chyba(std::to_string(stratene) + " records lost in all");
    for (const auto& [kluc, n] : ulozene)
      if (n > 1) Chyba("record of device " + std::to_string(kluc.first) + " stored " + std::to_string(n) + " times");
    const auto text = SuborTeraz();
    const std::string teraz =
        text ? NastaveniaMimoVypytovania(platform::ProfileLines(*text)) : std::string("(no INI file)");
    if (teraz != povodne) Chyba("settings outside the polling changed:\n" + teraz);
  }

  // One event of the schedule.
  void Udalost(const std::vector<int>& adresy) {
    const int a = adresy[Nahodne(0, int(adresy.size()) - 1)];
    const int druh = Nahodne(0, 119);
    if (druh >= 100) {
      JednaPorucha(a);
      return;
    }
    if (druh < 25) {
      // Now and then more than a start reads again (a device left unread
      // for long), so that the window of the pointer on the disk is met.
      const int n = Sanca(4) ? Nahodne(520, 700) : Sanca(20) ? Nahodne(20, 80) : Nahodne(1, 8);
      // A device holds one ring of records: a new one takes the slot of the
      // oldest. Those not read yet (and those a start may read again, a
      // window behind) are never written over: a device left unread that
      // long has lost records itself.
      const bussim::Device d = sim->DeviceState(a);
      const int neprecitane = (d.writeSlot - d.readPointer + kSloty) % kSloty;
      const int miesto = std::max(0, kSloty - kDohanianie - neprecitane);
      if (n > miesto) {
        Log("%d records at device %d (%d: its ring holds no more unread)", n, a, miesto);
      } else {
        Log("%d records at device %d", n, a);
      }
      Pridaj(a, std::min(n, miesto));
    } else if (druh < 50) {
      switch (Nahodne(0, 4)) {
        case 4:
          PlnyDisk(!poruchy_.plnyDisk);
          break;
        case 0:
          PrepniFlushLogu();
          break;
        case 1:
          poruchy_.zapisIni = !poruchy_.zapisIni;
          poruchy_.odmietolZapis = false;
          poruchy_.zapisOdmietnuty = false;
          Log("INI writes %s", poruchy_.zapisIni ? "refused" : "work again");
          break;
        case 2:
          poruchy_.flushPriecinka = !poruchy_.flushPriecinka;
          poruchy_.odmietolFlush = false;
          poruchy_.flushOdmietnuty = false;
          Log("the INI folder's flush %s", poruchy_.flushPriecinka ? "refused" : "works again");
          break;
        default:
          poruchy_.citanieIni = !poruchy_.citanieIni;
          poruchy_.odmietolCitanie = false;
          Log("INI reads %s", poruchy_.citanieIni ? "refused" : "work again");
          break;
      }
      if (poruchy_.ziadna()) zaciatkovVEpizode_ = 0;
    } else if (druh < 57) {
      const auto text = SuborTeraz();
      if (!text) return;
      QStringList riadky = platform::ProfileLines(*text);
      if (Sanca(40)) {
        platform::SetProfileValue(riadky, kUkazovatele, QString::number(a), QStringLiteral("abc"));
        Log("another writer replaces the INI file, the pointer of device %d 'abc'", a);
      } else {
        Log("another writer replaces the INI file");
      }
      InyZapisovatel(riadky);
    } else if (druh < 65) {
      Log("a pause ends");
      ZacniKomunikaciu();
      Bez(Nahodne(0, 300));
      ResetujKomunikaciu();
    } else if (druh < 72) {
      if (!vDatabaze_.count(a)) return;
      const bool novy = Sanca(50);
      Log("the properties window of device %d closes%s", a, novy ? " on a replaced lock" : "");
      ZacniKomunikaciu();
      if (novy) {
        NovyZamok(a, false);
        oknaNaNahradenom_[a] = OtazkyNaUkazovatel(a);
      }
      Bez(Nahodne(0, 300));
      gPrvyCyklusVypytovania = false;
      gNacitavanieStarychZaznamov = true;
      ResetujKomunikaciuZariadenia(a);
    } else if (druh < 77) {
      if (vDatabaze_.count(a)) {
        if (!bezi_) return;
        const jet::Error chyba = VymazZariadenie(a);
        Log("device %d deleted%s", a, chyba ? " (refused)" : "");
        ZistiZariadenia();
        if (!vDatabaze_.count(a)) {
          Uvolni(a);
          // Its numbers that open its door go with it: a call of one that
          // rings now may find it listed or not.
          bezCisel_.insert(a);
          if (zvoni_ && hovory_.back().adresa == a) hovory_.back().mohlNeulozit = true;
        }
      } else {
        Log("a new device at %d", a);
        ZacniKomunikaciu();
        NovyZamok(a, false);
        registracia_[a] = QStringLiteral("zámok %1").arg(++registracii_);
        if (!bezi_ || !gGlobalnaDatabaza->Execute(
                          QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, komm_ok, "
                                         "nevypytovat, treba_aktualizovat, ignorovat_alarmy, umiestnenie) VALUES (?, "
                                         "1, True, False, False, False, ?)"),
                          {a, registracia_[a]})) {
          Log("  (refused)");
        }
        ZistiZariadenia();
        // Its properties window closes, as for any device new in the database.
        gPrvyCyklusVypytovania = false;
        gNacitavanieStarychZaznamov = true;
        ResetujKomunikaciuZariadenia(a, true);
      }
    } else if (druh < 81) {
      if (!bezi_) return;
      VolbaInejDatabazy();
    } else if (druh < 90) {
      Log("the program is killed");
      Zabitie();
    } else {
      Log("the power is cut");
      Vypadok();
    }
  }

  // Another database chosen for a while, and the first one again.
  void VolbaInejDatabazy(bool zUcastnikov = false) {
    Log("another database chosen, and back");
    volbaInej_ = true;
    for (size_t i = potvrdenych_; i < ramce_.size(); ++i) ramce_[i].priVolbe = true;
    if (zvoni_) hovory_.back().priVolbe = true;
    for (const QString& cesta : {ina(), databaza()}) {
      ZacniKomunikaciu();
      const QString predVolbou = volba::DatabazaPredVolbou(CestaPoslednejDatabazy());
      if (bezi_) volba::ZabezpecPredZmenou(predVolbou);
      aktualna_ = cesta;
      bezi_ = false;
      if (!Otvor(cesta)) {
        Log("  (%s did not open)", qPrintable(QFileInfo(cesta).fileName()));
        gGlobalnaDatabaza.reset();
        // The choice was not kept: a start opens the last database.
        aktualna_ = databaza();
      } else {
        bezi_ = true;
        if (cesta == ina()) inaOtvorena_ = true;
      }
      if (bezi_) volba::ZabudniUkazovateleInejDatabazy(predVolbou);
      ResetujKomunikaciu();
      // The log's flushes refused while the other database is open: a row
      // written there waits for its flush when the first one is chosen again.
      const bool bezFlushu = bezi_ && cesta == ina() && flushVInej_ && !poruchy_.flushLogu;
      if (bezFlushu) PrepniFlushLogu();
      Bez(zUcastnikov ? NU(100, 500) : Nahodne(0, 500));
      if (bezFlushu && poruchy_.flushLogu) PrepniFlushLogu();
    }
    volbaInej_ = flushVInej_ = false;
    krokPoVolbe_ = krokov_;
  }

  // A fault at one exact step, on the line, or of the wall clock.
  void JednaPorucha(int a) {
    using Op = FailingDisk::Op;
    const int druh = Nahodne(0, 19);
    if (druh < 8) {
      // The n-th write, flush or read of the database or the INI file from now.
      const int co = Nahodne(0, 5), n = Sanca(70) ? Nahodne(1, 8) : Nahodne(9, 40);
      static const char* const kNazvy[] = {"database write", "database flush", "database read",
                                           "INI save",       "INI folder flush", "INI read"};
      Log("the %d-th %s from now refused once", n, kNazvy[co]);
      if (co == 0) {
        OdmietniZapis(n);
      } else if (co < 3) {
        disk_->refuseNth(co == 1 ? Op::Sync : Op::Read, n);
        if (co == 1) ++odmietnutiZapisu_;
      } else {
        jedenIni_[co - 3] = n;
      }
    } else if (druh < 16) {
      bussim::Fault f;
      f.address = a;
      f.count = Nahodne(1, 3);
      switch (Nahodne(0, 4)) {
        case 0:
          f.kind = bussim::FaultKind::RequestLost;
          Log("the next %d requests to device %d lost on the line", f.count, a);
          break;
        case 1:
          f.kind = bussim::FaultKind::NoAnswer;
          Log("the next %d replies of device %d lost on the line", f.count, a);
          break;
        case 2:
          f.kind = bussim::FaultKind::Late;
          f.delayMs = Nahodne(50, kNajviacMeskania);
          mozeMeskat_ = true;
          Log("the next %d replies of device %d %d ms late", f.count, a, f.delayMs);
          break;
        case 3:
          f.kind = bussim::FaultKind::Garble;
          f.splitAt = Nahodne(0, 1000);
          f.bytes = QByteArray(1, char(Nahodne(1, 255)));
          Log("the next %d replies of device %d garbled", f.count, a);
          break;
        default:
          f.kind = bussim::FaultKind::BadChecksum;
          Log("the next %d replies of device %d with a wrong checksum", f.count, a);
          break;
      }
      sim->AddFault(f);
    } else if (druh < 18) {
      linka_ = !linka_;
      const int percent = Nahodne(5, 25);
      sim->SetRandomFaults(linka_ ? percent : 0, rng_());
      if (linka_) mozeMeskat_ = true;
      Log(linka_ ? "the line bends %d%% of the replies" : "the line is clean again", percent);
    } else {
      const qint64 krok = (Sanca(50) ? -1 : 1) * qint64(Nahodne(60, 7200));
      clock_.stepWallSecs(krok);
      if (zvoni_) hovory_.back().krokHodinPocas = true;
      Log("the wall clock steps %lld s", static_cast<long long>(krok));
    }
  }

  const QDateTime kZaciatok{QDate(2026, 1, 15), QTime(10, 0, 0)};
  testing_support::TestClock clock_{kZaciatok, false};
  QByteArray sablona_;
  std::mt19937 rng_;
  std::ostringstream plan_;
  std::vector<std::string> chyby_;
  std::map<int, std::vector<Zaznam>> drzi_;  // what each device at an address holds
  std::vector<Zaznam> uzNedrzi_;             // records of replaced or deleted locks
  // Per device whose window closed on a replaced lock, how often it had been
  // asked for its pointer then.
  std::map<int, size_t> oknaNaNahradenom_;
  std::set<int> vDatabaze_;
  // Per address, the registration (the row's location text) of the lock
  // there: a new device's row names its lock; the devices set up at first
  // name none.
  std::map<int, QString> registracia_;
  int registracii_ = 0;
  Poruchy poruchy_;
  int jedenIni_[3] = {0, 0, 0};  // per INI step, the countdown to its one refusal (0: none)
  bool linka_ = false;           // the line bends replies at random
  bool mozeMeskat_ = false;      // a reply may still be late on the line
  std::optional<QByteArray> trvalyIni_;  // the INI file as the disk holds it
  testing_support::FailingDisk* disk_ = nullptr;
  QString aktualna_;
  bool bezi_ = false;
  bool stall_ = false;
  int zaciatkovVEpizode_ = 0;
  qint64 zaciatokMs_ = 0;
  int pocitadlo_ = 0;
  // The peers.
  QObject prijimac_;
  QElapsedTimer realne_;
  std::mt19937 rngU_;
  int typDDS_ = -1;
  std::unique_ptr<ddssim::DdsSimulator> dds_;
  std::unique_ptr<gsmsim::GsmSimulator> gsm_;
  std::vector<RamecDDS> ramce_;  // issued, in order
  int potvrdenych_ = 0;          // of them answered (the module lets them go in order)
  std::vector<Hovor> hovory_;
  bool zvoni_ = false;     // the last call rings
  bool vydavaju_ = false;  // the peers issue events
  qint64 dalsiRamecMs_ = 0, dalsiHovorMs_ = 0, poslednyReal_ = 0, dalsieOpakovanieDdsMs_ = 0;
  // The database's writes and flushes the schedule refused so far (a full
  // disk, or an episode of refused flushes, counts once).
  int odmietnutiZapisu_ = 0;
  // The refusals as an event ends: one that lasts counts as come already.
  int OdmietnutiPriKonci() const { return odmietnutiZapisu_ + (poruchy_.plnyDisk || poruchy_.flushLogu ? 1 : 0); }
  std::vector<int> adresyDveri_;
  std::set<int> bezCisel_;  // devices deleted, and the numbers listed for them
  std::map<std::string, int> odovzdane_, odovzdaneBeh_;  // handed on: in all, in this run
  bool cakaOdmietnutie_[3] = {false, false, false};
  bool volbaInej_ = false, inaOtvorena_ = false;
  qint64 krokov_ = 0, krokPoVolbe_ = 0;
  int beh_ = 0;  // runs of the program so far (each start begins one)
  // The program's clock when this run was ready for the module (the
  // database open, its port too) and for the modem (a check passed); -1:
  // not yet.
  qint64 pripravenyDdsMs_ = -1, pripravenyGsmMs_ = -1;
  bool ticho_ = false;  // a quiet: the module issues nothing new
  // What the peers' moments drew: a stop (a kill or a cut) at this time of
  // the program's clock (-1: none), another database chosen, the disk's room
  // again, the call whose number calls next.
  qint64 zastavenieMs_ = -1, koniecPlnehoMs_ = -1;
  bool zastavenieVypadkom_ = false, volbaNaplanovana_ = false;
  int preferovanyHovor_ = -1;
  // Flushes that take long, and a disk that fills inside the next flush
  // (set on the flushing side).
  std::atomic<int> pomaleFlushe_{0}, pomalyFlushMs_{0};
  std::atomic<bool> naplnitPriFlushi_{false}, naplnenyPriFlushi_{false};
  bool pomaleBoli_ = false;
  bool flushVInej_ = false;                  // the first flush in the other database chosen is refused
  qint64 krokReal_ = 0;                      // real time of the last step's move of the clock
  qint64 ddsZaneprazdnenyReal_ = -1000000;   // real time the module last held a frame
};

// The seeds from the environment, or the fixed set.
std::vector<quint32> Semienka() {
  std::vector<quint32> out;
  quint32 od = 1, po = 30;
  if (const char* s = std::getenv("KALVORT_SIMULACIA_SEMIENKA")) {
    const QString t = QString::fromLatin1(s);
    od = t.section('-', 0, 0).toUInt();
    po = t.contains('-') ? t.section('-', 1, 1).toUInt() : od;
  }
  quint32 k = 0, n = 1;
  if (const char* s = std::getenv("KALVORT_SIMULACIA_DIEL")) {
    k = QString::fromLatin1(s).section('/', 0, 0).toUInt();
    n = std::max(1u, QString::fromLatin1(s).section('/', 1, 1).toUInt());
  }
  for (quint32 i = od; i <= po; ++i)
    if (i % n == k) out.push_back(i);
  return out;
}

TEST_F(PollingSimulation, EverySeedStoresEveryRecordOnceAndReadsEveryDeviceToItsEnd) {
  int zlyhalo = 0;
  const std::vector<quint32> semienka = Semienka();
  QElapsedTimer t;
  t.start();
  for (const quint32 s : semienka) {
    const std::string vysledok = Beh(s);
    if (!vysledok.empty()) {
      ++zlyhalo;
      ADD_FAILURE() << vysledok;
      std::fprintf(stderr, "FAILED SEED %u\n", s);
    }
  }
  std::fprintf(stderr, "simulation: %zu seeds, %d failed, %lld ms\n", semienka.size(), zlyhalo,
               static_cast<long long>(t.elapsed()));
}

}  // namespace
