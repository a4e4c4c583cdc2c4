// The door command's exchange against the bus simulator on a pseudo-terminal:
// the payloads and the step shown, success only on a reply holding "OK", the
// retry question (Yes and Cancel retry, No stops), the quiet form and the
// interrupt.

#include "DoorsFixture.h"
#include "doors/OtvaranieDveri.h"

namespace doorstest {
namespace {

using platform::MsgResult;

bussim::Fault Nahrada(const QByteArray& bytes, int count) {
  bussim::Fault f;
  f.kind = bussim::FaultKind::Replace;
  f.count = count;
  f.bytes = bytes;
  return f;
}

class DoorExchangeTest : public DoorsTest {
 public:
  void SetUp() override {
    DoorsTest::SetUp();
    startBus();
    sim->AddDevice(5, 1);
  }
  // One exchange with device 5; the steps shown are kept.
  bool otvor(qint32 minuty, bool bezHlasenia = false, std::function<bool()> prerusene = {}) {
    PriebehOtvarania p;
    p.stav = [this](const QString& s) { kroky << s; };
    p.prerusene = std::move(prerusene);
    const bool ok = VymenaOtvoreniaDveri(5, minuty, bezHlasenia, p);
    EXPECT_EQ(gPocitadloKomunikacie, 0);  // the polling goes on afterwards
    return ok;
  }
  QStringList kroky;
};

TEST(DoorCommandTest, PayloadsOfTheThreeForms) {
  const struct {
    qint32 minuty;
    const char* prikaz;
  } pripady[] = {{-1, "O"}, {-100, "O"}, {0, "O=000"}, {5, "O=005"}, {30, "O=030"}, {240, "O=240"}};
  for (const auto& p : pripady) EXPECT_EQ(PrikazDveri(p.minuty), QByteArray(p.prikaz)) << p.minuty;
}

TEST_F(DoorExchangeTest, TheCommandGoesOutAndOkIsAnnounced) {
  const struct {
    qint32 minuty;
    const char* prikaz;
    const char* krok;
    const char* sprava;
  } pripady[] = {{-1, "O", "Otvorenie dverí", "Dvere boli otvorené"},
                 {0, "O=000", "Zatvorenie dverí", "Dvere boli zatvorené"},
                 {240, "O=240", "Otvorenie dverí", "Dvere boli otvorené"}};
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.minuty);
    sim->ClearLog();
    boxes.clear();
    kroky.clear();
    boxes.answer(MsgResult::OK);
    EXPECT_TRUE(otvor(p.minuty));
    EXPECT_EQ(kroky, QStringList{QString::fromUtf8(p.krok)});
    EXPECT_EQ(sim->Payloads(5), std::vector<QByteArray>{p.prikaz});
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(p.sprava));
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
  }
  EXPECT_EQ(sim->DeviceState(5).doorOpenings, 1);
  EXPECT_EQ(sim->DeviceState(5).openFor, QByteArray("O=240"));
  // The frame of the momentary opening of device 5, byte for byte.
  sim->ClearLog();
  boxes.answer(MsgResult::OK);
  EXPECT_TRUE(otvor(-1));
  ASSERT_EQ(sim->Frames().size(), 1u);
  EXPECT_EQ(sim->Frames()[0].raw, QByteArray("\x55@ff05O80\r\n"));
}

TEST_F(DoorExchangeTest, OnlyAReplyHoldingOkInUpperCaseSucceeds) {
  // "OK" among other characters counts; "ok" and any other reply do not.
  sim->AddFault(Nahrada("xxOKyy", 1));
  boxes.answer(MsgResult::OK);
  EXPECT_TRUE(otvor(-1));
  for (const char* odpoved : {"ok", "ERR"}) {
    sim->AddFault(Nahrada(odpoved, 1));
    boxes.clear();
    EXPECT_FALSE(otvor(-1, true)) << odpoved;
    EXPECT_TRUE(boxes.shown().empty());  // quiet: no question, no message
  }
}

TEST_F(DoorExchangeTest, YesAndCancelRetryNoStops) {
  sim->AddFault(Nahrada("ERR", -1));
  sim->ClearLog();
  boxes.answer(MsgResult::Yes).answer(MsgResult::Cancel).answer(MsgResult::No);
  EXPECT_FALSE(otvor(-1));
  EXPECT_EQ(sim->Payloads(5).size(), 3u);  // a valid reply ends each round's tries
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[0].text,
            QString::fromUtf8("Nebola korektná odpoveď na príkaz na otvorenie/zatvorenie dverí.Skúsiť znova?"));
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);

  // A silent device: three tries per round; the second round succeeds.
  sim->ClearFaults();
  bussim::Fault ticho;
  ticho.kind = bussim::FaultKind::NoAnswer;
  ticho.count = 3;
  sim->AddFault(ticho);
  sim->ClearLog();
  boxes.clear();
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  EXPECT_TRUE(otvor(30));
  EXPECT_EQ(sim->Payloads(5), (std::vector<QByteArray>{"O=030", "O=030", "O=030", "O=030"}));
  EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Dvere boli otvorené"));
}

TEST_F(DoorExchangeTest, WithoutAPortEveryTryTimesOutQuietly) {
  gKomunikacnyPort.reset();
  EXPECT_FALSE(otvor(-1, true));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DoorExchangeTest, AnInterruptEndsTheExchangeEvenAfterAnOk) {
  int dotazy = 0;
  EXPECT_FALSE(otvor(-1, false, [&] { return ++dotazy > 0; }));
  EXPECT_EQ(sim->DeviceState(5).doorOpenings, 1);  // the command in progress went out
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
}  // namespace doorstest
