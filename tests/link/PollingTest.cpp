// The background polling against the bus simulator on a pseudo-terminal.

#include <QDateTime>
#include <QEventLoop>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "PollingFixture.h"
#include "common/KeyCrc.h"
#include "link/CasZariadenia.h"
#include "link/PoruchaUkladania.h"
#include "link/StavVypytovania.h"
#include "link/Vypytovanie.h"
#include "support/FailingDisk.h"

namespace linktest {
namespace {

const QByteArray kKluc = "0123456789ABCDEF";
const QString kKlucMale = QStringLiteral("0123456789abcdef");

class PollingTest : public BusLinkTest {
 protected:
  int rows() { return count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami")); }
};

TEST_F(PollingTest, AsksForThePointerFirstThenReadsEachDeviceFromTheHighestAddressDown) {
  busDevice(3, 1);
  busDevice(7, 3);
  const QDateTime t1(QDate(2026, 1, 14), QTime(8, 15, 30));
  const QDateTime t2(QDate(2026, 1, 14), QTime(16, 45, 1));
  sim->AddEvent(7, t1, kKluc, '1');
  sim->AddEvent(7, t2, kKluc, 'C');
  sim->AddEvent(3, t1, "FEDCBA9876543210", '2');

  // (the last reply is written when device 3's turn ends)
  ASSERT_TRUE(
      pollUntil([&] { return pointerIs(7, 2) && payloads(3).size() >= 3 && !ini("POSLEDNE_ZAZNAMY", 3).isEmpty(); }));

  const std::vector<QByteArray> expected = {"7:P?", "7:P0000?", "7:P0001?", "7:P0002?", "3:P?", "3:P0000?", "3:P0001?"};
  std::vector<QByteArray> got = polledPayloads();
  got.resize(std::min(got.size(), expected.size()));
  EXPECT_EQ(got, expected);

  // 0.01 s separate the end of one device from the first request to the next
  // (requests 4 and 5, timed on the program's side).
  ASSERT_GE(poziadavky.size(), 5u);
  EXPECT_GE(poziadavky[4].poMs - poziadavky[3].predMs, 10);

  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod FROM udalosti_s_klucami "
                     "ORDER BY datumcas, sietova_adresa"),
      {}, jet::RecordsetType::Snapshot);
  ASSERT_TRUE(rs);
  struct Row {
    int adresa;
    QDateTime kedy;
    QString id;
    int kod;
  } want[] = {{3, t1, QStringLiteral("fedcba9876543210"), 2}, {7, t1, kKlucMale, 1}, {7, t2, kKlucMale, 103}};
  for (const Row& w : want) {
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(0).toInt(), w.adresa);
    EXPECT_EQ(rs->Fields(1).toDateTime(), w.kedy);
    EXPECT_EQ(rs->Fields(2).toString(), w.id);  // stored in lower case
    EXPECT_EQ(rs->Fields(3).toInt(), w.kod);
    rs->MoveNext();
  }
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(ini("POSLEDNE_ZAZNAMY", 7), QString::fromLatin1("P0001=" + bussim::EventRecord(t2, kKluc, 'C')));
  EXPECT_EQ(ini("POSLEDNE_ZAZNAMY", 3),
            QString::fromLatin1("P0000=" + bussim::EventRecord(t1, "FEDCBA9876543210", '2')));
}

TEST_F(PollingTest, PointerWrapsAfterTheLastSlotAndALearntPointerBeyondItBecomesZero) {
  busDevice(4, 2);
  sim->SetPointers(4, 1799, 1799);
  const QDateTime t(QDate(2026, 1, 15), QTime(9, 0, 0));
  sim->AddEvent(4, t, kKluc, '3');             // slot 1799
  sim->AddEvent(4, t.addSecs(1), kKluc, '4');  // slot 0
  ASSERT_TRUE(pollUntil([&] { return pointerIs(4, 1) && payloads(4).size() >= 4; }));
  EXPECT_EQ(rows(), 2);
  const auto p = payloads(4);
  ASSERT_GE(p.size(), 4u);
  EXPECT_EQ(std::vector<QByteArray>(p.begin(), p.begin() + 4),
            (std::vector<QByteArray>{"P?", "P1799?", "P0000?", "P0001?"}));

  // A pointer reply above 1799 is stored as 0.
  busDevice(9, 1);
  sim->AddFault(Chyba(bussim::FaultKind::Replace, 9, 1, "P1800=0000"));
  ASSERT_TRUE(pollUntil([&] { return payloads(9).size() >= 2; }));
  EXPECT_EQ(payloads(9)[1], "P0000?");

  // A pointer beyond the last slot in the INI file is learnt again.
  busDevice(15, 1);
  gIniSubor.setIniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("15"), QStringLiteral("5000"));
  ASSERT_TRUE(pollUntil([&] { return !payloads(15).empty(); }));
  EXPECT_EQ(payloads(15)[0], "P?");
}

TEST_F(PollingTest, TheSlotOfTheReplyNotOfTheRequestSetsTheNextPointer) {
  busDevice(5, 1);
  gIniSubor.setIniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("5"), QStringLiteral("123"));
  const QByteArray record = bussim::EventRecord(QDateTime(QDate(2026, 1, 15), QTime(9, 30)), kKluc, '1');
  sim->AddFault(Chyba(bussim::FaultKind::Replace, 5, 1, "P0124=" + record));
  ASSERT_TRUE(pollUntil([&] { return payloads(5).size() >= 2; }));
  EXPECT_EQ(payloads(5)[0], "P0123?");
  EXPECT_EQ(payloads(5)[1], "P0125?");
  EXPECT_EQ(rows(), 1);
}

// A device that answers the request for a slot with an earlier record each
// time would send the pointer back to that slot for ever: the device would
// never be left and no other device asked. After a few such replies the
// slot is journaled once and the device is left for this pass, its pointer
// still on the slot it has not given; the other devices go on being read,
// and the slot is read once the device gives it.
TEST_F(PollingTest, ASlotAnsweredWithAnEarlierRecordAgainAndAgainIsJournaledAndTheDeviceLeft) {
  busDevice(5, 1);
  busDevice(3, 1);
  const QDateTime t(QDate(2026, 1, 15), QTime(9, 30));
  sim->AddEvent(5, t, kKluc, '1');
  sim->AddEvent(5, t.addSecs(10), kKluc, '2');
  bussim::Fault f = Chyba(bussim::FaultKind::Replace, 5, -1, "P0000=" + bussim::EventRecord(t, kKluc, '1'));
  f.command = "P0001?";
  sim->AddFault(f);
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
  sim->AddEvent(3, t, kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(3, 1); }, 8000)) << "the other device was never asked";
  EXPECT_EQ(rows(), 2);
  const QString riadok = QStringLiteral("Zariadenie 5 odpovedá na žiadosť o záznam 1 iným záznamom");
  ASSERT_TRUE(pollUntil([&] { return payloads(3).size() >= 4; }));  // a few more passes
  EXPECT_EQ(column(QStringLiteral("SELECT udalost FROM zurnal WHERE sietova_adresa = 5")), QStringList{riadok});
  EXPECT_EQ(ini("IDENTIFIKATORY_ZAZNAMOV", 5), "1");
  const auto asked = payloads(5);
  EXPECT_LE(std::count(asked.begin(), asked.end(), "P0001?"), kMaxPokusovOZaznam + 4);
  // The first time round the slot is asked exactly the bound's number of
  // times in a row, and then the next device.
  QByteArrayList run;
  for (const QByteArray& p : polledPayloads())
    if (!run.isEmpty() || p == "5:P0001?") run << p;
  QByteArrayList expected(kMaxPokusovOZaznam, "5:P0001?");
  expected << "3:P?";
  EXPECT_EQ(run.mid(0, expected.size()).join(' ').toStdString(), expected.join(' ').toStdString());
  // Once the device gives the slot, its record is stored.
  sim->ClearFaults();
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 2); }));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE sietova_adresa = 5")), 2);
}

// A start asks every device for its pointer. The device names the last slot
// it was asked for; the INI file keeps the slot up to which its records were
// on the disk. A little ahead of that (up to 512 slots, across the ring's
// end too), the slots in between are read again (a power cut took their
// records from the log), and those the log still holds are found there;
// behind it, far ahead (a device reset, replaced or read by someone else) or
// with no slot on the disk, the device's own pointer holds. A device read
// again that has nothing in such a slot lost its memory: it is read on from
// its own pointer, once that gives a record (the next one it takes).
TEST_F(PollingTest, AStartReadsAgainFromThePointerOnTheDiskOnlyWhatTheDeviceIsALittleAheadOf) {
  const QDateTime t(QDate(2026, 1, 15), QTime(8, 0));
  struct Pripad {
    const char* name;
    const char* naDisku;  // the pointer on the disk
    int zapis;            // the device's next slot to write, after the records below
    int zaznamov;         // records written just before it
    int zariadenie;       // the device's own pointer
    std::vector<QByteArray> ziadosti;
    int ulozene;    // rows in the log at the end
    int vLogu = 0;  // of the records, the first ones the log held already
  } pripady[] = {
      {"a little ahead", "10", 15, 5, 15, {"P?", "P0010?", "P0011?", "P0012?", "P0013?", "P0014?", "P0015?"}, 5},
      {"a little ahead, in the log already",
       "10",
       15,
       5,
       15,
       {"P?", "P0010?", "P0011?", "P0012?", "P0013?", "P0014?", "P0015?"},
       5,
       5},
      {"a little ahead across the ring's end",
       "1795",
       5,
       10,
       5,
       {"P?", "P1795?", "P1796?", "P1797?", "P1798?", "P1799?", "P0000?", "P0001?"},
       10},
      {"512 ahead", "10", 522, 512, 522, {"P?", "P0010?", "P0011?"}, 512},
      {"513 ahead", "10", 528, 5, 523, {"P?", "P0523?", "P0524?"}, 5},
      {"far ahead", "10", 1005, 5, 1000, {"P?", "P1000?", "P1001?"}, 5},
      {"behind", "10", 8, 3, 5, {"P?", "P0005?", "P0006?", "P0007?", "P0008?"}, 3},
      {"reset, its old slots empty", "1795", 3, 3, 3, {"P?", "P1795?", "P0003?"}, 0},
      {"beyond the last slot on the disk", "1800", 15, 5, 15, {"P?", "P0015?"}, 0},
      {"not a number on the disk", "1O", 15, 5, 15, {"P?", "P0015?"}, 0},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.name);
    if (&p != pripady) restart();
    gKomunikacnyPort->setBaudRate(115200);  // hundreds of records in a few seconds
    busDevice(5, 1);
    gIniSubor.setIniString(QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QString::fromLatin1(p.naDisku));
    sim->SetPointers(5, (p.zapis - p.zaznamov + 1800) % 1800, 0);
    for (int i = 0; i < p.zaznamov; ++i) sim->AddEvent(5, t.addSecs(i), kKluc, '1');
    for (int i = 0; i < p.vLogu; ++i)
      sql(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                         "smer_vstupu_kod) VALUES (5, ?, ?, 1)"),
          {t.addSecs(i), kKlucMale});
    sim->SetPointers(5, p.zapis, p.zariadenie);
    ASSERT_TRUE(pollUntil([&] { return payloads(5).size() >= p.ziadosti.size(); }));
    std::vector<QByteArray> asked = payloads(5);
    asked.resize(p.ziadosti.size());
    EXPECT_EQ(asked, p.ziadosti);
    sim->AddEvent(5, t.addSecs(p.zaznamov), kKluc, '1');
    const int dalsi = (p.zapis + 1) % 1800;
    ASSERT_TRUE(pollUntil([&] { return pointerIs(5, dalsi); }, 10000));
    EXPECT_EQ(rows(), p.ulozene + 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT datumcas FROM udalosti_s_klucami)")),
              p.ulozene + 1);
    EXPECT_TRUE(pollUntil([&] { return ini("UKAZOVATELE_NA_DISKU", 5) == QString::number(dalsi); }));
  }
}

// A pointer in the INI file that no reading reached: outside the window of
// the pointer on the disk (an edited file), or a text that names no slot
// (never slot 0, also where slot 0 lies inside the window). Nothing kept
// waits to move the window there, so the device is not held at it: its
// pointer is learnt again, and the device is read as after a start, again
// from the pointer on the disk.
TEST_F(PollingTest, APointerOutsideTheWindowWithNothingKeptIsLearntAgainFromTheDevice) {
  const QDateTime t(QDate(2026, 1, 15), QTime(8, 0));
  struct Pripad {
    const char* name;
    const char* ukazovatel;  // the device's pointer in the INI file
    int naDisku;             // the pointer on the disk, the device's records from there
  } pripady[] = {
      {"not a number", "abc", 700},
      {"far behind the disk's", "100", 700},
      // Slot 0 lies inside this window: a text that names no slot must not
      // read as slot 0 either.
      {"not a number, slot 0 inside the window", "abc", 1500},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.name);
    if (&p != pripady) restart();
    busDevice(5, 1);
    gIniSubor.setIniStrings(
        {{QStringLiteral("UKAZOVATELE_NA_DISKU"), QStringLiteral("5"), QString::number(p.naDisku)},
         {QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("5"), QString::fromLatin1(p.ukazovatel)}});
    sim->SetPointers(5, p.naDisku, 0);
    for (int i = 0; i < 5; ++i) sim->AddEvent(5, t.addSecs(i), kKluc, '1');
    sim->SetPointers(5, p.naDisku + 5, p.naDisku + 5);
    ASSERT_TRUE(pollUntil([&] { return pointerIs(5, p.naDisku + 5); }, 10000))
        << "asked " << payloads(5).size() << " times";
    std::vector<QByteArray> asked = payloads(5);
    asked.resize(3);
    const auto slot = [](int n) { return "P" + QByteArray::number(n).rightJustified(4, '0') + "?"; };
    EXPECT_EQ(asked, (std::vector<QByteArray>{"P?", slot(p.naDisku), slot(p.naDisku + 1)}));
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(ini("UKAZOVATELE_NA_DISKU", 5), QString::number(p.naDisku + 5));
  }
}

TEST_F(PollingTest, ANoRecordReplyLeavesThePointerAndMarksTheDeviceCommunicating) {
  busDevice(6, 1, /*kommOk=*/false);
  gIniSubor.setIniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("6"), QStringLiteral("123"));
  sim->SetPointers(6, 123, 123);
  ASSERT_TRUE(pollUntil([&] { return payloads(6).size() >= 2; }));
  EXPECT_EQ(payloads(6)[0], "P0123?");
  EXPECT_EQ(payloads(6)[1], "P0123?");  // the next pass asks the same slot
  EXPECT_EQ(ini("IDENTIFIKATORY_ZAZNAMOV", 6), "123");
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM zariadenia WHERE sietova_adresa = 6 AND komm_ok = True")), 1);
}

// A burst of records is stored with one flush of the database's log and one
// replacement of the INI file (pointer and last reply), made when the
// device has nothing more; the records' commits themselves flush nothing.
TEST_F(PollingTest, ABurstOfRecordsCostsOneFlushAndOneIniWrite) {
  testing_support::FailingDisk disk;  // counts the database's flushes
  ZatvorenieDatabazy zatvor;
  gGlobalnaDatabaza->Close();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  busDevice(5, 1);
  const QDateTime t(QDate(2026, 1, 15), QTime(7, 0));
  sim->AddEvent(5, t, kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
  for (int i = 1; i < 21; ++i) sim->AddEvent(5, t.addSecs(i * 10), kKluc, '1');
  const int syncs = testing_support::FailingDisk::syncs();
  const int saves = platform::ProfileSaves();
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 21); }));
  EXPECT_EQ(rows(), 21);
  EXPECT_EQ(testing_support::FailingDisk::syncs() - syncs, 1);
  EXPECT_EQ(platform::ProfileSaves() - saves, 1);
  EXPECT_EQ(ini("POSLEDNE_ZAZNAMY", 5),
            QString::fromLatin1("P0020=" + bussim::EventRecord(t.addSecs(200), kKluc, '1')));
}

// A program ended before the kept pointers were written reads the device
// again from its written pointer: the records already in the log are found
// as duplicates, neither stored nor handed on a second time.
TEST_F(PollingTest, KeptPointersLostInACrashReadTheRecordsAgainAsDuplicates) {
  busDevice(5, 1);
  MonitorDouble monitor;
  const QDateTime t(QDate(2026, 1, 15), QTime(7, 0));
  sim->AddEvent(5, t, kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
  for (int i = 1; i < 6; ++i) sim->AddEvent(5, t.addSecs(i * 10), kKluc, '2');
  // The records are in the log, their pointers still in memory only.
  ASSERT_TRUE(pollUntil([&] { return rows() == 6; }));
  ZahodOdlozeneUkazovatele();
  VynulujVypytovanie();
  EXPECT_EQ(ini("IDENTIFIKATORY_ZAZNAMOV", 5), "1");
  sim->ClearLog();
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 6); }));
  EXPECT_EQ(rows(), 6);
  EXPECT_EQ(monitor.udalosti.size(), 6u);
  const auto asked = payloads(5);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "P0001?"), 1);  // read again from the written pointer
}

// A log the disk refuses to flush: the kept pointers are dropped, not
// written, so that the pointer on the disk never passes a record that may
// not be on it; once the disk flushes again the records are read again and
// found in the log.
TEST_F(PollingTest, ARefusedFlushOfTheLogWritesNoPointer) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  gGlobalnaDatabaza->Close();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  busDevice(5, 1);
  const QDateTime t(QDate(2026, 1, 15), QTime(7, 0));
  sim->AddEvent(5, t, kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
  disk.failSyncs(true);
  for (int i = 1; i < 4; ++i) sim->AddEvent(5, t.addSecs(i * 10), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return UkladanieUdalostiZlyhava(); }));
  EXPECT_EQ(ini("IDENTIFIKATORY_ZAZNAMOV", 5), "1");
  EXPECT_EQ(ini("UKAZOVATELE_NA_DISKU", 5), "1");
  disk.failSyncs(false);
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 4); }));
  EXPECT_EQ(rows(), 4);
}

TEST_F(PollingTest, RecordsDatedZeroOrBeforeAreSkippedAndThePointerAdvances) {
  busDevice(2, 1);
  MonitorDouble monitor;
  sim->AddRecord(2, "00000000" + kKluc + '1');
  sim->AddRecord(2, "FFFFFFFF" + kKluc + '1');
  sim->AddEvent(2, QDateTime(QDate(2026, 1, 15), QTime(7, 0)), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(2, 3); }));
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(monitor.udalosti.size(), 1u);
}

// Each case: one record read from a device set up by the case.
struct RuleCase {
  const char* name;
  int typ;
  char znak;
  const char* kluc;
  std::function<void(PollingTest&)> setup;
  bool stored;
  int kod;
  int daysAhead = 0;
};

TEST_F(PollingTest, RulesAgainstRecordingKeepTheRowOutButStillHandTheEventOn) {
  const QString key = QStringLiteral("0123456789abcdef");
  auto lockFlag = [](const char* field) {
    return [field](PollingTest& t) {
      t.sql(QStringLiteral("INSERT INTO parametre_zamkov (sietova_adresa, %1) VALUES (5, True)")
                .arg(QLatin1String(field)));
    };
  };
  auto keyFlag = [key](PollingTest& t) {
    t.sql(QStringLiteral(
              "INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, flag_navsteva, "
              "nezaznamenat_udalosti_s_klucom) VALUES (?, 'Ján Novák', 0, False, True)"),
          {key.toUpper()});
  };
  auto voting = [](const char* list) {
    return [list](PollingTest&) {
      gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU"),
                             QStringLiteral("1"));
      gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE"),
                             QString::fromLatin1(list));
    };
  };
  auto none = [](PollingTest&) {};
  const RuleCase cases[] = {
      {"plain lock entry", 1, '1', "0123456789ABCDEF", none, true, 1},
      {"lock kept out of the log", 1, '1', "0123456789ABCDEF", lockFlag("nezaznamenat_udalosti_s_klucami"), false, 1},
      {"exit lock stores entry as exit", 1, '1', "0123456789ABCDEF", lockFlag("zamok_je_vystupovy"), true, 2},
      {"lunch terminal entry stays 1", 2, '1', "0123456789ABCDEF", none, true, 1},
      {"key kept out at a lock", 1, '2', "0123456789ABCDEF", keyFlag, false, 2},
      {"key flag ignored at attendance", 3, '2', "0123456789ABCDEF", keyFlag, true, 2},
      {"voting lock 5 of 3,5,12", 1, '1', "0123456789ABCDEF", voting("3,5,12"), false, 1},
      {"lock 5 not in 15,50", 1, '1', "0123456789ABCDEF", voting("15,50"), true, 1},
      {"door left open gets code 0", 1, '1', "2222222222222222", none, true, 0},
      {"reset in lower case gets 0", 3, '2', "eeeeeeeeeeeeeeee", none, true, 0},
      {"lock option A", 1, 'A', "0123456789ABCDEF", none, true, 10},
      {"lock option N", 1, 'N', "0123456789ABCDEF", none, true, 11},
      {"attendance reason I", 3, 'I', "0123456789ABCDEF", none, true, 109},
      {"unknown character", 2, 'x', "0123456789ABCDEF", none, true, 0},
      {"lower-case a on a lock", 1, 'a', "0123456789ABCDEF", none, true, 0},
      {"six days ahead", 1, '1', "0123456789ABCDEF", none, false, 1, 6},
      {"four days ahead", 1, '1', "0123456789ABCDEF", none, true, 1, 4},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    MonitorDouble monitor;
    busDevice(5, c.typ);
    c.setup(*this);
    const QDateTime when = platform::Now().addDays(c.daysAhead).addSecs(-60);
    const QDateTime stored(when.date(), QTime(when.time().hour(), when.time().minute(), when.time().second()));
    sim->AddEvent(5, stored, c.kluc, c.znak);
    ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
    EXPECT_EQ(rows(), c.stored ? 1 : 0);
    if (c.stored) {
      EXPECT_EQ(count(QStringLiteral("SELECT smer_vstupu_kod FROM udalosti_s_klucami")), c.kod);
    }
    ASSERT_EQ(monitor.udalosti.size(), 1u);  // handed on either way
    EXPECT_EQ(monitor.udalosti[0].kod, c.kod);
    EXPECT_EQ(monitor.udalosti[0].id, QString::fromLatin1(c.kluc).toLower());
    EXPECT_EQ(monitor.udalosti[0].datumCas, stored);
    EXPECT_EQ(ini("POSLEDNE_ZAZNAMY", 5), QString::fromLatin1("P0000=" + bussim::EventRecord(stored, c.kluc, c.znak)));
  }
}

TEST_F(PollingTest, AVotingLockRecordsNothingWhileVotingIsNotIdleAndFeedsThePhase) {
  // Lock 5 is a voting lock, lock 6 is not; the key is a voter already.
  struct Case {
    const char* stav;
    int storedAt5, presentees, status;
  } cases[] = {
      {"0", 1, 0, 0}, {"1", 0, 1, 0}, {"2", 0, 0, 0},
      {"3", 0, 0, 2}, {"8", 0, 0, 0},  // not idle, but neither a presentation nor a vote
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stav);
    restart();
    busDevice(5, 1);
    busDevice(6, 1);
    gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU"),
                           QString::fromLatin1(c.stav));
    gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE"),
                           QStringLiteral("3,5"));
    sql(QStringLiteral("INSERT INTO hlasovanie (identifikator_kluca, status) VALUES (?, 0)"), {kKlucMale});
    const QDateTime t = platform::Now().addSecs(-60);
    const QDateTime stored(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
    sim->AddEvent(5, stored, kKluc, '2');
    sim->AddEvent(6, stored, kKluc, '1');
    ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1) && pointerIs(6, 1); }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE sietova_adresa = 5")), c.storedAt5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE sietova_adresa = 6")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM prezentacia")), c.presentees);
    EXPECT_EQ(count(QStringLiteral("SELECT status FROM hlasovanie")), c.status);
  }
}

TEST_F(PollingTest, ARecordAlreadyInTheLogIsNeitherStoredNorHandedOnAgain) {
  MonitorDouble monitor;
  busDevice(5, 1);
  sql(QStringLiteral("INSERT INTO parametre_zamkov (sietova_adresa, zamok_je_vystupovy) VALUES (5, True)"));
  const QDateTime t(QDate(2026, 1, 15), QTime(9, 0, 0));
  // An exit lock's entry is stored as 2; reading it again must find that row.
  sql(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) "
                     "VALUES (5, ?, ?, 2)"),
      {t, kKlucMale});
  sim->AddEvent(5, t, kKluc, '1');
  sim->AddEvent(5, t.addSecs(5), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 2); }));
  EXPECT_EQ(rows(), 2);
  ASSERT_EQ(monitor.udalosti.size(), 1u);
  EXPECT_EQ(monitor.udalosti[0].datumCas, t.addSecs(5));
}

// A record newer than every stored event of its device is no duplicate, and
// the log is not asked about it; the newest time is known from the polling's
// own inserts. Any other write to the log makes it unknown again.
TEST_F(PollingTest, ARecordNoNewerThanItsDevicesNewestEventIsLookedForInTheLog) {
  busDevice(5, 1);
  const QDateTime t(QDate(2026, 1, 15), QTime(9, 0, 0));
  const QByteArray k1 = "1111000011110000", k2 = "2222000022220000", k3 = "3333000033330000";
  sim->AddEvent(5, t, k1, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
  // Another writer (an import, the intercom) stores a newer event of the device.
  sql(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) "
                     "VALUES (5, ?, ?, 1)"),
      {t.addSecs(10), QString::fromLatin1(k2).toLower()});
  sim->AddEvent(5, t.addSecs(10), k2, '1');  // that very event: a duplicate
  sim->AddEvent(5, t.addSecs(10), k3, '1');  // the same second, another key
  sim->AddEvent(5, t.addSecs(3), k1, '1');   // the device's clock set back
  sim->AddEvent(5, t.addSecs(3), k1, '1');   // ... and that record again
  sim->AddEvent(5, t.addSecs(20), k1, '1');
  sim->AddEvent(5, t.addSecs(20), k1, '1');  // the newest stored one again
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 7); }));
  const QStringList want = {QStringLiteral("09:00:00 1111000011110000"), QStringLiteral("09:00:03 1111000011110000"),
                            QStringLiteral("09:00:10 2222000022220000"), QStringLiteral("09:00:10 3333000033330000"),
                            QStringLiteral("09:00:20 1111000011110000")};
  QStringList got;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT datumcas, identifikator_kluca FROM udalosti_s_klucami ORDER BY datumcas, "
                     "identifikator_kluca"),
      {}, jet::RecordsetType::Snapshot);
  ASSERT_TRUE(rs);
  for (; !rs->Eof(); rs->MoveNext())
    got << rs->Fields(0).toDateTime().toString(QStringLiteral("HH:mm:ss ")) + rs->Fields(1).toString();
  EXPECT_EQ(got, want);
}

// The lock's parameters are read once for a burst of its records, yet a
// change made between two records holds from the next one.
TEST_F(PollingTest, ALockParameterChangedBetweenRecordsHoldsFromTheNextOne) {
  busDevice(5, 1);
  const QDateTime t(QDate(2026, 1, 15), QTime(9, 0, 0));
  sim->AddEvent(5, t, kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
  sql(QStringLiteral("INSERT INTO parametre_zamkov (sietova_adresa, zamok_je_vystupovy) VALUES (5, True)"));
  sim->AddEvent(5, t.addSecs(5), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 2); }));
  sql(
      QStringLiteral("UPDATE parametre_zamkov SET zamok_je_vystupovy = False, nezaznamenat_udalosti_s_klucami = True "
                     "WHERE sietova_adresa = 5"));
  sim->AddEvent(5, t.addSecs(10), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 3); }));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE smer_vstupu_kod = 1")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE smer_vstupu_kod = 2")), 1);
  EXPECT_EQ(rows(), 2);
}

// A key's rule against recording is read once for its records, yet a change
// made between two of them holds from the next one.
TEST_F(PollingTest, AKeysRuleChangedBetweenRecordsHoldsFromTheNextOne) {
  busDevice(5, 1);
  sql(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                     "flag_navsteva) VALUES (?, 'Majiteľ', 0, False)"),
      {kKlucMale});
  const QDateTime t(QDate(2026, 1, 15), QTime(9, 0, 0));
  sim->AddEvent(5, t, kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
  sql(QStringLiteral("UPDATE zoznam_klucov SET nezaznamenat_udalosti_s_klucom = True"));
  sim->AddEvent(5, t.addSecs(5), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 2); }));
  sql(QStringLiteral("UPDATE zoznam_klucov SET nezaznamenat_udalosti_s_klucom = False"));
  sim->AddEvent(5, t.addSecs(10), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 3); }));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE datumcas = ?"), {t.addSecs(5)}), 0);
  EXPECT_EQ(rows(), 2);
}

TEST_F(PollingTest, ARecordKeptOutAndReadAgainAfterTheRestartIsNotHandedOnTwice) {
  MonitorDouble monitor;
  busDevice(5, 1);
  sql(QStringLiteral(
      "INSERT INTO parametre_zamkov (sietova_adresa, nezaznamenat_udalosti_s_klucami) VALUES (5, True)"));
  sim->AddEvent(5, QDateTime(QDate(2026, 1, 15), QTime(9, 0, 0)), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
  ASSERT_EQ(monitor.udalosti.size(), 1u);

  // The device reports its old pointer again: the same slot is read again.
  sim->SetPointers(5, 1, 0);
  sim->ClearLog();
  ResetujKomunikaciu();
  ASSERT_TRUE(pollUntil([&] {
    const auto p = payloads(5);
    return std::find(p.begin(), p.end(), QByteArray("P0000?")) != p.end() && pointerIs(5, 1);
  }));
  EXPECT_EQ(monitor.udalosti.size(), 1u);
  EXPECT_EQ(rows(), 0);
}

TEST_F(PollingTest, AFailureAtAnyStatementOfStoringNeitherLosesNorDoublesTheEvent) {
  const QDateTime t(QDate(2026, 1, 15), QTime(9, 0, 0));
  int failedSomewhere = 0;
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE(n);
    restart();
    MonitorDouble monitor;
    busDevice(5, 1);
    gIniSubor.setIniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("5"), QStringLiteral("0"));
    sim->AddEvent(5, t, kKluc, '1');
    // The request goes out; its reply waits in the port.
    ASSERT_TRUE(pollUntil([&] { return gStavVypytovania == StavVypytovaniaOdpoved; }));
    ASSERT_TRUE(sim->WaitForFrames(1, 1000));
    // The port takes the reply off the line once it can be whole.
    ASSERT_TRUE(QTest::qWaitFor([] { return gKomunikacnyPort->MozeMatVstup(); }, 1000));
    jet::Database::FailNthCall(n);
    KrokVypytovania();
    failedSomewhere += jet::Database::CallsSinceFailArmed() >= n;
    jet::Database::FailNthCall(0);
    ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 1); }));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(monitor.udalosti.size(), 1u);
  }
  EXPECT_GE(failedSomewhere, 8);
}

TEST_F(PollingTest, AnUnreadableRecordIsTriedAFewTimesThenJournaledAndPassedOver) {
  busDevice(8, 1);
  sim->SetChecksumOverEscaped(true);                 // the sum the polling checks covers the escapes as sent
  sim->AddRecord(8, "ZZZZ0000" + kKluc + '1');       // slot 0: time not hexadecimal
  sim->AddRecord(8, "0A0B0C0D" + kKluc);             // slot 1: too short
  sim->AddRecord(8, "0A0B0C0D01234567\r\n[MAIN]1");  // slot 2: line breaks for the INI file
  sim->AddEvent(8, QDateTime(QDate(2026, 1, 15), QTime(9, 0)), kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(8, 4); }, 12000));
  EXPECT_EQ(rows(), 1);
  // Each bad slot was asked kMaxPokusovOZaznam times.
  for (const QByteArray slot : {"P0000?", "P0001?", "P0002?"}) {
    const auto p = payloads(8);
    EXPECT_EQ(std::count(p.begin(), p.end(), slot), kMaxPokusovOZaznam) << slot.constData();
  }
  EXPECT_EQ(column(QStringLiteral("SELECT udalost FROM zurnal WHERE sietova_adresa = 8 ORDER BY datumcas")),
            (QStringList{QStringLiteral("Záznam 0 zariadenia 8 sa nedá prečítať, bol preskočený"),
                         QStringLiteral("Záznam 1 zariadenia 8 sa nedá prečítať, bol preskočený"),
                         QStringLiteral("Záznam 2 zariadenia 8 sa nedá prečítať, bol preskočený")}));
  EXPECT_EQ(
      ini("POSLEDNE_ZAZNAMY", 8),
      QString::fromLatin1("P0003=" + bussim::EventRecord(QDateTime(QDate(2026, 1, 15), QTime(9, 0)), kKluc, '1')));
}

TEST_F(PollingTest, OldRecordsOfTheFirstPassLeaveOnlyJournalLinesThenEventsRaiseAlarms) {
  // As after start-up: the first complete pass reads the devices' old records.
  gPrvyCyklusVypytovania = false;
  gNacitavanieStarychZaznamov = true;
  MonitorDouble monitor;
  busDevice(12, 1);
  busDevice(3, 1);
  sql(QStringLiteral("UPDATE zariadenia SET umiestnenie = 'Vchod A' WHERE sietova_adresa = 12"));
  sim->AddEvent(12, QDateTime(QDate(2026, 1, 14), QTime(23, 0)), "1111111111111111", '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(12, 1) && !payloads(3).empty(); }));
  EXPECT_TRUE(gNacitavanieStarychZaznamov);  // still the first pass
  EXPECT_EQ(column(QStringLiteral("SELECT udalost FROM zurnal WHERE sietova_adresa = 255")),
            QStringList{QStringLiteral("12-VCHOD A: NÁSILNÉ VLÁMANIE")});
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM alarmy")), 0);
  EXPECT_TRUE(monitor.udalosti.empty());
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE smer_vstupu_kod = 0 AND "
                                 "identifikator_kluca = '1111111111111111'")),
            1);

  // The next pass begins: live reactions are back.
  ASSERT_TRUE(pollUntil([&] { return !gNacitavanieStarychZaznamov; }));
  sim->AddEvent(12, QDateTime(QDate(2026, 1, 15), QTime(9, 59)), "2222222222222222", '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(12, 2); }));
  EXPECT_EQ(column(QStringLiteral("SELECT text_alarmu FROM alarmy WHERE sietova_adresa = 12 AND stav_alarmu = 1")),
            QStringList{QStringLiteral("12-Vchod A: Nezabuchnuté dvere")});
  EXPECT_EQ(column(QStringLiteral("SELECT udalost FROM zurnal WHERE sietova_adresa = 255 ORDER BY datumcas")).last(),
            QStringLiteral("12-VCHOD A: NEZABUCHNUTÉ DVERE"));
  ASSERT_EQ(monitor.udalosti.size(), 1u);
  EXPECT_EQ(monitor.udalosti[0].kod, 0);
}

TEST_F(PollingTest, ExcludedDevicesAndBatteryModulesAreNeverAsked) {
  device(10, 1, true, /*nevypytovat=*/true);
  sim->AddDevice(10, 1);
  busDevice(11, 4);
  busDevice(12, 2);
  ASSERT_TRUE(pollUntil([&] { return payloads(12).size() >= 4; }));
  EXPECT_TRUE(payloads(10).empty());
  EXPECT_TRUE(payloads(11).empty());
}

TEST_F(PollingTest, APassWhoseLastDeviceWasDeletedGoesOnWithANewPass) {
  busDevice(2, 1);
  busDevice(9, 1);
  const QDateTime t(QDate(2026, 1, 15), QTime(9, 0));
  sim->AddEvent(9, t, kKluc, '1');
  // Device 2 goes while device 9, the first of the pass, is read.
  ASSERT_TRUE(pollUntil([&] { return !payloads(9).empty(); }));
  sql(QStringLiteral("DELETE FROM zariadenia WHERE sietova_adresa = 2"));
  ASSERT_TRUE(pollUntil([&] { return pointerIs(9, 1); }));
  sim->AddEvent(9, t.addSecs(1), kKluc, '2');
  EXPECT_TRUE(pollUntil([&] { return rows() == 2; }));
}

TEST_F(PollingTest, ASilentDeviceIsMarkedAfterFifteenRequestsAndComesBackWithItsJournalAndAlarm) {
  busDevice(12, 1);
  busDevice(3, 1);
  sql(QStringLiteral("UPDATE zariadenia SET umiestnenie = 'Vchod A' WHERE sietova_adresa = 12"));
  sim->AddFault(Chyba(bussim::FaultKind::NoAnswer, 12, -1));
  const QString kommOk12 =
      QStringLiteral("SELECT COUNT(*) FROM zariadenia WHERE sietova_adresa = 12 AND komm_ok = True");
  ASSERT_TRUE(pollUntil([&] { return count(kommOk12) == 0; }, 10000));
  EXPECT_EQ(payloads(12).size(), 15u);
  // Each request waited its 0.3 s for the reply before the next went out
  // (measured on the program's side, where the line's jitter plays no part).
  ASSERT_GE(poziadavky.size(), 15u);
  for (size_t i = 1; i < 15; ++i) EXPECT_GE(poziadavky[i].poMs - poziadavky[i - 1].predMs, 300) << i;
  const QString alarm = QStringLiteral("!!! NIE JE KOMUNIKÁCIA !!! 12 Vchod A");
  EXPECT_EQ(column(QStringLiteral("SELECT udalost FROM zurnal WHERE sietova_adresa = 12")),
            QStringList{QStringLiteral("!!! NIE JE KOMUNIKÁCIA !!!")});
  EXPECT_EQ(count(QStringLiteral("SELECT stav_alarmu FROM alarmy WHERE text_alarmu = ?"), {alarm}), 1);
  EXPECT_TRUE(gZobrazitAlarmy);

  // Silent, it gets one request per pass.
  sim->ClearLog();
  ASSERT_TRUE(pollUntil([&] { return payloads(3).size() >= 4; }, 10000));
  EXPECT_GE(payloads(12).size(), 2u);
  EXPECT_LE(payloads(12).size(), 3u);

  sim->ClearFaults();
  ASSERT_TRUE(pollUntil([&] { return count(kommOk12) == 1; }, 10000));
  EXPECT_EQ(column(QStringLiteral("SELECT udalost FROM zurnal WHERE sietova_adresa = 12 ORDER BY datumcas")).last(),
            QStringLiteral("!!! KOMUNIKÁCIA OBNOVENÁ !!!"));
  EXPECT_EQ(count(QStringLiteral("SELECT stav_alarmu FROM alarmy WHERE text_alarmu = ?"), {alarm}), 3);
}

TEST_F(PollingTest, WrongChecksumsAndEmptyRepliesAreAskedAgain) {
  busDevice(4, 1);
  sim->AddFault(Chyba(bussim::FaultKind::BadChecksum, 4, 1));
  sim->AddFault(Chyba(bussim::FaultKind::EmptyPayload, 4, 1));
  ASSERT_TRUE(pollUntil([&] { return pointerIs(4, 0); }));
  const auto p = payloads(4);
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p[0], "P?");
  EXPECT_EQ(p[1], "P?");
  EXPECT_EQ(p[2], "P?");
}

// A door command to the polled device while the polling's request waits for
// its reply: the command goes out only after that reply, so the two never
// meet on the line and the command gets its own reply, not the record.
TEST_F(PollingTest, AForegroundCommandWaitsForThePollingsRequestOnTheLine) {
  busDevice(5, 1);
  sim->SetReplyDelayMs(80);
  ASSERT_TRUE(pollUntil([&] { return gStavVypytovania == StavVypytovaniaOdpoved; }));
  EXPECT_EQ(PosliPrikaz(gKomunikacnyPort.get(), 5, "M?", 2.0, 1), "M=0,1000");
  ASSERT_TRUE(sim->WaitForFrames(2, 1000));
  EXPECT_EQ(payloads(5), (std::vector<QByteArray>{"P?", "M?"}));
  // The device heard the command only after its 80 ms to the polled reply.
  const auto frames = sim->Frames();
  EXPECT_GE(frames[1].atMs - frames[0].atMs, 80);
}

TEST_F(PollingTest, NothingIsSentInTheFirstThirtySecondsAfterMidnight) {
  testing_support::TestClock frozen(QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59, 500)));
  busDevice(4, 1);
  sim->AddEvent(4, QDateTime(QDate(2026, 1, 15), QTime(9, 0)), kKluc, '1');
  // Half a second before midnight the polling starts: the pointer question goes out.
  ASSERT_TRUE(pollSteppingWith(
      frozen, [&] { return gStavVypytovania == StavVypytovaniaOdpoved; }, 1, 400));
  ASSERT_TRUE(sim->WaitForFrames(1, 5000));
  sim->ClearLog();
  frozen.set(QDateTime(QDate(2026, 1, 16), QTime(0, 0, 0)));
  EXPECT_FALSE(pollSteppingWith(
      frozen, [&] { return !sim->Frames().empty(); }, 50, 590));  // to 00:00:29.5
  EXPECT_EQ(rows(), 0);
  // From 00:00:30 on it goes on (the step limit only bounds a failing run).
  EXPECT_TRUE(pollSteppingWith(
      frozen, [&] { return rows() == 1; }, 1, 30000));
}

// The keys of the simulator's random events (its --events and --recorder
// options) carry their check byte, so the keys the program stores from them
// can be registered.
TEST_F(PollingTest, TheSimulatorsRandomKeysArriveAsValidIdentifiers) {
  busDevice(3, 1);
  QStringList sent;
  for (int i = 0; i < 8; ++i)
    sent << QString::fromLatin1(sim->AddRandomKeyEvent(3, QDateTime(QDate(2026, 1, 14), QTime(8, 0)).addSecs(i), '1'))
                .toLower();
  ASSERT_TRUE(pollUntil([&] { return rows() == 8; }));
  const QStringList stored = column(QStringLiteral("SELECT identifikator_kluca FROM udalosti_s_klucami"));
  EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()), QSet<QString>(sent.begin(), sent.end()));
  for (const QString& id : stored)
    EXPECT_EQ(SkontrolujIdentifikatorKluca(id), ChybaIdentifikatora::Ziadna) << id.toStdString();
}

// A device register written meanwhile (here by hand: its flag turned off)
// is seen at the next reply, though the replies before were taken as
// confirming a flag already set.
TEST_F(PollingTest, AFlagTurnedOffWhileADeviceIsReadIsTurnedBackAtItsNextReply) {
  busDevice(5, 1);
  const QDateTime t(QDate(2026, 1, 15), QTime(9, 0, 0));
  sim->AddEvent(5, t, kKluc, '1');
  ASSERT_TRUE(pollUntil([&] { return rows() == 1; }));
  sql(QStringLiteral("UPDATE zariadenia SET komm_ok = False WHERE sietova_adresa = 5"));
  sim->AddEvent(5, t.addSecs(10), kKluc, '2');
  ASSERT_TRUE(pollUntil([&] { return rows() == 2; }));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM zariadenia WHERE sietova_adresa = 5 AND komm_ok = True")), 1);
  EXPECT_EQ(column(QStringLiteral("SELECT udalost FROM zurnal WHERE sietova_adresa = 5")),
            QStringList{QString::fromUtf8("!!! KOMUNIKÁCIA OBNOVENÁ !!!")});
}

// At the line's pace the program sleeps while a reply is on the wire: the
// port reads a record's reply when it can first be whole and once more for
// its rest, and the polling, driven as the main window drives it, steps once
// for the reply and once for the next request. (The bounds leave room for a
// loaded machine that delays the simulator's bytes; reading every few bytes
// took six reads a record.) The line runs at 2400 bit/s: the byte the
// program waits beyond a reply's least length is then four milliseconds,
// in which a loaded machine wakes the simulator's thread for its last byte
// (at 9600 bit/s it had a few hundredths of a millisecond beyond the reply's
// own delay).
TEST_F(PollingTest, AtTheLinesPaceARecordOfABurstCostsOneReadAndTwoSteps) {
  busDevice(5, 1);
  sim->SetPaced(true);
  sim->SetLineRate(2400);
  gKomunikacnyPort->setBaudRate(2400);
  ASSERT_EQ(gKomunikacnyPort->BaudRate(), 2400) << gKomunikacnyPort->Err().description.toStdString();
  constexpr int kZaznamov = 20;
  const QDateTime t(QDate(2026, 1, 15), QTime(9, 0, 0));
  for (int i = 0; i < kZaznamov; ++i) sim->AddEvent(5, t.addSecs(i), kKluc, '1');
  int citania = 0, kroky = 0;
  QObject::connect(&gKomunikacnyPort->Prichod(), &PrichodNaLinku::prislo, [&] { ++citania; });
  QEventLoop slucka;
  QTimer casovac;
  bool vKroku = false;
  const auto krok = [&] {
    if (vKroku) return;
    vKroku = true;
    ++kroky;
    KrokVypytovania();
    NastavCasovacVypytovania(casovac);
    if (pointerIs(5, kZaznamov)) slucka.quit();
    vKroku = false;
  };
  QObject::connect(&casovac, &QTimer::timeout, krok);
  QObject::connect(&Oznamy(), &OznamyLinky::odpovedVypytovaniaPrisla, &casovac, krok);
  QTimer::singleShot(30000, &slucka, &QEventLoop::quit);
  casovac.start(1);
  slucka.exec();
  casovac.stop();
  ASSERT_TRUE(pointerIs(5, kZaznamov));
  EXPECT_EQ(rows(), kZaznamov);
  // The pointer question and the records, each one exchange; a reply
  // within a burst is read once, when a record can be whole (a slow peer
  // may make it twice now and then).
  EXPECT_LE(citania, kZaznamov + kZaznamov / 2 + 3);
  EXPECT_LE(kroky, 3 * (kZaznamov + 1));
}

}  // namespace
}  // namespace linktest
