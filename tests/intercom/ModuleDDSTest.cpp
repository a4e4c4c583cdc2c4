// The intercom link against the intercom simulator on a pseudo-terminal:
// event frames of every module type, their answers, what is stored under
// which identifier and time, repeats, the two filters, the module's clock
// set every 30 minutes, and the faults the link must survive (frames in
// pieces, wrong check bytes, events in flight during a command, a refused
// write, a port that goes away).

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QTimer>
#include <sqlite3.h>

#include "DdsFixture.h"
#include "db/SuboroveOperacie.h"
#include "intercom/RamceDDS.h"
#include "link/Zurnal.h"
#include "platform/Clock.h"
#include "support/FailingDisk.h"
#include "support/ZatvorenieDatabazy.h"

namespace ddstest {
namespace {

const QByteArray kU(1, 0x55);
const QByteArray kNak(1, 0x00);

ddssim::Event Ev(int a, int b, int code, int status = 0, QDateTime when = {}) { return {a, b, code, status, when}; }

QByteArray SetTimeFrame(const QDateTime& t) {
  const QByteArray p = PrikazSetTime(t);
  return p + KontrolnyBajtDDS(p);
}

QStringList Codes(const std::vector<ddssim::Command>& cs) {
  QStringList out;
  for (const auto& c : cs) out << QString::number(c.code, 16);
  return out;
}

class Link : public DdsTest {};

TEST_F(Link, Type0FrameIsStoredWithTheServersTimeThenAcknowledged) {
  plugIn(0);
  record({0x0A});
  EXPECT_EQ(ddssim::Frame0(Ev(1, 4096 + 48, 0x0A)).toHex(), QByteArray("010030100a00b5"));
  sim.SendEvent(Ev(1, 4096 + 48, 0x0A));
  ASSERT_TRUE(answered(1));
  EXPECT_EQ(answers(), kU);
  EXPECT_EQ(stored(), QStringList{"D100010030100a00 2024-01-01 00:00:00"});
  ASSERT_EQ(handed.udalosti.size(), 1u);
  EXPECT_EQ(handed.udalosti[0].adresa, 255);
  EXPECT_EQ(handed.udalosti[0].id, "D100010030100a00");
  EXPECT_EQ(handed.udalosti[0].kod, 1);
  EXPECT_TRUE(sim.Commands().empty());  // a type-0 module's clock is not set
}

TEST_F(Link, Type1SetsTheClockFirstAndStoresTheFramesOwnTime) {
  plugIn(1);
  record({0x0A});
  ASSERT_TRUE(tickUntil([&] { return sim.Commands().size() == 1; }));
  EXPECT_EQ(sim.Commands()[0].raw.toHex(), SetTimeFrame(QDateTime(QDate(2024, 1, 1), QTime(0, 0))).toHex());
  EXPECT_EQ(sim.ModuleClock().date(), QDate(2024, 1, 1));
  sim.SendRaw(QByteArray::fromHex("170100301 00a0004030201 94"));
  ASSERT_TRUE(answered(1));
  EXPECT_EQ(answers(), kU);
  EXPECT_EQ(stored(), QStringList{"D100010030100a00 1992-07-14 16:57:40"});
  sim.SendEvent(Ev(2, 4096 + 4, 0x0A, 0, QDateTime(QDate(1992, 1, 1), QTime(0, 0))));
  ASSERT_TRUE(answered(2));
  EXPECT_TRUE(stored().contains("D100020004100a00 1992-01-01 00:00:00"));
}

TEST_F(Link, TwoFramesAtOnceAreTakenInOrderAndABadOneBehindIsRefused) {
  plugIn(0);
  record({0x0A, 0x0C});
  const QByteArray first = ddssim::Frame0(Ev(1, 4100, 0x0A)), second = ddssim::Frame0(Ev(1, 4100, 0x0C));
  sim.SetResend(0, 0);
  sim.SendRaw(first + second);
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(answers(), kU + kU);
  ASSERT_EQ(handed.udalosti.size(), 2u);
  EXPECT_EQ(handed.udalosti[0].id, "D100010004100a00");
  EXPECT_EQ(handed.udalosti[1].id, "D100010004100c00");

  QByteArray bad = ddssim::Frame0(Ev(3, 4100, 0x0A));
  bad[6] = char(bad[6] + 1);
  sim.SendRaw(ddssim::Frame0(Ev(2, 4100, 0x0A)) + bad + ddssim::Frame0(Ev(4, 4100, 0x0A)));
  ASSERT_TRUE(answered(4));
  tickFor(100);
  EXPECT_EQ(answers(), kU + kU + kU + kNak);  // the good frame behind the bad one went with it
  EXPECT_EQ(stored().size(), 3);
}

// A frame whose pieces come apart in time is put together, for both frame
// lengths; only a silence inside a frame gets the refusal.
TEST_F(Link, AFrameInPiecesIsAssembledNotRefused) {
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    plugIn(type);
    record({0x0E});
    sim.ClearLog();
    if (type == 1) {
      ASSERT_TRUE(tickUntil([&] { return sim.Commands().size() == 1; }));
    }
    const int before = stored().size();
    sim.SendEvent(Ev(5, 4096 + 400, 0x0E, 0, QDateTime(QDate(2024, 1, 1), QTime(0, 0, type))),
                  {.splitAt = 3, .gapMs = 80});
    ASSERT_TRUE(answered(1));
    tickFor(150);
    EXPECT_EQ(answers(), kU);
    EXPECT_EQ(stored().size(), before + 1);
    sql(QStringLiteral("DELETE FROM dds_kody_na_zaznamenanie"));
    gDDSPort.reset();
    sim.Stop();
    VynulujDDS();
  }
}

TEST_F(Link, AFrameCutOffBySilenceIsRefusedAndDropped) {
  plugIn(0);
  record({0x0A});
  sim.SendRaw(ddssim::Frame0(Ev(1, 4100, 0x0A)).left(3));
  ASSERT_TRUE(tickUntil([&] { return gStavDDS.bufferPrijmu.size() == 3; }));
  tickFor(50);
  EXPECT_TRUE(answers().isEmpty());  // the clock stood still: no silence yet
  clock.advanceMs(kTichoVRamciMs);
  ASSERT_TRUE(answered(1));
  EXPECT_EQ(answers(), kNak);
  EXPECT_TRUE(gStavDDS.bufferPrijmu.isEmpty());
  EXPECT_TRUE(stored().isEmpty());
}

TEST_F(Link, ABadCheckByteIsRefusedAndTheModulesNextSendingIsStored) {
  plugIn(0);
  record({0x0A});
  sim.SendEvent(Ev(1, 4100, 0x0A), {.badCheck = true});
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(answers(), kNak + kU);
  EXPECT_EQ(stored().size(), 1);
}

// The same frame at 0 s, 3 s and 6 s: three answers, recorded at 0 s and 6 s;
// after another frame in between it is recorded whatever the time.
TEST_F(Link, RepeatsWithinFiveSecondsAreAcknowledgedButNotRecorded) {
  plugIn(0);
  record({0x0A, 0x0C});
  const auto e = Ev(1, 4100, 0x0A);
  sim.SendEvent(e);
  ASSERT_TRUE(answered(1));
  clock.advanceSecs(3);
  sim.SendEvent(e);
  ASSERT_TRUE(answered(2));
  clock.advanceSecs(3);
  sim.SendEvent(e);
  ASSERT_TRUE(answered(3));
  sim.SendEvent(Ev(1, 4100, 0x0C));
  ASSERT_TRUE(answered(4));
  sim.SendEvent(e);
  ASSERT_TRUE(answered(5));
  EXPECT_EQ(answers(), QByteArray(5, 0x55));
  EXPECT_EQ(stored(), QStringList({"D100010004100a00 2024-01-01 00:00:00", "D100010004100a00 2024-01-01 00:00:06",
                                   "D100010004100a00 2024-01-01 00:00:06", "D100010004100c00 2024-01-01 00:00:06"}));
  EXPECT_EQ(handed.udalosti.size(), 4u);
}

// The edges of the repeat window, within a run and across a restart. A
// type-0 frame carries no time of its own: a run stopped after its row and
// before its answer leaves the module's next sending to the next run, which
// must know it from the log. The frame is first taken half a second into a
// second (the log keeps whole seconds). A row ahead of now is no repeat:
// the wall clock went back since (summer time ended, a time server
// corrected a clock that ran ahead).
TEST_F(Link, TheRepeatWindowEndsAtFiveSecondsAndOutlivesARestart) {
  plugIn(0);
  record({0x0A});
  const auto e = Ev(1, 4100, 0x0A);
  const struct {
    const char* name;
    bool restart;
    qint64 afterMs;
    bool recordedAgain;
    qint64 wallStepS = 0;  // the wall clock alone, before the next sending
  } cases[] = {
      {"5 s - 1 ms", false, 4999, false},
      {"5 s", false, 5000, true},
      {"5 s - 1 ms after a restart", true, 4999, false},
      {"5.5 s after a restart", true, 5500, true},
      {"1 s after a restart, the wall clock an hour back", true, 1000, true, -3600},
  };
  clock.advanceMs(500);
  int n = 0;
  for (const auto& c : cases) {
    sql(QStringLiteral("DELETE FROM udalosti_s_klucami"));
    VynulujDDS();
    handed.udalosti.clear();
    sim.SendEvent(e);
    ASSERT_TRUE(answered(++n)) << c.name;
    if (c.restart) VynulujDDS();  // the next run knows nothing of the last frame
    clock.advanceMs(c.afterMs);
    clock.stepWallSecs(c.wallStepS);
    sim.SendEvent(e);
    ASSERT_TRUE(answered(++n)) << c.name;
    EXPECT_EQ(answers().right(2), kU + kU) << c.name;
    EXPECT_EQ(stored().size(), c.recordedAgain ? 2 : 1) << c.name;
    EXPECT_EQ(handed.udalosti.size(), c.recordedAgain ? 2u : 1u) << c.name;
    clock.advanceMs(60000 - c.afterMs);
  }
}

// A frame's row is written while the log's flushes are refused; then the
// disk fills (a polled record is refused for want of room). The flush
// works again on the full disk: the frame is answered, its row on the disk,
// but the storing stays stalled until a row is stored once the disk has
// room again.
TEST_F(Link, TheFlushOfAFrameWrittenBeforeTheDiskFilledDoesNotEndItsStall) {
  testing_support::FailingDisk disk;
  testing_support::ZatvorenieDatabazy zatvor;
  naVlastnomDisku(disk);
  plugIn(1);
  record({0x0A, 0x0C});
  sim.SetResend(1000, 100);
  const qsizetype before = answers().size();
  disk.failSyncs(true);
  sim.SendEvent(Ev(1, 4100, 0x0A, 0, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9))));
  ASSERT_TRUE(answered(before + 1));
  EXPECT_TRUE(UkladanieUdalostiZlyhava());
  HlasPoruchuUkladania(DruhPoruchyUkladania::Databaza, QStringLiteral("Not enough space on disk."));
  disk.failSyncs(false);
  ASSERT_TRUE(tickUntil([&] { return answers().endsWith(kU); }));
  EXPECT_EQ(stored().size(), 1);
  EXPECT_TRUE(UkladanieUdalostiZlyhava());

  const qsizetype answered1 = answers().size();
  sim.SendEvent(Ev(2, 4100, 0x0C, 0, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 10))));
  ASSERT_TRUE(tickUntil([&] { return answers().size() > answered1 && answers().endsWith(kU); }));
  EXPECT_EQ(stored().size(), 2);
  EXPECT_FALSE(UkladanieUdalostiZlyhava());
  unplugAfterCase();
}

// A run stopped after a type-0 frame's row was written and before its
// answer went out (its flush refused meanwhile): the module sends the frame
// again to the next run, however long the stop lasted and whatever the wall
// clock did, and the row's mark tells it from the same event anew. Once
// answered, the same event again is a new one.
TEST_F(Link, AType0FrameStoredByAStoppedRunIsAnsweredNotStoredAgainHoweverLongTheStop) {
  const auto e = Ev(1, 4100, 0x0A);
  const struct {
    const char* name;
    qint64 downMs;
    qint64 wallStepS;
    bool reboot;
  } cases[] = {
      {"started again 10 s later", 10'000, 0, false},
      {"started again 10 min later", 600'000, 0, false},
      {"the wall clock an hour back", 1000, -3600, false},
      {"the wall clock an hour forward", 1000, 3600, false},
      {"another boot", 60'000, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::FailingDisk disk;
    testing_support::ZatvorenieDatabazy zatvor;
    typ0NaVlastnomDisku(disk);
    sim.SetResend(1000, 100);
    const qsizetype before = answers().size();
    disk.failSyncs(true);
    sim.SendEvent(e);
    ASSERT_TRUE(answered(before + 1));
    ASSERT_EQ(stored().size(), 1);
    EXPECT_FALSE(answers().mid(before).contains(kU));

    VynulujDDS();  // the run stops; the row stays in the log
    disk.failSyncs(false);
    clock.advanceMs(c.downMs);
    clock.stepWallSecs(c.wallStepS);
    if (c.reboot) clock.reboot();
    ASSERT_TRUE(tickUntil([&] { return answers().endsWith(kU); }));
    EXPECT_EQ(stored().size(), 1);

    clock.advanceMs(kOknoOpakovaniaMs + 1000);
    const qsizetype answered1 = answers().size();
    sim.SendEvent(e);  // the same event anew
    ASSERT_TRUE(tickUntil([&] { return answers().size() > answered1 && answers().endsWith(kU); }));
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(handed.udalosti.size(), 2u);
    unplugAfterCase();
  }
}

// A type-0 frame is stored, flushed and answered, and the disk fills just
// then: the removal of its mark is refused, and the run stops (killed, or
// the power goes). Ten minutes into the next start the module sends the
// same event anew: a stopped run's frame comes within the repeat window
// after the link's first tick, or it was answered, so this one is new.
TEST_F(Link, AType0FrameMarkAFullDiskKeptAfterItsAnswerDoesNotTakeTheSameEventAnewLater) {
  const auto e = Ev(1, 4100, 0x0A);
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "the power goes" : "killed");
    testing_support::FailingDisk disk;
    testing_support::ZatvorenieDatabazy zatvor;
    typ0NaVlastnomDisku(disk);
    // The row's flush is the first: the disk is full from then on.
    disk.beforeSync([&] {
      disk.setError(SQLITE_FULL);
      disk.failAllFiles(true);
    });
    sim.SendEvent(e);
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(answers(), kU);
    disk.beforeSync({});
    std::optional<ZnackaUdalosti> znacka;
    ASSERT_TRUE(CitajZnackuUdalosti(gStavDDS.ramec.Nazov(), &znacka));
    ASSERT_TRUE(znacka.has_value());  // the full disk kept it

    if (cut) vypadokADalsiStart(disk);
    VynulujDDS();  // the next run
    disk.failAllFiles(false);
    tickFor(50);
    clock.advanceMs(10 * 60 * 1000);
    tickFor(50);
    sim.SendEvent(e);  // the same event anew
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(answers(), kU + kU);
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(odovzdane(QStringLiteral("D100010004100a00")), 2);
    unplugAfterCase();
  }
}

// While the program was busy (or down), the module sent its unanswered
// frame again and again into the line: the copies are read at once. The
// module waits for one answer to each frame it sends: the frame is answered
// once, and the copies sent before that answer are not answered again (each
// answer more would be taken for the module's next frame). The next frame
// is then taken as usual.
TEST_F(Link, CopiesOfAFrameReadBeforeItsAnswerWentOutAreNotAnsweredAgain) {
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type);
    plugIn(type);
    record({0x0A, 0x0C});
    tickFor(50);  // a type-1 module has its clock set first
    sim.SetOneAtATime(80, 0);
    const qsizetype predtym = sim.RawSent().size();
    sim.SendEvent(Ev(1, 4100, 0x0A, 0, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9))));
    QTest::qWait(400);  // no tick: the copies pile up on the line
    ASSERT_GE(sim.RawSent().size(), 3 * DlzkaRamcaDDS(type));
    // No copy goes after them, and all are on the program's side before the
    // tick: one a busy machine held back would come after the answer, as a
    // sending the module made without it, and be answered again.
    sim.StopResending();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gDDSPort->InBufferCount() >= sim.RawSent().size() - predtym; }, 3000));
    ASSERT_TRUE(answered(1));
    tickFor(150);
    EXPECT_EQ(answers(), kU);
    sim.SendEvent(Ev(2, 4100, 0x0C, 0, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 10))));
    ASSERT_TRUE(answered(2));
    tickFor(150);
    EXPECT_EQ(answers(), kU + kU);
    EXPECT_EQ(sim.Unacknowledged(), 0);
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(handed.udalosti.size(), 2u);
    handed.udalosti.clear();
    unplugAfterCase();
  }
}

// The module sent its frame again just as the answer reached it: the copy
// comes after the answer, and the module, answered, sends its next frame
// once its guard is over. A program busy meanwhile finds the copy with that
// next frame behind it. Answered, the copy's answer would be taken for the
// next frame, which the full disk refuses: the module would drop an event
// no one stored. The copy is not answered, and the next frame is stored
// once the disk has room.
TEST_F(Link, ACopyThatCrossedItsAnswerIsNotAnsweredWhenTheNextFrameFollowsIt) {
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type);
    testing_support::FailingDisk disk;
    testing_support::ZatvorenieDatabazy zatvor;
    naVlastnomDisku(disk);
    plugIn(type);
    record({0x0A});
    tickFor(50);  // a type-1 module has its clock set first
    sim.SetOneAtATime(5000, 500);
    const auto nezaznamenany = Ev(1, 4100, 0x0C, 0, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)));
    const QByteArray kopia = type == 0 ? ddssim::Frame0(nezaznamenany) : ddssim::Frame12(nezaznamenany);
    disk.failAllFiles(true);
    sim.SendEvent(nezaznamenany);
    sim.SendEvent(Ev(2, 4100, 0x0A, 0, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 10))));
    ASSERT_TRUE(answered(1));
    ASSERT_EQ(answers(), kU);  // not to be recorded: nothing to write
    const qsizetype predtym = sim.RawSent().size();
    sim.SendRaw(kopia);
    // No tick: the next frame follows the copy once the module's guard is
    // over, and both are on the program's side before the next tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.RawSent().size() >= predtym + 2 * kopia.size(); }, 3000));
    ASSERT_TRUE(sim.RawSent().mid(predtym).startsWith(kopia));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gDDSPort->InBufferCount() >= 2 * kopia.size(); }, 3000));
    ASSERT_TRUE(answered(2));
    tickFor(300);
    EXPECT_EQ(answers().count(kU), 1);
    EXPECT_EQ(sim.Unacknowledged(), 1);

    disk.failAllFiles(false);
    ASSERT_TRUE(tickUntil([&] { return sim.Unacknowledged() == 0; }));
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(handed.udalosti.size(), 1u);
    handed.udalosti.clear();
    unplugAfterCase();
  }
}

// A copy of the frame was coming in, its first bytes read, as the frame was
// answered: begun before the answer, it has that answer too.
TEST_F(Link, ACopyHalfReadAsItsFrameIsAnsweredIsNotAnsweredEither) {
  plugIn(0);
  record({0x0A});
  const QByteArray f = ddssim::Frame0(Ev(1, 4100, 0x0A));
  sim.SendRaw(f + f.left(3));
  sim.SendRaw(f.mid(3), 150);
  ASSERT_TRUE(answered(1));
  tickFor(400);
  EXPECT_EQ(answers(), kU);
  EXPECT_EQ(stored().size(), 1);
}

TEST_F(Link, AFrameWithItsOwnTimeStoredByAStoppedRunIsAnsweredNotStoredAgain) {
  // A run stopped after the row was written but before its acknowledgement
  // went out: the module sends the frame again to the next run, which finds
  // it in the log. (A type-0 frame carries no time of its own: see the
  // repeat window across a restart.)
  plugIn(1);
  record({0x0A});
  const QDateTime t(QDate(2023, 5, 6), QTime(7, 8, 9));
  sim.SendEvent(Ev(1, 4100, 0x0A, 0, t));
  ASSERT_TRUE(answered(1));
  VynulujDDS();  // the next run knows nothing of the last frame
  sim.SendEvent(Ev(1, 4100, 0x0A, 0, t));
  ASSERT_TRUE(answered(2));
  sim.SendEvent(Ev(1, 4100, 0x0A, 0, t.addSecs(1)));  // a later event of the same kind is new
  ASSERT_TRUE(answered(3));
  EXPECT_EQ(answers(), QByteArray(3, 0x55));
  EXPECT_EQ(stored(), QStringList({"D100010004100a00 2023-05-06 07:08:09", "D100010004100a00 2023-05-06 07:08:10"}));
  EXPECT_EQ(handed.udalosti.size(), 2u);
}

TEST_F(Link, EventTypeAndPhoneFiltersKeepEventsOutButAnswerThem) {
  plugIn(0);
  record({0x0A});
  phone(12, true);
  phone(13, true, 7);  // a device's own phone list: not the intercom's
  phone(1000, true);
  phone(0, true);
  const struct {
    const char* name;
    ddssim::Event e;
    bool stored;
  } cases[] = {
      {"code not chosen", Ev(1, 4100, 0x0C), false},
      {"B is a phone not to be recorded", Ev(1, 4096 + 48 + 2, 0x0A), false},
      {"the same phone as A", Ev(4096 + 48, 1, 0x0A), true},
      {"code 13 marked only at a device", Ev(1, 4096 + 52, 0x0A), true},
      {"B = 8096 is phone 1000", Ev(2, 8096, 0x0A), false},
      {"B = 8097 is no phone", Ev(2, 8097, 0x0A), true},
      {"B = 4096 is phone 0", Ev(2, 4096, 0x0A), false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const int before = stored().size();
    sim.SendEvent(c.e);
    ASSERT_TRUE(answered(++n)) << c.name;
    EXPECT_EQ(answers().right(1), kU) << c.name;
    EXPECT_EQ(stored().size(), before + (c.stored ? 1 : 0)) << c.name;
  }
}

TEST_F(Link, TheModulesClockIsSetEveryThirtyMinutesOfTheTestClock) {
  plugIn(1);
  ASSERT_TRUE(tickUntil([&] { return sim.Commands().size() == 1; }));
  clock.advanceSecs(29 * 60 + 59);
  tickFor(100);
  EXPECT_EQ(sim.Commands().size(), 1u);
  clock.advanceSecs(1);
  ASSERT_TRUE(tickUntil([&] { return sim.Commands().size() == 2; }));
  EXPECT_EQ(sim.Commands()[1].raw.toHex(), SetTimeFrame(QDateTime(QDate(2024, 1, 1), QTime(0, 30))).toHex());
}

// Without an acknowledgement of Set TIME nothing is decoded: the frame waits
// in the buffer, and no byte of it is lost to the attempts.
TEST_F(Link, AClockSettingWithoutAnswerHoldsTheFramesBack) {
  plugIn(2);
  record({0x0A});
  sim.SetPolicy(ddssim::Policy::Withhold, 3);
  sim.SendEvent(Ev(1, 4100, 0x0A, 0, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9))));
  ObsluzKomunikaciuDDS();  // three attempts of about a second each
  EXPECT_EQ(Codes(sim.Commands()), QStringList({"7", "7", "7"}));
  EXPECT_TRUE(answers().isEmpty());
  EXPECT_EQ(gStavDDS.bufferPrijmu.size(), kDlzkaRamcaTyp12);
  ASSERT_TRUE(answered(1));
  EXPECT_EQ(Codes(sim.Commands()).size(), 4);
  EXPECT_EQ(stored(), QStringList{"D100010004100a00 2023-05-06 07:08:09"});
}

// A tick whose clock setting waits is not entered again by further ticks.
TEST_F(Link, ATickIsNotEnteredAgainWhileItWaits) {
  plugIn(1);
  sim.SetPolicy(ddssim::Policy::Withhold, 3);
  QTimer more;
  more.setInterval(1);
  QObject::connect(&more, &QTimer::timeout, [] { ObsluzKomunikaciuDDS(); });
  more.start();
  ObsluzKomunikaciuDDS();
  more.stop();
  EXPECT_EQ(sim.Commands().size(), 3u);
}

// An event right behind the acknowledgement, or arriving while a command
// waits, reaches the receiving side.
TEST_F(Link, ACommandKeepsTheEventBytesInFlight) {
  plugIn(0);
  record({0x0A, 0x0C});
  sim.AfterNextAck(ddssim::Frame0(Ev(1, 4100, 0x0A)));
  ASSERT_TRUE(PosliPrikazDDS(PrikazDDS(kDDSSetOnline), "Set ONLINE"));
  // An event frame just before the acknowledgement: the first attempt holds.
  sim.SetReplyDelayMs(60);
  sim.SendRaw(ddssim::Frame0(Ev(1, 4100, 0x0C)), 20);
  ASSERT_TRUE(PosliPrikazDDS(PrikazDDS(kDDSSetOnline), "Set ONLINE"));
  EXPECT_EQ(sim.Commands().size(), 2u);
  ASSERT_TRUE(answered(2));
  clock.advanceMs(kTichoVRamciMs);
  tickFor(100);
  EXPECT_EQ(answers(), kU + kU);  // nothing left over to be refused
  EXPECT_EQ(stored().size(), 2);
}

// A command's acknowledgement with an event frame right behind it whose own
// check byte is 0x55: "U" and the frame's first bytes add up like a frame
// too, but the answer comes first and the frame is the module's event.
TEST_F(Link, AnEventRightBehindAnAcknowledgementIsTakenWholeWhateverItsCheckByte) {
  const struct {
    int type;
    QByteArray frame;
    const char* stored;
  } cases[] = {
      {0, QByteArray::fromHex("010090100a0055"), "D100010090100a00 2024-01-01 00:00:00"},
      {1, QByteArray::fromHex("01010004100a0023fc303c55"), "D100010004100a00 2024-01-01 00:00:35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    plugIn(c.type);
    record({0x0A});
    handed.udalosti.clear();
    sim.AfterNextAck(c.frame);
    ASSERT_TRUE(PosliPrikazDDS(PrikazSetTime(platform::Now()), "Set TIME"));
    ASSERT_TRUE(answered(1));
    tickFor(100);
    EXPECT_EQ(answers(), kU);
    EXPECT_EQ(stored(), QStringList{c.stored});
    ASSERT_EQ(handed.udalosti.size(), 1u);
    EXPECT_EQ(handed.udalosti[0].id, QString::fromLatin1(c.stored).left(16));
    unplugAfterCase();
  }
}

// A command's wait sleeps until the module's bytes or the end of the attempt
// wake it; it does not look at the port on a timer of its own.
TEST_F(Link, ACommandsWaitSleepsUntilTheModuleAnswers) {
  plugIn(0);
  sim.SetPolicy(ddssim::Policy::Withhold, 1);
  int wakeUps = 0;
  const auto spojenie =
      QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++wakeUps; });
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(PosliPrikazDDS(PrikazDDS(kDDSSetOnline), "Set ONLINE"));
  QObject::disconnect(spojenie);
  EXPECT_GE(t.elapsed(), 1000);  // the first attempt waited its second out
  EXPECT_EQ(sim.Commands().size(), 2u);
  EXPECT_LT(wakeUps, 50);
}

// Event frames just before the acknowledgement, the first from a handset
// whose address has the low byte 0x55 (phone code 21, handset 1): "U" and
// the bytes behind it add up like a frame too, but the frames came first.
TEST_F(Link, EventsRightBeforeAnAcknowledgementAreTakenWholeWhenTheFirstBeginsWithItsByte) {
  const struct {
    const char* name;
    QByteArray before;
    QStringList stored;
  } cases[] = {
      {"one frame", ddssim::Frame0(Ev(4096 + 85, 1, 0x0A)), {"D100551001000a00 2024-01-01 00:00:00"}},
      {"two frames",
       ddssim::Frame0(Ev(4096 + 85, 1, 0x0A)) + ddssim::Frame0(Ev(4096 + 85, 2, 0x0C)),
       {"D100551001000a00 2024-01-01 00:00:00", "D100551002000c00 2024-01-01 00:00:00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plugIn(0);
    record({0x0A, 0x0C});
    handed.udalosti.clear();
    sim.SetReplyDelayMs(60);
    sim.SendRaw(c.before, 20);
    ASSERT_TRUE(PosliPrikazDDS(PrikazDDS(kDDSSetOnline), "Set ONLINE"));
    EXPECT_EQ(sim.Commands().size(), 1u);
    const int n = static_cast<int>(c.stored.size());
    ASSERT_TRUE(answered(n));
    clock.advanceMs(kTichoVRamciMs);
    tickFor(100);
    EXPECT_EQ(answers(), kU.repeated(n));  // nothing left over to be refused
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(handed.udalosti.size(), static_cast<size_t>(n));
    unplugAfterCase();
  }
}

TEST_F(Link, ACommandTriesThreeTimesAndShowsTheAttempt) {
  plugIn(0);
  QStringList shown;
  sim.SetPolicy(ddssim::Policy::Withhold, 2);
  EXPECT_TRUE(PosliPrikazDDS(PrikazDDS(kDDSSetOnline), "Set ONLINE", [&](const QString& t) { shown << t; }));
  EXPECT_EQ(shown, QStringList({"Set ONLINE", "Set ONLINE#2", "Set ONLINE#3"}));
  shown.clear();
  sim.SetPolicy(ddssim::Policy::Nak, 3);
  EXPECT_FALSE(PosliPrikazDDS(PrikazDDS(kDDSSetOffline), "Set OFFLINE", [&](const QString& t) { shown << t; }));
  EXPECT_EQ(shown.size(), 3);
  EXPECT_EQ(sim.Commands().size(), 6u);
  // Read EEPROM alone takes a read-out beginning 0x17.
  sim.SetType(2);
  sim.AddRecorderEvent(Ev(1, 4100, 0x0A, 0, QDateTime(QDate(2020, 2, 2), QTime(2, 2, 2))));
  EXPECT_EQ(gStavDDS.bufferPrijmu, QByteArray(3, 0x00));  // the refusals went to the receiving side
  gStavDDS.bufferPrijmu.clear();
  EXPECT_TRUE(PosliPrikazDDS(PrikazReadEeprom(), "Read EEPROM"));
  EXPECT_TRUE(gStavDDS.bufferPrijmu.startsWith(char(0x17)));
}

using testing_support::ZatvorenieDatabazy;

// The database refuses the row: the frame is refused, the stall shows as for
// the polled records, and the module's next sending is stored once the
// database takes it again; nothing was acknowledged before.
TEST_F(Link, AnEventIsAcknowledgedOnlyOnceStored) {
  testing_support::FailingDisk disk;
  ZatvorenieDatabazy zatvor;
  gGlobalnaDatabaza->Close();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  plugIn(0);
  record({0x0A});
  sim.SetResend(1000, 100);
  disk.failAllFiles(true);
  sim.SendEvent(Ev(1, 4100, 0x0A));
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(answers(), kNak + kNak);
  EXPECT_TRUE(UkladanieUdalostiZlyhava());
  EXPECT_TRUE(handed.udalosti.empty());
  disk.failAllFiles(false);
  ASSERT_TRUE(tickUntil([&] { return answers().endsWith(kU); }));
  EXPECT_FALSE(answers().chopped(1).contains(kU));
  EXPECT_EQ(stored().size(), 1);
  EXPECT_EQ(handed.udalosti.size(), 1u);
  EXPECT_FALSE(UkladanieUdalostiZlyhava());
  const QStringList lines = journal();
  EXPECT_TRUE(lines.contains(QString::fromUtf8("Ukladanie udalostí obnovené"))) << lines.join('\n').toStdString();
}

// A database call that fails while a frame is taken, at each call in turn
// (the look for a repeat, the phone's and the code's filters, the look for
// its row, the row's transaction): the frame is refused and comes again, and
// is stored once and handed on once. A code list that could not be read is
// no code not to record: answered as one, the event was lost.
TEST_F(Link, AFailingDatabaseCallWhileAFrameIsTakenNeitherLosesNorDoublesIt) {
  const QDateTime t(QDate(2023, 5, 6), QTime(7, 8, 9));
  for (const int type : {0, 1}) {
    int failedSomewhere = 0;
    for (int n = 1; n <= 7; ++n) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", call " << n);
      handed.udalosti.clear();
      plugIn(type);
      record({0x0A});
      phone(1, false);
      sim.SetResend(5, 100);
      if (type == 1) {
        ASSERT_TRUE(tickUntil([&] { return sim.Commands().size() == 1; }));  // the clock is set
      }
      jet::Database::FailNthCall(n);
      sim.SendEvent(Ev(1, 4100, 0x0A, 0, t));
      ASSERT_TRUE(tickUntil([&] { return answers().endsWith(kU); }));
      failedSomewhere += jet::Database::CallsSinceFailArmed() >= n;
      jet::Database::FailNthCall(0);
      tickFor(200);  // a resending in flight is answered, not stored again
      EXPECT_EQ(stored().size(), 1);
      EXPECT_EQ(handed.udalosti.size(), 1u);
      sql(QStringLiteral("DELETE FROM zoznam_telefonov"));
      unplugAfterCase();
    }
    EXPECT_GE(failedSomewhere, 6) << "type " << type;
  }
}

// The log refuses its flushes: the frame's commit reports the refusal and
// the frame is refused, though its row stays in the log. The module's next
// sendings are that frame: they are refused too until the flush is made,
// however long that takes, and store nothing more. An answer before it
// would leave the event to a power cut, with the module no longer holding
// it. A type-0 frame has no time of its own to find its row by: as the
// run's first frame and after another one alike. A log that starts over
// (after its copy into the file) must first flush its new header, inside
// the commit: the row is not written then, and the frame is stored once
// the flush is made. The event is handed on once, when its row is written,
// and the storing stall shows until the row is on the disk.
TEST_F(Link, AFrameWhoseRowsFlushWasRefusedIsAnsweredOnlyOnceTheRowIsOnTheDisk) {
  const auto other = Ev(2, 4100, 0x0C);
  const struct {
    const char* name;
    int type;
    bool afterAnother;
    bool logCopied;
    int rowsWhileRefused;
    QStringList stored;
  } cases[] = {
      {"type 1", 1, false, false, 1, {"D100010004100a00 2023-05-06 07:08:09"}},
      {"type 0, the run's first frame", 0, false, false, 1, {"D100010004100a00 2024-01-01 00:00:00"}},
      {"type 0, after another frame",
       0,
       true,
       false,
       2,
       {"D100010004100a00 2024-01-01 00:00:00", "D100020004100c00 2024-01-01 00:00:00"}},
      {"type 0, into a log that starts over", 0, false, true, 0, {"D100010004100a00 2024-01-01 00:00:10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::FailingDisk disk;
    testing_support::ZatvorenieDatabazy zatvor;  // each case opens the database on its own disk
    naVlastnomDisku(disk);
    plugIn(c.type);
    record({0x0A, 0x0C});
    sim.SetResend(1000, 100);
    if (c.afterAnother) {
      sim.SendEvent(other);
      ASSERT_TRUE(answered(1));
    }
    if (c.logCopied) {
      ASSERT_TRUE(gGlobalnaDatabaza->CheckpointLog());
    }
    const qsizetype before = answers().size();
    disk.failSyncs(true);
    sim.SendEvent(Ev(1, 4100, 0x0A, 0, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9))));
    EXPECT_TRUE(answered(before + 3));
    // The refusals outlast the window of repeats.
    clock.advanceMs(2 * kOknoOpakovaniaMs);
    EXPECT_TRUE(answered(answers().size() + 3));
    EXPECT_FALSE(answers().mid(before).contains(kU));
    EXPECT_EQ(stored().size(), c.rowsWhileRefused);
    EXPECT_TRUE(UkladanieUdalostiZlyhava());
    disk.failSyncs(false);
    ASSERT_TRUE(tickUntil([&] { return answers().endsWith(kU); }));
    EXPECT_FALSE(answers().mid(before).chopped(1).contains(kU));
    EXPECT_FALSE(UkladanieUdalostiZlyhava());

    // The power goes once the frame is answered: its row is on the disk.
    vypadokADalsiStart(disk);
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(odovzdane(QStringLiteral("D100010004100a00")), 1);
    unplugAfterCase();
  }
}

// A frame's row is written while the operator has another database open
// and the disk refuses its flush; the first database is chosen again before
// the module sends the frame again. The other's flush is not that row's:
// the frame is stored in the database in use, answered once its row is on
// the disk there, and handed on once.
TEST_F(Link, AFrameWhoseRowWaitedForItsFlushInAnotherDatabaseIsStoredInTheOneChosenSince) {
  const struct {
    const char* name;
    int type;
    QString stored;
  } cases[] = {
      {"type 1", 1, "D100010004100a00 2023-05-06 07:08:09"},
      {"type 0", 0, "D100010004100a00 2024-01-01 00:00:00"},
  };
  const QString hlavna = folder.file("kalvort.mdb"), ina = folder.file("ina.mdb");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::FailingDisk disk;
    testing_support::ZatvorenieDatabazy zatvor;
    naVlastnomDisku(disk);
    record({0x0A});
    gGlobalnaDatabaza->Close();
    db::ZmazDatabazovySubor(ina);  // the last case's, with its log
    ASSERT_TRUE(QFile::copy(hlavna, ina));
    ASSERT_TRUE(OtvorGlobalnuDatabazu(ina, nullptr));
    record({0x0C});  // its log begun: the row is written, only its flush refused
    plugIn(c.type);
    sim.SetResend(1000, 100);
    disk.failSyncs(true);
    sim.SendEvent(Ev(1, 4100, 0x0A, 0, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9))));
    ASSERT_TRUE(answered(2));
    EXPECT_FALSE(answers().contains(kU));
    EXPECT_EQ(stored().size(), 1);
    gGlobalnaDatabaza->Close();
    ASSERT_TRUE(OtvorGlobalnuDatabazu(hlavna, nullptr));
    disk.failSyncs(false);
    ASSERT_TRUE(tickUntil([&] { return answers().endsWith(kU); }));

    vypadokADalsiStart(disk);
    EXPECT_EQ(stored(), QStringList{c.stored});
    EXPECT_EQ(odovzdane(QStringLiteral("D100010004100a00")), 1);
    unplugAfterCase();
  }
}

// The database in use chosen again and its open fails: no database is open
// while the module sends a frame to be recorded. Nothing can tell whether
// its code is to be recorded, nor store it: the frame is refused and comes
// again, and once a database is open it is stored there and handed on once.
// Answered as one not to record, it was an event the module dropped and no
// one stored.
TEST_F(Link, AFrameThatComesWhileNoDatabaseIsOpenIsRefusedAndStoredOnceOneIs) {
  for (const int type : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    testing_support::FailingDisk disk;
    testing_support::ZatvorenieDatabazy zatvor;
    naVlastnomDisku(disk);
    plugIn(type);
    record({0x0A});
    sim.SetResend(1000, 100);
    if (type == 1) {
      ASSERT_TRUE(tickUntil([&] { return sim.Commands().size() == 1; }));  // the clock is set
    }
    ASSERT_NO_FATAL_FAILURE(testing_support::OtvorenieZlyha(disk, boxes, folder.file("kalvort.mdb")));
    sim.SendEvent(Ev(1, 4100, 0x0A, 0, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9))));
    ASSERT_TRUE(answered(3));
    EXPECT_FALSE(answers().contains(kU));

    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    ASSERT_TRUE(tickUntil([&] { return answers().endsWith(kU); }));
    tickFor(200);  // a sending in flight is not stored again
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(odovzdane(QStringLiteral("D100010004100a00")), 1);
    unplugAfterCase();
  }
}

TEST_F(Link, ReceivedBytesAreBoundedWhenNothingDecodesThem) {
  plugIn(0);
  setType(7);
  sim.SendRaw(QByteArray(kNajviacPrijatych + 5000, 0x11));
  ASSERT_TRUE(
      tickUntil([&] { return sim.RawSent().size() == kNajviacPrijatych + 5000 && gDDSPort->InBufferCount() == 0; }));
  tickFor(50);
  EXPECT_EQ(gStavDDS.bufferPrijmu.size(), kNajviacPrijatych);
  EXPECT_TRUE(answers().isEmpty());
}

TEST_F(Link, APortThatGoesAwayIsReopenedUnderItsName) {
  const QString link = folder.file("ttyDDS");
  sim.SetType(0);
  setType(0);
  ASSERT_FALSE(sim.StartPty(link).isEmpty());
  gDDSPort = std::make_unique<claComm>();
  gDDSPort->setPortName(link);
  ASSERT_TRUE(gDDSPort->OpenPort());
  record({0x0A});
  sim.Stop();
  ASSERT_TRUE(tickUntil([&] { return gDDSPort->LinkaOdpojena(); }));
  ASSERT_FALSE(sim.StartPty(link).isEmpty());
  clock.advanceMs(claComm::kObnovaLinkyMs);
  ASSERT_TRUE(tickUntil([&] { return gDDSPort->Opened(); }));
  sim.SendEvent(Ev(1, 4100, 0x0A));
  ASSERT_TRUE(answered(1));
  EXPECT_EQ(stored().size(), 1);
  EXPECT_EQ(journal(), QStringList({QString::fromUtf8("Komunikačný port %1 sa odpojil").arg(link),
                                    QString::fromUtf8("Komunikačný port %1 je znova pripojený").arg(link)}));
}

}  // namespace
}  // namespace ddstest
