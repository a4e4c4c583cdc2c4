// Polling when its writes are refused: the INI file (record pointer, last
// reply) or the database (a full disk). The stall is shown while it lasts,
// the device is asked again at every pass, and once the writes work again
// the polling catches up with every record stored once and handed on once.

#include <sys/mount.h>
#include <unistd.h>

#include <functional>

#include <QDir>
#include <QFile>

#include "PollingFixture.h"
#include "common/ProgramovyAdresar.h"
#include "db/PredvoleneZaznamy.h"
#include "link/PoruchaUkladania.h"
#include "platform/ini/Profile.h"
#include "support/FailingDisk.h"
#include "support/MalyDisk.h"

namespace linktest {
namespace {

const QByteArray kKluc = "0123456789ABCDEF";
const QString kAlarm = QStringLiteral("Udalosti zo zariadení sa neukladajú");

class StorageFault : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    startBus();
  }

  int rows() { return count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami")); }
  bool pointerIs(int adresa, int slot) { return ini("IDENTIFIKATORY_ZAZNAMOV", adresa) == QString::number(slot); }
  QStringList journal() { return column(QStringLiteral("SELECT udalost FROM zurnal ORDER BY datumcas")); }
  int askedFor(const QByteArray& request) {
    const auto p = payloads(5);
    return int(std::count(p.begin(), p.end(), request));
  }

  // Device 5 with its first record read, and three more records waiting.
  void firstRecordRead() {
    busDevice(5, 1);
    sim->AddEvent(5, t0, kKluc, '1');
    ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
    for (int i = 1; i <= 3; ++i) sim->AddEvent(5, t0.addSecs(60 * i), kKluc, '2');
  }

  // Over the power-cut seam: device 5's first record on the disk, the other
  // three stored while the log's flush is refused.
  void ostatneBezFlushu(testing_support::FailingDisk& disk) {
    nadDiskomSVypadkom(disk);
    firstRecordRead();
    ASSERT_EQ(ini("UKAZOVATELE_NA_DISKU", 5), "1");
    disk.failSyncs(true);
    ASSERT_TRUE(pollUntil([&] { return rows() == 4; }));
  }

  // Every record in the log once and handed on once, in order.
  void expectAllOnce(const MonitorDouble& monitor) {
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT datumcas FROM udalosti_s_klucami)")), 4);
    ASSERT_EQ(monitor.udalosti.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(monitor.udalosti[i].datumCas, t0.addSecs(60 * i)) << i;
    EXPECT_EQ(ini("POSLEDNE_ZAZNAMY", 5),
              QString::fromLatin1("P0003=" + bussim::EventRecord(t0.addSecs(180), kKluc, '2')));
  }

  // From here on the program's database goes through the power-cut seam
  // (the polling starts afresh on it).
  void nadDiskomSVypadkom(testing_support::FailingDisk& disk) {
    gGlobalnaDatabaza->Close();
    disk.keepDurableContent();
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    ResetujKomunikaciu();
  }
  // The power goes: the program's memory with it, and what the disk had not
  // yet made safe. The files are left as the next start finds them.
  void vypadokNapajania(testing_support::FailingDisk& disk) {
    disk.cutPower();
    ZahodOdlozeneUkazovatele();
    VynulujVypytovanie();
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
    disk.restoreAfterCut();
  }

  // A test's row runs twice over the power-cut seam, `vypadok` telling
  // whether it ends in a power cut or in a kill.
  void poZabitiAjVypadku(const std::function<void(testing_support::FailingDisk&, bool vypadok)>& riadok) {
    const struct {
      const char* name;
      bool vypadok;
    } pripady[] = {{"the program is killed", false}, {"the power goes", true}};
    nadDiskomPoRiadkoch(pripady, [&](const auto& p, testing_support::FailingDisk& disk) { riadok(disk, p.vypadok); });
  }
  // Each row of a table on its own start over the power-cut seam.
  template <class Riadky, class F>
  void nadDiskomPoRiadkoch(const Riadky& pripady, F riadok) {
    for (const auto& p : pripady) {
      SCOPED_TRACE(p.name);
      if (&p != std::begin(pripady)) restart();
      testing_support::FailingDisk disk;
      ZatvorenieDatabazy zatvor;
      nadDiskomSVypadkom(disk);
      riadok(p, disk);
    }
  }
  // The program is killed: its memory goes, the files stay as they are.
  void zabitie() {
    ZahodOdlozeneUkazovatele();
    VynulujVypytovanie();
    gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }
  // The program is killed, or the power goes, while the INI file refuses
  // writes; then the file takes them again, as the next start finds it.
  void koniecPriOdmietanychZapisoch(testing_support::FailingDisk& disk, bool vypadok) {
    if (vypadok)
      vypadokNapajania(disk);
    else
      zabitie();
    platform::SetProfileSaveFaultForTest({});
    gIniSubor.setFileName(folder.file("kalvort.ini"));
  }

  // The next start reads device 5's `spolu` records from slot `prvy` on
  // (within `ms` of real time), and every one of them is in the log once.
  void dalsiStartPrecitaKazdyRaz(int spolu, int ms, int prvy = 0) {
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    ResetujKomunikaciu();
    ASSERT_TRUE(pollUntil([&] { return pointerIs(5, (prvy + spolu) % 1800); }, ms));
    EXPECT_EQ(rows(), spolu);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT datumcas FROM udalosti_s_klucami)")), spolu);
  }

  // From here on the INI file refuses every write, as a full disk does.
  static void iniOdmietaZapisy() {
    platform::SetProfileSaveFaultForTest([](const QString& file) {
      return file.endsWith(QLatin1String("kalvort.ini")) ? QStringLiteral("No space left on device") : QString();
    });
  }

  // How many rows hold the record of that time.
  int ulozene(const QDateTime& t) {
    return count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE datumcas = ?"), {t});
  }

  // Device 5 as a start finds it after a power cut: its pointer on the disk
  // is 10, slots 10 and 11 hold records the log lost, slot 12 is empty, and
  // the device names slot 20 as its pointer; with `vSlote20`, a new record
  // is there.
  void stratenePredPrazdnymSlotom(bool vSlote20 = false) {
    busDevice(5, 1);
    gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("10"));
    sim->SetPointers(5, 10, 0);
    sim->AddEvent(5, t0, kKluc, '1');
    sim->AddEvent(5, t0.addSecs(60), kKluc, '1');
    sim->SetPointers(5, 20, 20);
    if (vSlote20) sim->AddEvent(5, t0.addSecs(120), kKluc, '1');
  }

  // Device 5's reply to `prikaz` comes 200 ms late on the line: a reply the
  // test sends meanwhile is taken first.
  void neskoraOdpoved(const QByteArray& prikaz) {
    bussim::Fault f;
    f.kind = bussim::FaultKind::Late;
    f.address = 5;
    f.delayMs = 200;
    f.command = prikaz;
    sim->AddFault(f);
  }

  // Device 5 holds three records in slots 20 to 22 and names slot `slot`.
  void triZaznamyOdSlotu20(int slot) {
    busDevice(5, 1);
    sim->SetPointers(5, 20, 0);
    for (int i = 0; i < 3; ++i) sim->AddEvent(5, t0.addSecs(i), kKluc, '1');
    sim->SetPointers(5, 23, slot);
  }
  // They are read up to slot 23, each stored once.
  void triZaznamyPrecitane() {
    EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 23) && rows() == 3; }))
        << "asked P0020? " << askedFor("P0020?") << " times";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ulozene(t0.addSecs(i)), 1) << i;
  }

  // The INI file refuses once the first write after the device is next asked
  // for its pointer; `odmietnuty` tells whether it did.
  void odmietniPrvyZapisPoUkazovateli() {
    odmietnuty = false;
    const int predtym = askedFor("P?");
    platform::SetProfileStepFaultForTest([this, predtym](platform::ProfileStep krok, const QString& subor) {
      if (krok != platform::ProfileStep::Save || odmietnuty || !subor.endsWith(QLatin1String("kalvort.ini")) ||
          askedFor("P?") == predtym)
        return QString();
      odmietnuty = true;
      return QStringLiteral("No space left on device");
    });
  }
  void TearDown() override {
    platform::SetProfileStepFaultForTest({});
    LinkTest::TearDown();
  }
  bool odmietnuty = false;

  const QDateTime t0{QDate(2026, 1, 15), QTime(9, 0)};
};

TEST_F(StorageFault, ARefusedIniWriteIsJournaledAlarmedAndCaughtUp) {
  MonitorDouble monitor;
  firstRecordRead();
  iniOdmietaZapisy();
  ASSERT_TRUE(pollUntil([&] { return UkladanieUdalostiZlyhava(); }));
  EXPECT_EQ(PopisPoruchyUkladania(), "kalvort.ini: No space left on device");
  EXPECT_EQ(journal().last(), "Udalosti sa neukladajú: kalvort.ini: No space left on device");
  EXPECT_EQ(column(QStringLiteral("SELECT stav_alarmu FROM alarmy WHERE text_alarmu = ?"), {kAlarm}),
            QStringList{QStringLiteral("1")});
  EXPECT_TRUE(gZobrazitAlarmy);
  EXPECT_TRUE(zvuk.requests.empty());  // the alarm row stands; no siren of its own

  // The records go on into the log (they are safe there, and found as
  // duplicates should the device be read again from the written pointer);
  // the pointer on the disk stays, the write is tried again, the stall stays
  // shown, and nothing more is written to the journal meanwhile.
  const int linesDuringStall = journal().size();
  const int savesBefore = platform::ProfileSaves();
  ASSERT_TRUE(pollUntil([&] { return rows() == 4 && askedFor("P0004?") >= 3; }));
  EXPECT_TRUE(UkladanieUdalostiZlyhava());
  EXPECT_EQ(ini("IDENTIFIKATORY_ZAZNAMOV", 5), "1");
  EXPECT_EQ(journal().size(), linesDuringStall);
  EXPECT_EQ(platform::ProfileSaves(), savesBefore);  // refused writes are not counted

  platform::SetProfileSaveFaultForTest({});
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 4); }));
  EXPECT_FALSE(UkladanieUdalostiZlyhava());
  EXPECT_EQ(journal().last(), "Ukladanie udalostí obnovené");
  EXPECT_EQ(column(QStringLiteral("SELECT stav_alarmu FROM alarmy WHERE text_alarmu = ?"), {kAlarm}),
            QStringList{QStringLiteral("3")});
  expectAllOnce(monitor);
}

// While the pointers kept for the INI file wait after a refused write, a
// write that changes nothing (forgetting the pointer on the disk of a
// device that has none) succeeds on the same disk: it does not end the
// stall. The journal has one line for the stall and one for its end.
TEST_F(StorageFault, WhileKeptPointersWaitAWriteThatChangesNothingDoesNotEndTheStall) {
  MonitorDouble monitor;
  firstRecordRead();
  iniOdmietaZapisy();
  ASSERT_TRUE(pollUntil([&] { return rows() == 4 && UkladanieUdalostiZlyhava(); }));
  // Several retries of the kept pointers' write (one a second) meanwhile;
  // the forgetting goes with the kept pointers, and is refused with them.
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(ZabudniUkazovatelNaDisku(7));
    pollUntil([] { return false; }, 400);
    EXPECT_TRUE(UkladanieUdalostiZlyhava()) << i;
  }
  const auto riadky = [&](const QString& text) { return int(journal().filter(text).size()); };
  EXPECT_EQ(riadky(QStringLiteral("Udalosti sa neukladajú")), 1);
  EXPECT_EQ(riadky(QStringLiteral("Ukladanie udalostí obnovené")), 0);

  platform::SetProfileSaveFaultForTest({});
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 4) && !UkladanieUdalostiZlyhava(); }));
  EXPECT_EQ(riadky(QStringLiteral("Udalosti sa neukladajú")), 1);
  EXPECT_EQ(riadky(QStringLiteral("Ukladanie udalostí obnovené")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM alarmy WHERE text_alarmu = ?"), {kAlarm}), 1);
  expectAllOnce(monitor);
}

// The same with nothing kept: the stall comes of a new device's pointer to
// learn, whose write the INI file refuses. A write that only finds its text
// already in the file (forgetting the pointer on the disk of a device that
// has none, as a deletion does) succeeds without the disk: the stall lasts
// until the refused write is taken.
TEST_F(StorageFault, AWriteThatOnlyFindsItsTextInTheFileDoesNotEndAnIniStall) {
  busDevice(5, 1);
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 0); }));  // its write replaced the file
  iniOdmietaZapisy();
  busDevice(6, 1);
  ASSERT_TRUE(pollUntil([&] { return UkladanieUdalostiZlyhava(); }));
  bool skoncila = false;
  const auto sleduj = [&] {
    skoncila = skoncila || !UkladanieUdalostiZlyhava();
    return false;
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ZabudniUkazovatelNaDisku(7));
    sleduj();
    pollUntil(sleduj, 400);
  }
  EXPECT_FALSE(skoncila);
  const auto riadky = [&](const QString& text) { return int(journal().filter(text).size()); };
  EXPECT_EQ(riadky(QStringLiteral("Udalosti sa neukladajú")), 1);
  EXPECT_EQ(riadky(QStringLiteral("Ukladanie udalostí obnovené")), 0);

  platform::SetProfileSaveFaultForTest({});
  ASSERT_TRUE(pollUntil([&] { return pointerIs(6, 0) && !UkladanieUdalostiZlyhava(); }));
  EXPECT_EQ(riadky(QStringLiteral("Udalosti sa neukladajú")), 1);
  EXPECT_EQ(riadky(QStringLiteral("Ukladanie udalostí obnovené")), 1);
}

// The disk under the database is full: neither the journal nor the alarm
// table takes a row, so the siren sounds until the disk has room again;
// the beginning of the stall reaches the journal afterwards.
TEST_F(StorageFault, AFullDiskUnderTheDatabaseSoundsTheSirenAndIsCaughtUp) {
  testing_support::FailingDisk disk;
  disk.setError(SQLITE_FULL);
  // The program's connection goes through the failing disk from now on, and
  // is closed before the failing disk goes.
  ZatvorenieDatabazy zatvor;
  gGlobalnaDatabaza->Close();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  MonitorDouble monitor;
  firstRecordRead();
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("ALARM_ZVUK_FNAME"), QStringLiteral("poplach.wav"));
  const int linesBefore = journal().size();

  disk.failAllFiles(true);
  ASSERT_TRUE(pollUntil([&] { return UkladanieUdalostiZlyhava(); }));
  EXPECT_TRUE(PopisPoruchyUkladania().contains(QLatin1String("database or disk is full")))
      << PopisPoruchyUkladania().toStdString();
  ASSERT_FALSE(zvuk.requests.empty());
  EXPECT_EQ(zvuk.playing.toStdString(), (gAdresarAplikacie + "poplach.wav").toStdString());
  EXPECT_TRUE(zvuk.looping);
  EXPECT_TRUE(gZobrazitAlarmy);
  ASSERT_TRUE(pollUntil([&] { return askedFor("P0001?") >= 3; }));
  EXPECT_EQ(monitor.udalosti.size(), 1u);  // nothing handed on that is not stored
  EXPECT_EQ(ini("IDENTIFIKATORY_ZAZNAMOV", 5), "1");

  disk.failAllFiles(false);
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 4); }));
  EXPECT_FALSE(UkladanieUdalostiZlyhava());
  EXPECT_TRUE(zvuk.playing.isEmpty());
  const QStringList lines = journal().mid(linesBefore);
  ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].startsWith("Udalosti sa neukladali od 15.1.2026 ")) << lines[0].toStdString();
  EXPECT_EQ(lines[1], "Ukladanie udalostí obnovené");
  expectAllOnce(monitor);
}

// A device read again from a pointer behind its records (as after a power
// cut): each record is found in the log as a duplicate. Any single call to
// the database refused meanwhile (a read the disk refuses, among them the
// duplicate test) leaves every record stored once.
TEST_F(StorageFault, AnySingleRefusedCallWhileRecordsAreReadAgainStoresEachOnce) {
  busDevice(5, 1);
  for (int i = 0; i < 3; ++i) sim->AddEvent(5, t0.addSecs(60 * i), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 3) && rows() == 3; }));
  for (int n = 1; n <= 40; ++n) {
    SCOPED_TRACE(n);
    ZacniKomunikaciu();
    gIniSubor.setIniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("5"), QStringLiteral("0"));
    gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("0"));
    ResetujKomunikaciu();
    sim->SetPointers(5, 3, 0);
    gGlobalnaDatabaza->FailNthCall(n);
    ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 3) && !UkladanieUdalostiZlyhava(); }));
    gGlobalnaDatabaza->FailNthCall(0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ulozene(t0.addSecs(60 * i)), 1) << i;
  }
}

// A real small file system filled to its last byte under the program folder
// (database and INI file alike); needs the right to mount one.
TEST_F(StorageFault, AFullFileSystemIsShownAndCaughtUpOnceItHasRoomAgain) {
  const QString mnt = folder.file("maly_disk");
  ASSERT_TRUE(QDir().mkpath(mnt));
  if (::mount("tmpfs", QFile::encodeName(mnt).constData(), "tmpfs", 0, "size=3m") != 0)
    GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  struct Unmount {
    QByteArray path;
    ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
  } unmount{QFile::encodeName(mnt)};

  // The program folder on the small file system.
  TearDown();
  gIniSubor.setFileName(mnt + "/kalvort.ini");
  boxes.answer(platform::MsgResult::Yes);
  ASSERT_TRUE(OtvorGlobalnuDatabazu(mnt + "/kalvort.mdb", nullptr));
  boxes.clear();
  gCasSynchronizacie = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
  gPrvyCyklusVypytovania = true;
  gNacitavanieStarychZaznamov = false;
  startBus();
  MonitorDouble monitor;
  firstRecordRead();

  // Ballast up to the last byte.
  const QString ballast = mnt + "/ballast";
  {
    QFile f(ballast);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray block(64 * 1024, 'b');
    while (f.write(block) == block.size() && f.flush()) {
    }
    const QByteArray byte(1, 'b');
    while (f.write(byte) == 1 && f.flush()) {
    }
  }
  ASSERT_TRUE(pollUntil([&] { return UkladanieUdalostiZlyhava(); }, 10000));
  EXPECT_FALSE(PopisPoruchyUkladania().isEmpty());
  EXPECT_TRUE(gZobrazitAlarmy);
  ASSERT_TRUE(pollUntil([&] { return askedFor("P0001?") + askedFor("P0002?") + askedFor("P0003?") >= 3; }));

  ASSERT_TRUE(QFile::remove(ballast));
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 4) && !UkladanieUdalostiZlyhava(); }, 10000));
  EXPECT_EQ(journal().last(), "Ukladanie udalostí obnovené");
  expectAllOnce(monitor);

  gKomunikacnyPort.reset();
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
}

// The server loses its power while a burst of records is read: every write
// since the last flush is gone when it starts again, the records of the
// burst among them, while the device's own pointer has moved past them. The
// start reads them again; none is lost and none stored twice.
TEST_F(StorageFault, APowerCutInABurstLosesNoRecordAndStoresNoneTwice) {
  struct Pripad {
    const char* name;
    int readFirst;   // records read and flushed (the device's turn ended) before the burst
    int burst;       // records of the burst
    int readBefore;  // of the burst, stored when the power goes
  } pripady[] = {
      {"in the first burst", 0, 40, 15},
      {"in a burst after a flushed one", 10, 30, 12},
  };
  nadDiskomPoRiadkoch(pripady, [&](const Pripad& p, testing_support::FailingDisk& disk) {
    busDevice(5, 1);
    const int spolu = p.readFirst + p.burst;
    for (int i = 0; i < p.readFirst; ++i) sim->AddEvent(5, t0.addSecs(60 * i), kKluc, '1');
    if (p.readFirst > 0) {
      ASSERT_TRUE(pollUntil([&] { return pointerIs(5, p.readFirst); }));
    }
    for (int i = p.readFirst; i < spolu; ++i) sim->AddEvent(5, t0.addSecs(60 * i), kKluc, '1');
    ASSERT_TRUE(pollUntil([&] { return rows() >= p.readFirst + p.readBefore; }));

    vypadokNapajania(disk);
    ASSERT_LT(sim->DeviceState(5).readPointer, spolu);  // the burst was cut in its middle

    dalsiStartPrecitaKazdyRaz(spolu, 10000);
  });
}

// The INI file refuses the writes that move the pointer on the disk while a
// long burst is read: the records go on into the log, but the device is read
// no further than a start after a power cut reads again from the pointer on
// the disk (512 slots), counted on the ring of slots, over its end as
// anywhere else. The power goes while it waits there: the start reads the
// device again from the pointer on the disk, and every record is stored once.
TEST_F(StorageFault, WhileTheIniRefusesWritesADeviceIsReadNoFurtherThanAStartReadsAgain) {
  const struct {
    const char* name;
    int naDisku;  // the pointer on the disk when the INI file starts refusing
    // Only the flush of the INI file's folder is refused: every new text
    // stands in the file, renamed, but not on the disk.
    bool lenFlushPriecinka = false;
  } pripady[] = {
      {"from the ring's start", 1},
      {"across the ring's end", 1700},
      {"the folder's flush refused", 1, true},
  };
  constexpr int kSpolu = 701;
  nadDiskomPoRiadkoch(pripady, [&](const auto& p, testing_support::FailingDisk& disk) {
    gKomunikacnyPort->setBaudRate(115200);  // hundreds of records in a few seconds
    busDevice(5, 1);
    // The first record in the slot before the pointer on the disk.
    const int prvy = p.naDisku - 1;
    sim->SetPointers(5, prvy, prvy);
    sim->AddEvent(5, t0, kKluc, '1');
    ASSERT_TRUE(pollUntil([&] { return pointerIs(5, p.naDisku); }));
    ASSERT_EQ(ini("UKAZOVATELE_NA_DISKU", 5), QString::number(p.naDisku));

    // What the disk holds of the INI file from here on.
    const QByteArray iniNaDisku = folder.read(QStringLiteral("kalvort.ini"));
    if (p.lenFlushPriecinka) {
      platform::SetProfileStepFaultForTest([](platform::ProfileStep krok, const QString&) {
        return krok == platform::ProfileStep::FolderFlush ? QStringLiteral("Input/output error") : QString();
      });
    } else {
      iniOdmietaZapisy();
    }
    for (int i = 1; i < kSpolu; ++i) sim->AddEvent(5, t0.addSecs(i), kKluc, '1');
    // How far ahead of the pointer on the disk the device was last asked; 512
    // is the last slot within the window.
    const auto vpred = [&] { return (sim->DeviceState(5).readPointer - p.naDisku + 1800) % 1800; };
    ASSERT_TRUE(pollUntil([&] { return vpred() > 512 || rows() == 1 + 513; }, 20000));
    EXPECT_FALSE(pollUntil([&] { return vpred() > 512; }, 1000))
        << "read up to slot " << sim->DeviceState(5).readPointer << ", " << vpred() << " ahead";
    EXPECT_TRUE(UkladanieUdalostiZlyhava());

    vypadokNapajania(disk);
    platform::SetProfileSaveFaultForTest({});
    platform::SetProfileStepFaultForTest({});
    folder.write(QStringLiteral("kalvort.ini"), iniNaDisku);
    gIniSubor.setFileName(folder.file("kalvort.ini"));

    dalsiStartPrecitaKazdyRaz(kSpolu, 30000, prvy);
  });
}

// A device read again after a start that has nothing in a slot it gave
// before lost its memory: that empty slot becomes the pointer on the disk at
// once, the device's own pointer the end to read on from. The records read
// again up to the empty slot are flushed first: a power cut right after
// keeps them.
TEST_F(StorageFault, TheJumpPastAnEmptySlotWhileReadingAgainKeepsWhatWasReadAcrossAPowerCut) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  nadDiskomSVypadkom(disk);
  stratenePredPrazdnymSlotom();
  ASSERT_TRUE(pollUntil([&] { return ini("UKAZOVATELE_NA_DISKU", 5) == "12"; }));
  ASSERT_EQ(rows(), 2);

  vypadokNapajania(disk);

  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  EXPECT_EQ(rows(), 2);
}

// The disk refuses the jump past an empty slot while reading again: the
// log's flush (the records read again may not be on the disk) or the INI
// file the pointer's write. The pointer on the disk stays where it was, the
// device is read again up to its empty slot, and the jump is made once the
// disk takes it. The power going meanwhile loses none of the records read
// again; once the refusal ends, reading goes on from the device's own
// pointer.
TEST_F(StorageFault, AJumpPastAnEmptySlotThatTheDiskRefusesIsMadeOnceItTakesItAndLosesNothing) {
  // FlushPriecinka: only the INI folder's flush is refused, from before the
  // device names its pointer; every text stands in the file, not on the disk.
  enum class Odmieta { Flush, ZapisIni, FlushPriecinka };
  const struct {
    const char* name;
    Odmieta odmieta;
    bool vypadok;  // the power goes while the jump is refused; else the refusal ends
    // Meanwhile a pause ends (the hourly time sync, a door command, any
    // window): the device's pointer is learnt again, and it names the empty
    // slot it was asked last.
    bool prestavka = false;
  } pripady[] = {
      {"flushes refused, the power goes", Odmieta::Flush, true},
      {"flushes refused until they work again", Odmieta::Flush, false},
      {"INI writes refused, the power goes", Odmieta::ZapisIni, true},
      {"INI writes refused until they work again", Odmieta::ZapisIni, false},
      {"flushes refused while a pause ends", Odmieta::Flush, false, true},
      {"the INI folder's flush refused, the power goes", Odmieta::FlushPriecinka, true},
  };
  const auto naDisku = [&] { return ini("UKAZOVATELE_NA_DISKU", 5).toInt(); };
  nadDiskomPoRiadkoch(pripady, [&](const auto& p, testing_support::FailingDisk& disk) {
    stratenePredPrazdnymSlotom(true);
    const QByteArray iniNaDisku = folder.read(QStringLiteral("kalvort.ini"));
    if (p.odmieta == Odmieta::Flush) {
      disk.failSyncs(true);
    } else if (p.odmieta == Odmieta::FlushPriecinka) {
      platform::SetProfileStepFaultForTest([](platform::ProfileStep krok, const QString&) {
        return krok == platform::ProfileStep::FolderFlush ? QStringLiteral("Input/output error") : QString();
      });
    } else {
      // Once the device has named its pointer (and reading again from the
      // pointer on the disk is written), the INI file refuses.
      ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 10); }));
      iniOdmietaZapisy();
    }
    ASSERT_TRUE(pollUntil([&] { return UkladanieUdalostiZlyhava(); }));
    if (p.odmieta == Odmieta::FlushPriecinka) {
      // The end of the reading again is not on the disk: the device is not
      // asked below it. Were it asked the empty slot, the power going then
      // would leave a start nothing but that slot to read up to.
      pollUntil([&] { return askedFor("P0012?") > 0; }, 3000);
    } else {
      EXPECT_EQ(rows(), 2);
    }
    EXPECT_EQ(naDisku(), 10);
    if (p.prestavka) {
      ASSERT_TRUE(pollUntil([&] { return askedFor("P0012?") >= 2; }));
      ResetujKomunikaciu();
      ASSERT_TRUE(pollUntil([&] { return askedFor("P?") >= 2 && askedFor("P0012?") >= 3; }));
    }

    if (p.vypadok) {
      vypadokNapajania(disk);
      disk.failSyncs(false);
      platform::SetProfileSaveFaultForTest({});
      if (p.odmieta == Odmieta::FlushPriecinka) {
        // The cut takes every text the folder's flush did not make safe.
        platform::SetProfileStepFaultForTest({});
        folder.write(QStringLiteral("kalvort.ini"), iniNaDisku);
        gIniSubor.setFileName(folder.file("kalvort.ini"));
      }
      // The start reads the device again from the pointer on the disk, up to
      // its empty slot.
      ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
      ResetujKomunikaciu();
      // The device names the empty slot it was asked last: reading again
      // still ends where it named before, past the new record.
      EXPECT_TRUE(pollUntil([&] { return ulozene(t0.addSecs(120)) > 0 && naDisku() == 21; }))
          << "asked P0012? " << askedFor("P0012?") << " times, P0020? " << askedFor("P0020?") << " times";
      EXPECT_EQ(ulozene(t0.addSecs(120)), 1);
    } else {
      disk.failSyncs(false);
      platform::SetProfileSaveFaultForTest({});
      // The jump is made: the pointer on the disk reaches the device's own
      // pointer, past the new record there.
      EXPECT_TRUE(pollUntil([&] { return ulozene(t0.addSecs(120)) > 0 && naDisku() == 21; }));
      EXPECT_EQ(naDisku(), 21);
      EXPECT_EQ(ulozene(t0.addSecs(120)), 1);
    }
    EXPECT_EQ(ulozene(t0), 1);
    EXPECT_EQ(ulozene(t0.addSecs(60)), 1);
  });
}

// A device's properties window closes while it is read again after a power
// cut (its jump past an empty slot waiting for the log's flush). If the lock
// stayed, the pointer on the disk is the only trace of what the cut took:
// it is not forgotten, and the reading again goes on to its end. A replaced
// lock names another slot than the one asked last: that end is not its own,
// and its records below it are read.
TEST_F(StorageFault, AWindowClosedWhileADeviceIsReadAgainKeepsItsPointerOnTheDisk) {
  const struct {
    const char* name;
    bool novyZamok;
  } pripady[] = {{"the same lock", false}, {"a replaced lock", true}};
  nadDiskomPoRiadkoch(pripady, [&](const auto& p, testing_support::FailingDisk& disk) {
    stratenePredPrazdnymSlotom(true);
    disk.failSyncs(true);
    ASSERT_TRUE(pollUntil([&] { return askedFor("P0012?") >= 2; }));
    std::vector<QDateTime> noveZaznamy;
    if (p.novyZamok) {
      // The new lock's records are in slots 15 to 17, below the old end.
      sim->AddDevice(5, 1);
      sim->SetPointers(5, 15, 15);
      for (int i = 0; i < 3; ++i) {
        noveZaznamy.push_back(t0.addDays(1).addSecs(i));
        sim->AddEvent(5, noveZaznamy.back(), kKluc, '1');
      }
    }
    ResetujKomunikaciuZariadenia(5);
    disk.failSyncs(false);
    if (p.novyZamok) {
      EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 18); }));
      for (const QDateTime& t : noveZaznamy) EXPECT_EQ(ulozene(t), 1);
    } else {
      EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 21); }))
          << "asked P0012? " << askedFor("P0012?") << " times, P0020? " << askedFor("P0020?") << " times";
      for (const QDateTime& t : {t0, t0.addSecs(60), t0.addSecs(120)}) EXPECT_EQ(ulozene(t), 1);
    }
  });
}

// A request the lock never heard does not count as asked; one whose reply
// was lost may have been heard. While a start reads device 5 again from the
// pointer on the disk (10) up to the end (20), noise on the line takes a
// request or its reply, and the properties window closes on the same lock
// before it is asked again. The lock names the slot it heard last: the
// records from the end on are read, every one once.
TEST_F(StorageFault, ARequestOrReplyLostBeforeAWindowClosesOnTheSameLockLosesNothing) {
  const struct {
    const char* name;
    bussim::FaultKind porucha;
    QByteArray prikaz;
  } pripady[] = {
      // Its first empty slot (12) found, the lock is asked for the end.
      {"the request for the end lost", bussim::FaultKind::RequestLost, "P0020?"},
      {"the reply from a slot below the first empty one lost", bussim::FaultKind::NoAnswer, "P0011?"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.name);
    if (&p != pripady) restart();
    stratenePredPrazdnymSlotom(true);
    sim->AddEvent(5, t0.addSecs(180), kKluc, '1');
    if (p.prikaz == "P0020?") {
      ASSERT_TRUE(pollUntil([&] { return ini("UKAZOVATELE_NA_DISKU", 5) == "12" && askedFor("P0012?") >= 1; }));
    }
    bussim::Fault f;
    f.kind = p.porucha;
    f.address = 5;
    f.command = p.prikaz;
    sim->AddFault(f);
    const int predtym = askedFor(p.prikaz);
    ASSERT_TRUE(pollUntil([&] { return askedFor(p.prikaz) > predtym; }));
    ResetujKomunikaciuZariadenia(5);
    EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 22); }))
        << "asked P0012? " << askedFor("P0012?") << " times, P0020? " << askedFor("P0020?") << " times";
    for (const QDateTime& t : {t0, t0.addSecs(60), t0.addSecs(120), t0.addSecs(180)}) EXPECT_EQ(ulozene(t), 1);
  }
}

// A reply comes late: the lock's answer to the pointer question ("P0020",
// its pointer, with the record there once it holds one) arrives while the
// program asks it for a slot read again. It names the end of the reading
// again but is no answer to the slot asked: the reading again goes on to
// its end, past the empty slot below it, every record once.
TEST_F(StorageFault, ALateReplyToThePointerQuestionDoesNotEndAReadingAgain) {
  const struct {
    const char* name;
    bool zaznam;  // the end holds a record by then
  } pripady[] = {{"the end empty", false}, {"the end's record", true}};
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.name);
    if (&p != pripady) restart();
    stratenePredPrazdnymSlotom(true);
    // The lock's own answer to the slot comes after the late one.
    neskoraOdpoved("P0010?");
    ASSERT_TRUE(pollUntil([&] { return askedFor("P0010?") >= 1; }));
    sim->SendRaw(bussim::ReplyFrame(
        5, p.zaznam ? "P0020=" + bussim::EventRecord(t0.addSecs(120), kKluc, '1') : QByteArray("P0020")));
    EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 21); }))
        << "asked P0012? " << askedFor("P0012?") << " times, P0020? " << askedFor("P0020?") << " times";
    for (const QDateTime& t : {t0, t0.addSecs(60), t0.addSecs(120)}) EXPECT_EQ(ulozene(t), 1);
  }
}

// A reading again jumped past the empty slot 12 to its end, 20, and was read
// on to slot 21. A reply late on the line, the record of slot 11, comes as
// the lock is asked for slot 21: it is no answer to that slot. Taken, it
// moved the pointer back to slot 12, which stays empty, and the lock's new
// records from slot 21 were never read.
TEST_F(StorageFault, ALateReplyOfASlotBehindTheOneAskedDoesNotMoveThePointerBack) {
  stratenePredPrazdnymSlotom(true);
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 21) && ulozene(t0.addSecs(120)) == 1; }));
  neskoraOdpoved("P0021?");
  const int predtym = askedFor("P0021?");
  ASSERT_TRUE(pollUntil([&] { return askedFor("P0021?") > predtym; }));
  sim->SendRaw(bussim::ReplyFrame(5, "P0011=" + bussim::EventRecord(t0.addSecs(60), kKluc, '1')));
  pollUntil([] { return false; }, 500);
  sim->AddEvent(5, t0.addSecs(180), kKluc, '1');
  EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 22); }))
      << "asked P0012? " << askedFor("P0012?") << " times, P0021? " << askedFor("P0021?") << " times";
  for (const QDateTime& t : {t0, t0.addSecs(60), t0.addSecs(120), t0.addSecs(180)}) EXPECT_EQ(ulozene(t), 1);
}

// The window closes on a replaced lock after the old one's reading again was
// learnt, before it was asked for any slot of it (the write that begins it
// refused). The old lock would still name the slot it named then; the new
// one names the pointer on the disk, where its own records lie: they are
// read from there, and so is the record it takes after its first empty slot.
TEST_F(StorageFault, ALockReplacedBeforeItsReadingAgainAskedASlotIsReadFromItsOwnPointer) {
  busDevice(5, 1);
  gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("10"));
  gIniSubor.setIniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("5"), QStringLiteral("-1"));
  sim->SetPointers(5, 10, 0);
  sim->AddEvent(5, t0, kKluc, '1');
  sim->AddEvent(5, t0.addSecs(60), kKluc, '1');
  sim->SetPointers(5, 14, 14);
  sim->AddEvent(5, t0.addSecs(120), kKluc, '1');
  iniOdmietaZapisy();
  ResetujKomunikaciu();
  ASSERT_TRUE(pollUntil([&] { return askedFor("P?") >= 1 && UkladanieUdalostiZlyhava(); }));
  pollUntil([] { return false; }, 500);  // the device's turns come and go
  ASSERT_EQ(askedFor("P0010?"), 0);
  sim->AddDevice(5, 1);
  sim->SetPointers(5, 10, 10);
  const QDateTime novy = t0.addDays(1);
  sim->AddEvent(5, novy, kKluc, '1');
  sim->AddEvent(5, novy.addSecs(60), kKluc, '1');
  ResetujKomunikaciuZariadenia(5);
  platform::SetProfileSaveFaultForTest({});
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 12) && askedFor("P0012?") >= 2; }))
      << "asked P0014? " << askedFor("P0014?") << " times";
  sim->AddEvent(5, novy.addSecs(120), kKluc, '1');
  EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 13); })) << "asked P0014? " << askedFor("P0014?") << " times";
  for (const QDateTime& t : {novy, novy.addSecs(60), novy.addSecs(120)}) EXPECT_EQ(ulozene(t), 1);
}

// The same before the device's pointer is learnt after the start: its turn
// came, but the INI file refused the write that begins it (or could not even
// be read since the start). The window closes on the same lock meanwhile;
// once the file takes writes, the records the cut took are read again from
// the pointer on the disk.
TEST_F(StorageFault, AWindowClosedBeforeADeviceIsLearntAfterAStartKeepsItsPointerOnTheDisk) {
  for (const bool citanie : {false, true}) {
    SCOPED_TRACE(citanie ? "reads refused too" : "writes refused");
    if (citanie) restart();
    busDevice(5, 1);
    gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("10"));
    sim->SetPointers(5, 10, 0);
    sim->AddEvent(5, t0, kKluc, '1');
    sim->AddEvent(5, t0.addSecs(60), kKluc, '1');
    sim->SetPointers(5, 12, 12);
    iniOdmietaZapisy();
    if (citanie) {
      platform::SetProfileStepFaultForTest([](platform::ProfileStep krok, const QString&) {
        return krok == platform::ProfileStep::Read ? QStringLiteral("Input/output error") : QString();
      });
      gIniSubor.setFileName(folder.file("kalvort.ini"));  // as a start finds it
    }
    ResetujKomunikaciu();
    ASSERT_TRUE(pollUntil([&] { return UkladanieUdalostiZlyhava(); }));
    pollUntil([] { return false; }, 500);  // the device's turns come and go
    ResetujKomunikaciuZariadenia(5);
    platform::SetProfileSaveFaultForTest({});
    platform::SetProfileStepFaultForTest({});
    EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 12) && rows() == 2; }));
    EXPECT_EQ(rows(), 2);
  }
}

// A start whose first look at the INI file is refused (the disk answers
// that read with an error once): the restart's forgetting of every device's
// pointer still reaches the file, and no stall is left standing. A replaced
// lock, its records from slot 20 and the old pointer's slot 10 empty, is
// asked for its pointer and read from there, not asked its empty slot 10 for
// ever.
TEST_F(StorageFault, AStartWhoseFirstReadOfTheFileIsRefusedStillLearnsThePointersAgain) {
  busDevice(5, 1);
  gIniSubor.setIniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("5"), QStringLiteral("10"));
  sim->SetPointers(5, 20, 20);
  sim->AddEvent(5, t0, kKluc, '1');
  sim->AddEvent(5, t0.addSecs(60), kKluc, '1');
  int citania = 0;
  platform::SetProfileStepFaultForTest([&citania](platform::ProfileStep krok, const QString&) {
    return krok == platform::ProfileStep::Read && ++citania == 1 ? QStringLiteral("Input/output error") : QString();
  });
  gIniSubor.setFileName(folder.file("kalvort.ini"));  // as a start finds it
  ResetujKomunikaciu();
  platform::SetProfileStepFaultForTest({});
  ASSERT_GE(citania, 2);  // the refused read and the one after it
  EXPECT_EQ(ini("IDENTIFIKATORY_ZAZNAMOV", 5).toStdString(), "") << "the forgetting counted as written";
  EXPECT_FALSE(UkladanieUdalostiZlyhava());
  EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 22); })) << "asked P0010? " << askedFor("P0010?") << " times";
  EXPECT_EQ(rows(), 2);
}

// A reading again cut short by a restart (a pause that ended, a window)
// after its records up to an empty slot were stored: the pointer on the disk
// is past them, and the device names the slot it was asked for last, the one
// just before. Its end is still known: the empty slot is jumped past to it,
// and the record there is read. The slot just before is read again once, as
// a replaced lock's first record may lie there; its record is stored once.
TEST_F(StorageFault, AReadingAgainCutShortJustPastItsLastRecordGoesOnToItsEnd) {
  busDevice(5, 1);
  sim->SetPointers(5, 10, 0);
  sim->AddEvent(5, t0, kKluc, '1');
  sim->AddEvent(5, t0.addSecs(60), kKluc, '1');
  sim->SetPointers(5, 20, 11);
  sim->AddEvent(5, t0.addSecs(120), kKluc, '1');  // slot 20
  gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("12"));
  gIniSubor.setIniString(QStringLiteral("DOHANIANIE_ZAZNAMOV"), QStringLiteral("5"), QStringLiteral("20"));
  ResetujKomunikaciu();
  EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 21); }))
      << "asked P0012? " << askedFor("P0012?") << " times, P0020? " << askedFor("P0020?") << " times";
  EXPECT_EQ(ulozene(t0.addSecs(120)), 1);
  EXPECT_EQ(askedFor("P0011?"), 1);
  EXPECT_EQ(ulozene(t0.addSecs(60)), 1);
}

// A start finds the pointer on the disk (slot 10) and the end of a reading
// again (slot 20) of a lock that was replaced meanwhile, its window lost to
// a power cut. The new lock names slot 15; it holds records in slots 10 and
// 11 and from slot 15 on. The old lock would name a slot no later than its
// first empty one: past slot 12's emptiness, the reading goes on from slot
// 15, not from the old end, though the lock is asked for its pointer again
// (then naming slot 11) after a pause or a kill. So it is when the disk
// keeps with the end the slot the old lock named when that reading again
// was learnt at an earlier start (slot 12, the empty one), and when that
// slot lies past the empty one too (slot 13): the lock on the line names
// slot 15, and its records lie from there, not from the old lock's naming.
TEST_F(StorageFault, ALockNamingASlotPastTheFirstEmptyOneOfAReadingAgainIsReadFromThere) {
  enum class Potom { Nic, PauzaSkonci, Zabitie };
  const struct {
    const char* name;
    Potom potom;
    const char* dohananie = "20";  // the reading again as the disk keeps it
  } pripady[] = {{"read on at once", Potom::Nic},
                 {"a pause ends after slot 10", Potom::PauzaSkonci},
                 {"the program is killed after slot 10", Potom::Zabitie},
                 {"the old lock's naming kept on the disk", Potom::Nic, "20 n12"},
                 {"the old lock's naming kept on the disk, past the empty slot", Potom::Nic, "20 n13"}};
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.name);
    if (&p != pripady) restart();
    busDevice(5, 1);
    sim->SetPointers(5, 10, 0);
    sim->AddEvent(5, t0, kKluc, '1');
    sim->AddEvent(5, t0.addSecs(60), kKluc, '1');
    sim->SetPointers(5, 15, 15);
    for (int i = 0; i < 3; ++i) sim->AddEvent(5, t0.addDays(1).addSecs(i), kKluc, '1');
    gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("10"));
    gIniSubor.setIniString(QStringLiteral("DOHANIANIE_ZAZNAMOV"), QStringLiteral("5"),
                           QString::fromLatin1(p.dohananie));
    ResetujKomunikaciu();
    if (p.potom != Potom::Nic) {
      ASSERT_TRUE(pollUntil([&] { return rows() == 1; }));
      if (p.potom == Potom::Zabitie) {
        zabitie();
        ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
      }
      ResetujKomunikaciu();
    }
    EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 18); }))
        << "asked P0015? " << askedFor("P0015?") << " times, P0020? " << askedFor("P0020?") << " times";
    for (const QDateTime& t : {t0, t0.addSecs(60), t0.addDays(1), t0.addDays(1).addSecs(1), t0.addDays(1).addSecs(2)})
      EXPECT_EQ(ulozene(t), 1) << t.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(askedFor("P0020?"), 0);
  }
}

// The empty slot 12 below the end (slot 20, empty too) is on the disk as the
// pointer there; then the disk takes nothing more, the lock is replaced, and
// a power cut takes its window. The new lock names slot 5, below the end:
// the old lock, asked for slots 12 and 20 only since, would name one of
// them, so the new one is read from its own pointer.
TEST_F(StorageFault, ALockNamingAnotherSlotThanTheOneAJumpPassedIsNotReadFromItsEnd) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  nadDiskomSVypadkom(disk);
  stratenePredPrazdnymSlotom();
  ASSERT_TRUE(pollUntil([&] { return ini("UKAZOVATELE_NA_DISKU", 5) == "12" && askedFor("P0020?") >= 2; }));
  iniOdmietaZapisy();
  disk.failSyncs(true);
  sim->AddDevice(5, 1);
  sim->SetPointers(5, 5, 5);
  for (int i = 0; i < 3; ++i) sim->AddEvent(5, t0.addDays(1).addSecs(i), kKluc, '1');
  ResetujKomunikaciuZariadenia(5);
  koniecPriOdmietanychZapisoch(disk, true);
  disk.failSyncs(false);
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  ResetujKomunikaciu();
  EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 8); })) << "asked P0020? " << askedFor("P0020?") << " times";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ulozene(t0.addDays(1).addSecs(i)), 1) << i;
}

// A start finds the pointer on the disk (slot 10) and the end of a reading
// again (slot 20) of a lock replaced while no disk took anything, its window
// lost to a power cut. The new lock names slot 10, as the old one would once
// asked for it, and holds records in slots 10 and 11: it is read up to slot
// 12, empty, and asked for the end, empty too. The old lock writes from its
// end on, never below it: the new lock's next records, from the empty slot
// below the end, show it is another one, and it is read from there. So it
// is when they reach past the end before its next turn, and when the log's
// flush is refused while they are read and the power goes. While the INI
// file refuses to take the end from the disk as well, the lock is not read
// on from the empty slot: the power going would leave that end to a start,
// which would read again from there, past the records below it.
TEST_F(StorageFault, ARecordInTheEmptySlotBelowTheEndOfAReadingAgainShowsAnotherLock) {
  const struct {
    const char* name;
    int zaznamov;  // the new lock's records from slot 12 on
    bool vypadok;
    bool iniOdmieta = false;  // the INI file refuses writes with the flush
  } pripady[] = {
      {"one record", 1, false},
      {"records past the end", 10, false},
      {"records past the end, the flush refused and the power cut", 10, true},
      {"records past the end, the flush and the INI file's writes refused and the power cut", 10, true, true},
  };
  nadDiskomPoRiadkoch(pripady, [&](const auto& p, testing_support::FailingDisk& disk) {
    busDevice(5, 1);
    gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("10"));
    gIniSubor.setIniString(QStringLiteral("DOHANIANIE_ZAZNAMOV"), QStringLiteral("5"), QStringLiteral("20"));
    sim->SetPointers(5, 10, 10);
    std::vector<QDateTime> zaznamy;
    const auto pridaj = [&] {
      zaznamy.push_back(t0.addDays(1).addSecs(60 * int(zaznamy.size())));
      sim->AddEvent(5, zaznamy.back(), kKluc, '1');
    };
    pridaj();
    pridaj();
    ResetujKomunikaciu();
    // Between two turns: the last one ended at the empty slot.
    ASSERT_TRUE(pollUntil([&] {
      return pointerIs(5, 12) && askedFor("P0020?") >= 2 && payloads(5).back() == "P0012?" &&
             gStavVypytovania != StavVypytovaniaOdpoved;
    }));
    disk.failSyncs(p.vypadok);
    if (p.iniOdmieta) iniOdmietaZapisy();
    const int pytane = askedFor("P0012?");
    for (int i = 0; i < p.zaznamov; ++i) pridaj();
    const int koniec = 12 + p.zaznamov;
    if (p.vypadok) {
      // Read, or (the end's removal refused) asked for the empty slot's
      // record at three more turns.
      ASSERT_TRUE(pollUntil(
          [&] { return ulozene(zaznamy.back()) == 1 || (p.iniOdmieta && askedFor("P0012?") >= pytane + 3); }));
      koniecPriOdmietanychZapisoch(disk, true);
      disk.failSyncs(false);
      ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
      ResetujKomunikaciu();
    }
    EXPECT_TRUE(pollUntil([&] {
      return pointerIs(5, koniec) && ini("UKAZOVATELE_NA_DISKU", 5) == QString::number(koniec);
    })) << "asked P0012? " << askedFor("P0012?") << " times, P0020? " << askedFor("P0020?") << " times";
    for (const QDateTime& t : zaznamy) EXPECT_EQ(ulozene(t), 1) << t.toString(Qt::ISODate).toStdString();
  });
}

// The end of a reading again (slot 20) gives three records while its first
// empty slot below it (12) is the pointer on the disk. The log's flush is
// refused, a pause ends (its write takes what it owes), and the power goes:
// the records the cut took from the log are read again from the end, the
// pointer on the disk having passed the empty slots before they were read.
TEST_F(StorageFault, RecordsTheEndGaveAfterAnEmptySlotAreReadAgainAfterAPowerCut) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  nadDiskomSVypadkom(disk);
  stratenePredPrazdnymSlotom();
  ASSERT_TRUE(pollUntil([&] { return ini("UKAZOVATELE_NA_DISKU", 5) == "12" && askedFor("P0020?") >= 2; }));
  disk.failSyncs(true);
  const QDateTime novy = t0.addDays(1);
  for (int i = 0; i < 3; ++i) sim->AddEvent(5, novy.addSecs(i), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return ulozene(novy.addSecs(2)) == 1; }));
  ResetujKomunikaciu();
  vypadokNapajania(disk);
  disk.failSyncs(false);
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  ResetujKomunikaciu();
  EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 23) && ulozene(novy.addSecs(2)) == 1; }))
      << "asked P0012? " << askedFor("P0012?") << " times, P0020? " << askedFor("P0020?") << " times";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ulozene(novy.addSecs(i)), 1) << i;
  for (const QDateTime& t : {t0, t0.addSecs(60)}) EXPECT_EQ(ulozene(t), 1);
}

// The end of a reading again (slot 20) gives a record while its first empty
// slot below it (12) is the pointer on the disk. The pointer on the disk
// moves to the end, and a pause ends before the device is asked for it: the
// device names the empty slot, asked last, and the end's record is read.
TEST_F(StorageFault, APauseEndingBeforeTheEndIsAskedAgainLosesNothing) {
  stratenePredPrazdnymSlotom();
  ASSERT_TRUE(pollUntil([&] { return ini("UKAZOVATELE_NA_DISKU", 5) == "12" && askedFor("P0020?") >= 2; }));
  sim->AddEvent(5, t0.addSecs(120), kKluc, '1');  // slot 20
  ASSERT_TRUE(pollUntil([&] { return ini("UKAZOVATELE_NA_DISKU", 5) == "20"; }));
  ResetujKomunikaciu();
  EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 21); }))
      << "asked P0012? " << askedFor("P0012?") << " times, P0020? " << askedFor("P0020?") << " times";
  EXPECT_EQ(ulozene(t0.addSecs(120)), 1);
}

// A start reads a device again from the pointer on the disk (slot 10), up
// to the slot it names (20, where its records lie); slot 10 is empty, and
// the log's flush is refused. The power going then loses none of the end's
// records: the next start reads them.
TEST_F(StorageFault, AnEmptyFirstSlotOfAReadingAgainWhileTheLogsFlushIsRefusedLosesNothingToAPowerCut) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  nadDiskomSVypadkom(disk);
  triZaznamyOdSlotu20(20);
  gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("10"));
  disk.failSyncs(true);
  ResetujKomunikaciu();
  pollUntil([] { return false; }, 500);  // the device's turns come and go
  vypadokNapajania(disk);
  disk.failSyncs(false);
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  ResetujKomunikaciu();
  triZaznamyPrecitane();
}

// The same, the INI file's folder refusing its flush once the device was
// asked for the end: the empty slot never reached the disk (the log's flush
// refused), and the write that moves the pointer on the disk to the end
// leaves its text in the file only. Read from that text, the end's records
// would wait for the log while the disk still knew nothing of the empty
// slot: the power going then would leave a start the lock naming a slot past
// the end, read again from the pointer on the disk, and the empty slot there
// would pass them. The pointer is learnt again instead, and the next start
// reads every record.
TEST_F(StorageFault, AnEndWhoseWriteTheIniFoldersFlushRefusedIsNotReadFromTheFilesText) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  nadDiskomSVypadkom(disk);
  triZaznamyOdSlotu20(20);
  gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("10"));
  // What the disk holds of the INI file: the text its folder's last flush
  // took.
  QByteArray iniNaDisku = folder.read(QStringLiteral("kalvort.ini"));
  int odmietnute = 0;
  platform::SetProfileStepFaultForTest([&](platform::ProfileStep krok, const QString& subor) {
    if (krok != platform::ProfileStep::FolderFlush || !subor.endsWith(QLatin1String("kalvort.ini"))) return QString();
    if (askedFor("P0020?") == 0) {
      iniNaDisku = folder.read(QStringLiteral("kalvort.ini"));
      return QString();
    }
    ++odmietnute;
    return QStringLiteral("Input/output error");
  });
  disk.failSyncs(true);
  ResetujKomunikaciu();
  // The end's records stored (in the log only), or the write refused at
  // three turns.
  ASSERT_TRUE(pollUntil([&] { return rows() == 3 || odmietnute >= 3; }))
      << "asked P0010? " << askedFor("P0010?") << " times, P0020? " << askedFor("P0020?") << " times";
  ASSERT_GT(odmietnute, 0);
  // The disk holds the reading again without its empty slot.
  ASSERT_TRUE(iniNaDisku.contains("[DOHANIANIE_ZAZNAMOV]\r\n5=20\r\n")) << iniNaDisku.toStdString();

  vypadokNapajania(disk);
  disk.failSyncs(false);
  platform::SetProfileStepFaultForTest({});
  folder.write(QStringLiteral("kalvort.ini"), iniNaDisku);
  gIniSubor.setFileName(folder.file("kalvort.ini"));
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  ResetujKomunikaciu();
  triZaznamyPrecitane();
}

// A start finds the first empty slot (12) below the end of a reading again
// (20) as the pointer on the disk; the device names slot 23: it was read
// from the end on, and a power cut took those records from the log. They
// are read again from the end, not passed as the slots below it are.
TEST_F(StorageFault, ALockReadPastTheEndBeyondAnEmptySlotIsReadAgainFromTheEnd) {
  triZaznamyOdSlotu20(23);
  gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("12"));
  gIniSubor.setIniString(QStringLiteral("DOHANIANIE_ZAZNAMOV"), QStringLiteral("5"), QStringLiteral("20 p12"));
  ResetujKomunikaciu();
  triZaznamyPrecitane();
}

// The same, the INI file refusing once the write that moves the reading
// again to its end: the end it knew stays owed (in the file and in memory),
// and the records from there are read when the write goes through.
TEST_F(StorageFault, ARefusedWriteOfAReadingAgainMovedToItsEndKeepsTheEndItKnew) {
  triZaznamyOdSlotu20(23);
  gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("12"));
  gIniSubor.setIniString(QStringLiteral("DOHANIANIE_ZAZNAMOV"), QStringLiteral("5"), QStringLiteral("20 p12"));
  odmietniPrvyZapisPoUkazovateli();
  ResetujKomunikaciu();
  triZaznamyPrecitane();
  EXPECT_TRUE(odmietnuty);
}

// The properties window closes on a replaced lock while the old one is read
// again (the log's flush refused, the pointer on the disk stays at slot 10).
// The new lock holds three records from slot 9, just below it, and names
// slot 9. The INI file refuses the write of the pointer learnt from it once:
// the window's mark stays until that write goes through, and the new lock is
// read from its own pointer, every record.
TEST_F(StorageFault, AWindowsMarkStaysUntilThePointerLearntWithItIsWritten) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  nadDiskomSVypadkom(disk);
  stratenePredPrazdnymSlotom(true);
  disk.failSyncs(true);
  ASSERT_TRUE(pollUntil([&] { return askedFor("P0012?") >= 2; }));
  ZacniKomunikaciu();
  sim->AddDevice(5, 1);
  sim->SetPointers(5, 9, 9);
  std::vector<QDateTime> noveZaznamy;
  for (int i = 0; i < 3; ++i) {
    noveZaznamy.push_back(t0.addDays(1).addSecs(i));
    sim->AddEvent(5, noveZaznamy.back(), kKluc, '1');
  }
  sim->SetPointers(5, 12, 9);
  odmietniPrvyZapisPoUkazovateli();
  ResetujKomunikaciuZariadenia(5);
  disk.failSyncs(false);
  EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 12) && ulozene(noveZaznamy.back()) == 1; }))
      << "asked P0009? " << askedFor("P0009?") << " times, P0010? " << askedFor("P0010?") << " times";
  EXPECT_TRUE(odmietnuty);
  for (const QDateTime& t : noveZaznamy) EXPECT_EQ(ulozene(t), 1);
}

// The properties window closes while a start reads device 5 again from the
// pointer on the disk (slot 10) up to the end (slot 20), once the record of
// slot 10 is stored: the pointer on the disk moves to slot 11, and the lock
// names slot 10, asked last. A replaced lock whose records begin at slot 10
// names it too: slot 10 is read again, and every record is stored once,
// the same lock's as well.
TEST_F(StorageFault, AWindowClosedOnALockNamingTheSlotAskedLastReadsThatSlotAgain) {
  const struct {
    const char* name;
    bool novyZamok;
  } pripady[] = {{"the same lock", false}, {"a replaced lock", true}};
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.name);
    if (&p != pripady) restart();
    stratenePredPrazdnymSlotom(true);
    ASSERT_TRUE(pollUntil([&] { return ulozene(t0) == 1; }));
    ZacniKomunikaciu();  // the properties window is open
    std::vector<QDateTime> zaznamy{t0, t0.addSecs(60), t0.addSecs(120)};
    int koniec = 21;
    if (p.novyZamok) {
      // The new lock's records are in slots 10 to 12.
      sim->AddDevice(5, 1);
      sim->SetPointers(5, 10, 10);
      zaznamy = {t0.addDays(1), t0.addDays(1).addSecs(1), t0.addDays(1).addSecs(2)};
      for (const QDateTime& t : zaznamy) sim->AddEvent(5, t, kKluc, '1');
      koniec = 13;
    }
    ResetujKomunikaciuZariadenia(5);
    EXPECT_EQ(ini("UKAZOVATELE_NA_DISKU", 5), "11");
    EXPECT_TRUE(pollUntil([&] { return pointerIs(5, koniec) && ulozene(zaznamy.back()) == 1; }))
        << "asked P0010? " << askedFor("P0010?") << " times";
    for (const QDateTime& t : zaznamy) EXPECT_EQ(ulozene(t), 1) << t.toString(Qt::ISODate).toStdString();
  }
}

// While the database's disk is full, a start reads device 5 again from the
// pointer on the disk (slot 10) up to the end (slot 20): the record of slot
// 10 is refused, and the lock is asked for it again and again. Its
// properties window closes on a replaced lock whose records begin at slot 9,
// the slot just before; the full disk refuses the window's mark, and the INI
// file refuses writes too. The program is killed, or the power goes, and the
// INI file takes writes again: the next start finds that lock
// naming slot 9, as the old one does once it was read past it: slot 9 is
// read again, and each of the new lock's records is stored once.
TEST_F(StorageFault, ALockReplacedWhileTheDiskRefusedItsWindowsMarkIsReadFromTheSlotItNames) {
  poZabitiAjVypadku([&](testing_support::FailingDisk& disk, bool vypadok) {
    stratenePredPrazdnymSlotom(true);
    disk.setError(SQLITE_FULL);
    disk.failAllFiles(true);
    ASSERT_TRUE(pollUntil([&] { return askedFor("P0010?") >= 2; }));
    ZacniKomunikaciu();  // the properties window is open
    sim->AddDevice(5, 1);
    sim->SetPointers(5, 9, 9);
    const std::vector<QDateTime> noveZaznamy{t0.addDays(1), t0.addDays(1).addSecs(1), t0.addDays(1).addSecs(2)};
    for (const QDateTime& t : noveZaznamy) sim->AddEvent(5, t, kKluc, '1');
    iniOdmietaZapisy();
    ResetujKomunikaciuZariadenia(5);
    pollUntil([] { return false; }, 300);
    EXPECT_FALSE(gGlobalnaDatabaza->GetProperty(QStringLiteral("ZAMOK_PO_OKNE_5"))) << "the window's mark was kept";
    koniecPriOdmietanychZapisoch(disk, vypadok);
    disk.failAllFiles(false);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    ResetujKomunikaciu();
    EXPECT_TRUE(pollUntil([&] { return ulozene(noveZaznamy.back()) == 1 && !UkladanieUdalostiZlyhava(); }))
        << "asked P0009? " << askedFor("P0009?") << " times, P0010? " << askedFor("P0010?") << " times";
    pollUntil([] { return false; }, 300);
    for (const QDateTime& t : noveZaznamy) EXPECT_EQ(ulozene(t), 1) << t.toString(Qt::ISODate).toStdString();
  });
}

// The disk refuses the log's flush after the first record: three more are
// read into the log, then the device's properties window closes (the
// polling restarts, the device's pointer on the disk is forgotten). The
// restart says its flush failed, and the pointer on the disk stays: the
// three records may not be on the disk. The power goes: the start reads them
// again from there, every record once.
// A lock replaced while the INI file refuses writes: its properties window
// closes, but neither the old pointers nor the old pointer on the disk can
// be removed from the file. They are owed: the new lock is never asked for
// the old lock's slot (which would make it its own pointer), and once the
// file takes writes again it is read from its own pointer, every record.
TEST_F(StorageFault, ALockReplacedWhileTheIniRefusesWritesIsReadFromItsOwnPointerOnceItTakesThem) {
  busDevice(5, 1);
  sim->SetPointers(5, 1000, 1000);
  for (int i = 0; i < 3; ++i) sim->AddEvent(5, t0.addSecs(i), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1003) && ini("UKAZOVATELE_NA_DISKU", 5) == "1003"; }));

  iniOdmietaZapisy();
  ZacniKomunikaciu();  // the properties window is open
  sim->AddDevice(5, 1);  // the new lock: from slot 0, four records
  for (int i = 0; i < 4; ++i) sim->AddEvent(5, t0.addSecs(100 + i), kKluc, '1');
  sim->ClearLog();
  EXPECT_FALSE(ResetujKomunikaciuZariadenia(5));
  pollUntil([] { return false; }, 1500);
  EXPECT_EQ(askedFor("P1003?"), 0);
  EXPECT_TRUE(UkladanieUdalostiZlyhava());

  platform::SetProfileSaveFaultForTest({});
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 4); })) << "asked P1003? " << askedFor("P1003?") << " times";
  EXPECT_EQ(askedFor("P1003?"), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE datumcas >= ?"), {t0.addSecs(100)}), 4);
  EXPECT_EQ(ini("UKAZOVATELE_NA_DISKU", 5), "4");
}

// A device new in the database takes the address of one whose reading again
// a power cut left owed, while the INI file refuses writes: its pointer on
// the disk (slot 10) and that reading's end (slot 20) cannot go from the
// file. The new lock starts at slot 15, between them. A kill, or a power cut
// once the log flushed, takes the owed forgetting from memory: the next
// start still forgets them, and reads the new lock from its own pointer
// rather than jumping from slot 10's emptiness past its records. So it
// does when the new lock holds older records below its pointer, in slots
// 10 to 14, which a reading again from slot 10 would store.
TEST_F(StorageFault, AForgettingTheIniRefusedOutlivesAKillOrAPowerCut) {
  const struct {
    const char* name;
    bool vypadok;
    bool starsie;  // the new lock's older records in slots 10 to 14
  } pripady[] = {
      {"the program is killed", false, false},
      {"the power goes", true, false},
      {"the program is killed, older records below the new lock's pointer", false, true},
      {"the power goes, older records below the new lock's pointer", true, true},
  };
  nadDiskomPoRiadkoch(pripady, [&](const auto& p, testing_support::FailingDisk& disk) {
    busDevice(5, 1);
    gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("10"));
    gIniSubor.setIniString(QStringLiteral("DOHANIANIE_ZAZNAMOV"), QStringLiteral("5"), QStringLiteral("20"));
    if (p.starsie) {
      sim->SetPointers(5, 10, 10);
      for (int i = 0; i < 5; ++i) sim->AddEvent(5, t0.addDays(-1).addSecs(i), kKluc, '1');
    }
    sim->SetPointers(5, 15, 15);
    for (int i = 0; i < 3; ++i) sim->AddEvent(5, t0.addSecs(i), kKluc, '1');
    iniOdmietaZapisy();
    EXPECT_FALSE(ResetujKomunikaciuZariadenia(5, true));
    pollUntil([] { return false; }, 300);
    koniecPriOdmietanychZapisoch(disk, p.vypadok);
    dalsiStartPrecitaKazdyRaz(3, 5000, 15);
    EXPECT_EQ(ini("DOHANIANIE_ZAZNAMOV", 5), QString());
    EXPECT_EQ(askedFor("P0020?"), 0);
    // Done, so the database's copy goes too.
    EXPECT_FALSE(gGlobalnaDatabaza->PropertyExists(QStringLiteral("ZABUDNUT_UKAZOVATEL_5")));
  });
}

// A forgetting owed while the INI file refuses writes and the database's
// disk is full: its copy in the database is refused too. The device waits
// meanwhile, and the copy goes in once the disk has room, so that a kill or
// a power cut after that leaves it for the next start: the new lock,
// naming the slot just below the pointer on the disk, is read from its own
// pointer, and its records made since are each stored once.
TEST_F(StorageFault, AForgettingWhoseCopyAFullDiskRefusedIsCopiedOnceTheDiskHasRoom) {
  poZabitiAjVypadku([&](testing_support::FailingDisk& disk, bool vypadok) {
    busDevice(5, 1);
    gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QStringLiteral("10"));
    gIniSubor.setIniString(QStringLiteral("DOHANIANIE_ZAZNAMOV"), QStringLiteral("5"), QStringLiteral("20"));
    sim->SetPointers(5, 9, 9);
    iniOdmietaZapisy();
    disk.setError(SQLITE_FULL);
    disk.failAllFiles(true);
    EXPECT_FALSE(ResetujKomunikaciuZariadenia(5, true));
    pollUntil([] { return false; }, 300);
    disk.failAllFiles(false);
    pollUntil([] { return false; }, 1000);
    koniecPriOdmietanychZapisoch(disk, vypadok);
    for (int i = 0; i < 3; ++i) sim->AddEvent(5, t0.addSecs(i), kKluc, '1');
    dalsiStartPrecitaKazdyRaz(3, 5000, 9);
    EXPECT_EQ(askedFor("P0020?"), 0);
  });
}

// A forgetting the file takes at once needs no copy in the database: once
// the device is read again, none is left to outlive it.
TEST_F(StorageFault, AForgettingTheFileTookLeavesNoCopyInTheDatabase) {
  busDevice(5, 1);
  sim->SetPointers(5, 10, 10);
  ASSERT_TRUE(pollUntil([&] { return ini("UKAZOVATELE_NA_DISKU", 5) == "10"; }));
  EXPECT_TRUE(ResetujKomunikaciuZariadenia(5));
  sim->AddEvent(5, t0, kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 11); }));
  EXPECT_FALSE(gGlobalnaDatabaza->PropertyExists(QStringLiteral("ZABUDNUT_UKAZOVATEL_5")));
}

// The file took the forgetting while the log's flush was refused, so the
// database's copy of it went only from the log. A kill, a start that reads
// the same lock from the same slot again, then a power cut: the database
// has its copy back, and the file names that slot once more. The mark the
// file took with the forgetting tells it is done: the records the cut took
// are read again from the pointer on the disk, not passed over.
TEST_F(StorageFault, AForgettingTheFileTookIsNotMadeAgainWhenAPowerCutBringsItsCopyBack) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  nadDiskomSVypadkom(disk);
  busDevice(5, 1);
  sim->SetPointers(5, 10, 10);
  ASSERT_TRUE(pollUntil([&] { return ini("UKAZOVATELE_NA_DISKU", 5) == "10"; }));
  iniOdmietaZapisy();
  EXPECT_FALSE(ResetujKomunikaciuZariadenia(5));
  disk.failSyncs(true);
  platform::SetProfileSaveFaultForTest({});
  ResetujKomunikaciu();  // a pause ends: its write takes what is owed
  ASSERT_TRUE(ini("UKAZOVATELE_NA_DISKU", 5).isEmpty());
  zabitie();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  ResetujKomunikaciu();
  ASSERT_TRUE(pollUntil([&] { return ini("UKAZOVATELE_NA_DISKU", 5) == "10"; }));
  for (int i = 0; i < 3; ++i) sim->AddEvent(5, t0.addSecs(i), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return rows() == 3; }));
  vypadokNapajania(disk);
  disk.failSyncs(false);
  dalsiStartPrecitaKazdyRaz(3, 5000, 10);
}

// The same for a window that keeps the pointer on the disk because the
// device is read again: a kill or a power cut takes the mark that the lock
// may be another one now. The replaced lock names slot 15, between the
// pointer on the disk and the old end; its records there are read.
TEST_F(StorageFault, AWindowsMarkOfAKeptPointerOutlivesAKillOrAPowerCut) {
  poZabitiAjVypadku([&](testing_support::FailingDisk& disk, bool vypadok) {
    stratenePredPrazdnymSlotom(true);
    disk.failSyncs(true);
    ASSERT_TRUE(pollUntil([&] { return askedFor("P0012?") >= 2; }));
    iniOdmietaZapisy();
    disk.failSyncs(false);
    sim->AddDevice(5, 1);
    sim->SetPointers(5, 15, 15);
    std::vector<QDateTime> noveZaznamy;
    for (int i = 0; i < 3; ++i) {
      noveZaznamy.push_back(t0.addDays(1).addSecs(i));
      sim->AddEvent(5, noveZaznamy.back(), kKluc, '1');
    }
    ResetujKomunikaciuZariadenia(5);
    pollUntil([] { return false; }, 300);
    koniecPriOdmietanychZapisoch(disk, vypadok);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    ResetujKomunikaciu();
    EXPECT_TRUE(pollUntil([&] { return pointerIs(5, 18); }))
        << "asked P0010? " << askedFor("P0010?") << " times, P0020? " << askedFor("P0020?") << " times";
    for (const QDateTime& t : noveZaznamy) EXPECT_EQ(ulozene(t), 1);
  });
}

// While the log's flush is refused, a record the log takes is not safe
// yet: storing it ends no stall. The stall lasts, shown all along, until a
// flush holds.
TEST_F(StorageFault, WhileTheLogsFlushIsRefusedAStoredRecordDoesNotEndTheStall) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  nadDiskomSVypadkom(disk);
  firstRecordRead();
  disk.failSyncs(true);
  ASSERT_TRUE(pollUntil([&] { return UkladanieUdalostiZlyhava(); }));
  bool skoncila = false;
  const auto sleduj = [&] {
    skoncila = skoncila || !UkladanieUdalostiZlyhava();
    return false;
  };
  for (int i = 0; i < 4; ++i) {
    sim->AddEvent(5, t0.addSecs(600 + 60 * i), kKluc, '1');
    pollUntil(sleduj, 700);
  }
  EXPECT_GE(rows(), 8);
  EXPECT_FALSE(skoncila);

  disk.failSyncs(false);
  ASSERT_TRUE(pollUntil([&] { return !UkladanieUdalostiZlyhava() && pointerIs(5, 8); }));
  EXPECT_EQ(rows(), 8);
  EXPECT_EQ(journal().filter(QStringLiteral("Ukladanie udalostí obnovené")).size(), 1);
}

// A full disk refuses the header of a new log (the first write after a
// start, which copied the log into the file): the log holds it back, and
// the polling's flush, as it forgets a pointer on the disk, is refused for
// want of room. A flush that then has nothing left to write goes through on
// the same full disk: the database's next write gave up what the log held
// back, or another database is open. The stall lasts until a record is
// stored again, once the disk has room.
TEST_F(StorageFault, AStallAFullDiskBeganIsNotEndedByAFlushWithNothingToWrite) {
  const struct {
    const char* name;
    bool inaDatabaza;  // another database chosen, and back; else a device added meanwhile
  } pripady[] = {
      {"the device editor's write gives up what the log held back", false},
      {"another database is chosen, and back", true},
  };
  nadDiskomPoRiadkoch(pripady, [&](const auto& p, testing_support::FailingDisk& disk) {
    busDevice(5, 1);
    DoplnPredvoleneZaznamy();  // as the device editor leaves it: a start has nothing to add
    sim->AddEvent(5, t0, kKluc, '1');
    ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
    const QString kalvort = folder.file("kalvort.mdb"), ina = folder.file("ina.mdb");
    const auto otvor = [&](const QString& cesta) {
      gGlobalnaDatabaza->Close();
      ASSERT_TRUE(OtvorGlobalnuDatabazu(cesta, nullptr)) << cesta.toStdString();
      ResetujKomunikaciu();
    };
    // A start: the log is copied into the file, which another database copies.
    otvor(kalvort);
    QFile::remove(ina);
    ASSERT_TRUE(QFile::copy(kalvort, ina));

    disk.setError(SQLITE_FULL);
    disk.failAllFiles(true);
    EXPECT_FALSE(ZabudniUkazovatelNaDisku(5));
    ASSERT_TRUE(UkladanieUdalostiZlyhava());
    EXPECT_TRUE(PopisPoruchyUkladania().contains(QLatin1String("database or disk is full")))
        << PopisPoruchyUkladania().toStdString();
    bool skoncila = false;
    const auto sleduj = [&] {
      skoncila = skoncila || !UkladanieUdalostiZlyhava();
      return false;
    };
    if (p.inaDatabaza) {
      otvor(ina);
      UlozOdlozeneUkazovatele();
      sleduj();
      otvor(kalvort);
    } else {
      EXPECT_FALSE(gGlobalnaDatabaza->Execute(
          QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, komm_ok, nevypytovat, "
                         "treba_aktualizovat, ignorovat_alarmy) VALUES (6, 1, True, False, False, False)")));
    }
    UlozOdlozeneUkazovatele();
    sleduj();
    sim->AddEvent(5, t0.addSecs(60), kKluc, '1');
    pollUntil(sleduj, 1500);
    EXPECT_FALSE(skoncila);
    EXPECT_EQ(rows(), 1);

    disk.failAllFiles(false);
    ASSERT_TRUE(pollUntil([&] { return !UkladanieUdalostiZlyhava() && pointerIs(5, 2); }));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(journal().filter(QStringLiteral("Ukladanie udalostí obnovené")).size(), 1);
  });
}

// One kind of write working again says nothing of the others: a stall
// ends only once the log flushes and the INI file can be read and written,
// though the polling met the other fault only through another writer, or
// not yet since its start.
TEST_F(StorageFault, AStallEndsOnlyWhenEveryKindOfWriteWorks) {
  const struct {
    const char* name;
    bool iniNajprv;  // the INI file refuses writes, then takes them while the log's flush is refused
  } pripady[] = {
      {"the INI file's writes come back while the log's flush is refused", true},
      {"the log's flush comes back while the INI file cannot be read", false},
  };
  nadDiskomPoRiadkoch(pripady, [&](const auto& p, testing_support::FailingDisk& disk) {
    const auto riadky = [&](const QString& text) { return int(journal().filter(text).size()); };
    const QString zaciatok = QStringLiteral("Udalosti sa neukladajú"), koniec = QStringLiteral("Ukladanie udalostí obnovené");
    if (p.iniNajprv) {
      // A new device: its pointer, learnt, is written with no record behind
      // it, so the first fault the polling meets is the INI file's.
      busDevice(5, 1);
      disk.failSyncs(true);
      iniOdmietaZapisy();
      ASSERT_TRUE(pollUntil([&] { return UkladanieUdalostiZlyhava(); }));
      platform::SetProfileSaveFaultForTest({});
      pollUntil([&] { return !ini("IDENTIFIKATORY_ZAZNAMOV", 5).isEmpty(); }, 1500);
      sim->AddEvent(5, t0, kKluc, '1');
      pollUntil([&] { return rows() == 1; }, 1500);
    } else {
      firstRecordRead();
      disk.failSyncs(true);
      ASSERT_TRUE(pollUntil([&] { return UkladanieUdalostiZlyhava() && rows() == 4; }));
      // Another writer's file the program cannot read.
      platform::SetProfileStepFaultForTest([](platform::ProfileStep krok, const QString& file) {
        return krok == platform::ProfileStep::Read && file.endsWith(QLatin1String("kalvort.ini"))
                   ? QStringLiteral("Input/output error")
                   : QString();
      });
      folder.write(QStringLiteral("kalvort.ini"), folder.read(QStringLiteral("kalvort.ini")) + "\r\n");
      disk.failSyncs(false);
      pollUntil([] { return false; }, 1500);
      platform::SetProfileStepFaultForTest({});
    }
    EXPECT_TRUE(UkladanieUdalostiZlyhava());
    EXPECT_EQ(riadky(koniec), 0);

    disk.failSyncs(false);
    sim->AddEvent(5, t0.addSecs(3600), kKluc, '2');
    ASSERT_TRUE(pollUntil([&] { return !UkladanieUdalostiZlyhava() && pointerIs(5, p.iniNajprv ? 2 : 5); }));
    EXPECT_EQ(riadky(zaciatok), 1);
    EXPECT_EQ(riadky(koniec), 1);
  });
}

TEST_F(StorageFault, ThePointerOnTheDiskIsNotForgottenWhileTheLogsFlushIsRefused) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  ASSERT_NO_FATAL_FAILURE(ostatneBezFlushu(disk));

  EXPECT_FALSE(ResetujKomunikaciu());
  EXPECT_FALSE(ZabudniUkazovatelNaDisku(5));
  EXPECT_FALSE(ResetujKomunikaciuZariadenia(5));  // as the properties window closes
  EXPECT_EQ(ini("UKAZOVATELE_NA_DISKU", 5), "1");
  // The device may be another lock now: it is not read meanwhile.
  const size_t ziadosti = payloads(5).size();
  pollUntil([] { return false; }, 1500);
  EXPECT_EQ(payloads(5).size(), ziadosti);

  vypadokNapajania(disk);
  disk.failSyncs(false);
  dalsiStartPrecitaKazdyRaz(4, 10000);
}

// The database in use chosen again while its log's flush is refused: the
// program gives up its own connection to open the file anew, and the open
// fails. With no database open no flush can say the records are on the
// disk: the pointer on the disk meant to go after one stays, and the next
// start after a power cut reads the records the log lost again.
TEST_F(StorageFault, ThePointerOnTheDiskStaysWhenNoDatabaseIsOpenAfterAChoiceWhoseOpenFailed) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  ASSERT_NO_FATAL_FAILURE(ostatneBezFlushu(disk));
  EXPECT_FALSE(ZabudniUkazovatelNaDisku(5));  // to go after a flush that holds

  ASSERT_NO_FATAL_FAILURE(OtvorenieZlyha(disk, boxes, folder.file("kalvort.mdb")));
  ResetujKomunikaciu();  // as the database chooser closes
  EXPECT_EQ(ini("UKAZOVATELE_NA_DISKU", 5), "1");

  vypadokNapajania(disk);
  disk.failSyncs(false);
  dalsiStartPrecitaKazdyRaz(4, 10000);
}

// The database left with a rollback journal (a transaction written so on a
// disk short of room, killed after its commit or refused the switch back to
// the write-ahead log) on a file system full to its last byte: the start
// opens it as it stands, the stall is shown while no record can be stored,
// and once there is room again the records are stored and the file is back
// in the log.
TEST_F(StorageFault, ADatabaseLeftWithARollbackJournalOpensOnAFullDiskAndGoesBackToTheLog) {
  testing_support::MalyDisk disk;
  if (!disk.Pripoj(folder.file("maly_disk"), 3 * 1024))
    GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  const QString mnt = disk.cesta();
  TearDown();
  gIniSubor.setFileName(mnt + "/kalvort.ini");
  boxes.answer(platform::MsgResult::Yes);
  ASSERT_TRUE(OtvorGlobalnuDatabazu(mnt + "/kalvort.mdb", nullptr));
  boxes.clear();
  device(5, 1);
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
  // Byte 18 of the file: 1 with a rollback journal, 2 with the log.
  auto fileFormat = [&] {
    QFile f(mnt + "/kalvort.mdb");
    return f.open(QIODevice::ReadOnly) ? int(f.read(20).at(18)) : -1;
  };
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(mnt + "/kalvort.mdb").constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=TRUNCATE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
  ASSERT_EQ(fileFormat(), 1);

  disk.Zapln();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(mnt + "/kalvort.mdb", nullptr)) << boxes.texts().join('\n').toStdString();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('\n').toStdString();
  gCasSynchronizacie = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
  gPrvyCyklusVypytovania = true;
  gNacitavanieStarychZaznamov = false;
  startBus();
  MonitorDouble monitor;
  sim->AddDevice(5, 1);
  for (int i = 0; i < 4; ++i) sim->AddEvent(5, t0.addSecs(60 * i), kKluc, i == 0 ? '1' : '2');
  ASSERT_TRUE(pollUntil([&] { return UkladanieUdalostiZlyhava(); }, 10000));
  EXPECT_EQ(rows(), 0);

  disk.Uvolni();
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 4) && !UkladanieUdalostiZlyhava(); }, 10000));
  expectAllOnce(monitor);
  EXPECT_EQ(fileFormat(), 2);

  gKomunikacnyPort.reset();
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
}

}  // namespace
}  // namespace linktest
