// The wall clock stepping an hour back or forward (the change to winter or
// summer time, a correction by a time server) while the polling waits: its
// gaps and waits go by the monotonic clock, so it neither stalls for an hour
// nor gives up on a reply that is on its way; the hourly clock
// synchronisation stays an hour apart.

#include "PollingFixture.h"

namespace linktest {
namespace {

class ClockStepTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    startBus();
  }
  size_t requests(int adresa) { return payloads(adresa).size(); }
  testing_support::TestClock frozen{QDateTime(QDate(2026, 10, 25), QTime(2, 30, 0))};
};

TEST_F(ClockStepTest, AStepBackDuringTheWaitForAReplyDoesNotStallThePolling) {
  busDevice(3, 1);
  sim->AddFault(Chyba(bussim::FaultKind::NoAnswer, 3, -1));
  ASSERT_TRUE(pollSteppingWith(
      frozen, [&] { return gStavVypytovania == StavVypytovaniaOdpoved; }, 1, 100));
  ASSERT_TRUE(sim->WaitForFrames(1, 10000));
  frozen.stepWallSecs(-3600);
  // The next request goes out once the 0.3 s of the first are over: the
  // polling gives up the wait and is back waiting for the next reply. (Told
  // by the polling, not by the simulator, whose thread a loaded machine may
  // leave behind for a while.)
  bool vzdalCakanie = false;
  EXPECT_TRUE(pollSteppingWith(
      frozen,
      [&] {
        vzdalCakanie = vzdalCakanie || gStavVypytovania != StavVypytovaniaOdpoved;
        return vzdalCakanie && gStavVypytovania == StavVypytovaniaOdpoved;
      },
      20, 100));
  ASSERT_TRUE(sim->WaitForFrames(2, 10000));
  EXPECT_EQ(requests(3), 2u);
}

TEST_F(ClockStepTest, AStepForwardDuringTheWaitForAReplyStillTakesTheReply) {
  busDevice(3, 1);
  sim->SetReplyDelayMs(30);
  ASSERT_TRUE(pollSteppingWith(
      frozen, [&] { return gStavVypytovania == StavVypytovaniaOdpoved; }, 1, 100));
  frozen.stepWallSecs(3600);
  // The pointer's reply arrives and is taken: the next request asks for a record.
  ASSERT_TRUE(pollSteppingWith(
      frozen, [&] { return requests(3) >= 2; }, 1, 2000));
  ASSERT_TRUE(sim->WaitForFrames(2, 3000));
  EXPECT_EQ(payloads(3)[0], "P?");
  EXPECT_NE(payloads(3)[1], "P?");
}

TEST_F(ClockStepTest, TheHourlySynchronisationStaysAnHourApart) {
  int due = 0;
  QObject listener;
  QObject::connect(&Oznamy(), &OznamyLinky::synchronizaciaCasuNaRade, &listener, [&] { ++due; });
  NaplanujSynchronizaciuCasu();
  frozen.advanceMs(10);
  KrokVypytovania();
  ASSERT_EQ(due, 1);
  struct Case {
    int step;
  } cases[] = {{-3600}, {3600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    frozen.stepWallSecs(c.step);
    frozen.advanceSecs(3599);
    KrokVypytovania();
    EXPECT_EQ(due, 1);
    frozen.advanceSecs(2);
    KrokVypytovania();
    EXPECT_EQ(due, 2);
    due = 1;
  }
}

}  // namespace
}  // namespace linktest
