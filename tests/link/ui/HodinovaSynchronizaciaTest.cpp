// The hourly clock synchronisation that polling asks for, run in its window
// as the main window does.

#include "link/OznamyLinky.h"
#include "link/PollingFixture.h"
#include "link/ui/frmSynchronizaciaCasu.h"

namespace linktest {
namespace {

class PollingWithTheMainWindowsSync : public BusLinkTest {
 protected:
  void SetUp() override {
    BusLinkTest::SetUp();
    QObject::connect(&Oznamy(), &OznamyLinky::synchronizaciaCasuNaRade, &hlavne_, &UkazSynchronizaciuCasu);
  }
  QObject hlavne_;  // stands for the main window: the connection ends with it
};

TEST_F(PollingWithTheMainWindowsSync, TheClockSynchronisationRunsAtOnceThenHourlyTimeBeforeDate) {
  busDevice(3, 1);
  busDevice(8, 2);
  device(9, 1, true, /*nevypytovat=*/true);
  sim->AddDevice(9, 1);
  busDevice(20, 4);
  gCasSynchronizacie = NulovyDatum();
  ASSERT_TRUE(pollUntil([&] { return sim->DeviceState(8).dateSet.size() > 0; }, 8000));
  const auto first = polledPayloads();
  ASSERT_GE(first.size(), 4u);
  const QDate dnes = platform::Today();
  const QByteArray datum =
      "D" + dnes.toString(QStringLiteral("yyMMdd")).toLatin1() + QByteArray::number(dnes.dayOfWeek() - 1);
  EXPECT_EQ(first[0].left(3), "3:T");
  EXPECT_EQ(first[1], "3:" + datum);
  EXPECT_EQ(first[2].left(3), "8:T");
  EXPECT_EQ(first[3], "8:" + datum);
  EXPECT_TRUE(payloads(9).empty());
  EXPECT_TRUE(payloads(20).empty());
  EXPECT_GT(gCasSynchronizacie, platform::Now().addSecs(3500));

  // An hour later it runs again; the pointers are learnt anew after it.
  ASSERT_TRUE(pollUntil([&] { return pointerIs(3, 0) && pointerIs(8, 0); }));
  sim->ClearLog();
  clock.advanceSecs(3601);
  ASSERT_TRUE(pollUntil([&] { return payloads(8).size() >= 3; }, 8000));
  EXPECT_EQ(payloads(3)[0].left(1), "T");
  EXPECT_EQ(payloads(3)[1], datum);
  EXPECT_EQ(payloads(8)[2], "P?");
}

}  // namespace
}  // namespace linktest
