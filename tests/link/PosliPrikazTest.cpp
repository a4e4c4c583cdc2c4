// Send-and-wait against the simulated bus: tries, time-outs, faults, the
// polling pause, and two senders at once.

#include <QThread>
#include <QTimer>

#include "LinkFixture.h"
#include "link/BusFrame.h"
#include "link/PosliPrikaz.h"
#include "link/PrikazyZamku.h"
#include "platform/Clock.h"

namespace {

using bussim::Fault;
using bussim::FaultKind;
using porttest::PtyBusTest;

Fault F(FaultKind kind, int count, int delayMs = 0, int splitAt = 5, int other = 0, const QByteArray& bytes = {}) {
  Fault f;
  f.kind = kind;
  f.address = 5;
  f.count = count;
  f.delayMs = delayMs;
  f.splitAt = splitAt;
  f.otherAddress = other;
  f.bytes = bytes;
  return f;
}

class SendAndWait : public PtyBusTest {
 protected:
  void SetUp() override {
    PtyBusTest::SetUp();
    sim_.AddDevice(5, 1);
    sim_.AddDevice(7, 3);
    port_.setDebugTextbox([this](const QString& text) { box_ += text; });
  }
  // Sends and measures; the simulator's frames tell how often it was sent.
  QByteArray Send(int address, const QByteArray& payload, double timeout, int tries) {
    QElapsedTimer t;
    t.start();
    const QByteArray r = PosliPrikaz(&port_, address, payload, timeout, tries);
    elapsedMs_ = t.elapsed();
    return r;
  }
  size_t FramesTo(int address) {
    QThread::msleep(20);  // let the last frame arrive at the simulator
    size_t n = 0;
    for (const auto& f : sim_.Frames()) n += f.framed && f.address == address;
    return n;
  }
  QString box_;  // the traffic as the debug box would show it
  qint64 elapsedMs_ = 0;
};

// Upper bounds on elapsed time stay far above what the exchange needs, so a
// loaded machine does not fail them; where a bound proves that a try did not
// wait for its time-out, the time-out is made long enough to tell the two apart.

TEST_F(SendAndWait, ReplyOnFirstTry) {
  EXPECT_EQ(Send(5, "M?", 2.0, 3), "M=0,1000");
  EXPECT_LT(elapsedMs_, 2000);
  ASSERT_EQ(FramesTo(5), 1u);
  EXPECT_EQ(sim_.Frames()[0].raw, VytvorSpravu(5, "M?"));
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

TEST_F(SendAndWait, FaultsAndTheirResults) {
  // Replies come 20 ms after the command: a reply never falls in the clock
  // reading in which its wait began (such a wait would start again).
  sim_.SetReplyDelayMs(20);
  struct Case {
    const char* name;
    Fault fault;
    double timeout;
    int tries;
    QByteArray result;
    size_t frames;
    qint64 minMs, maxMs;
    QString note;  // what the debug box must show
  } cases[] = {
      {"reply split across reads", F(FaultKind::Split, 1, 60, 6), 1.0, 3, "M=0,1000", 1, 50, 3000, {}},
      {"noise before the frame",
       F(FaultKind::Noise, 1, 0, 0, 0, QByteArray("\x00zz@07F\r\n@0", 12)),
       1.0,
       3,
       "M=0,1000",
       1,
       0,
       3000,
       {}},
      // Three tries that waited their time would take 3 s.
      {"bad checksum every time: each try ends at once", F(FaultKind::BadChecksum, -1), 1.0, 3, "", 3, 0, 2000,
       "*** bola zla kontrolna suma ***"},
      {"bad checksum once, then right", F(FaultKind::BadChecksum, 1), 1.0, 3, "M=0,1000", 2, 0, 3000,
       "*** bola zla kontrolna suma ***"},
      {"empty payload every time: each try ends at once", F(FaultKind::EmptyPayload, -1), 1.0, 3, "", 3, 0, 2000,
       "*** prijata prazdna sprava ***"},
      {"reply from another address is never taken",
       F(FaultKind::OtherAddress, -1, 0, 0, 7),
       0.3,
       2,
       "",
       2,
       580,
       3000,
       {}},
      {"silent device: every try waits its time", F(FaultKind::NoAnswer, -1), 0.3, 3, "", 3, 880, 3000, {}},
      {"late reply after the time-out: the next try gets its own",
       F(FaultKind::Late, 1, 450),
       0.3,
       3,
       "M=0,1000",
       2,
       290,
       3000,
       {}},
      {"reply replaced by raw escapes",
       F(FaultKind::Replace, 1, 0, 0, 0, QByteArray("a#b@c\r\nd\x00", 9)),
       1.0,
       1,
       QByteArray("a#b@c\r\nd\x00", 9),
       1,
       0,
       3000,
       {}},
  };
  for (const Case& c : cases) {
    sim_.ClearFaults();
    sim_.ClearLog();
    box_.clear();
    sim_.AddFault(c.fault);
    EXPECT_EQ(Send(5, "M?", c.timeout, c.tries), c.result) << c.name;
    EXPECT_EQ(FramesTo(5), c.frames) << c.name;
    EXPECT_GE(elapsedMs_, c.minMs) << c.name;
    EXPECT_LE(elapsedMs_, c.maxMs) << c.name;
    if (!c.note.isEmpty()) {
      port_.CommInput();  // notes show with the port's next read
      EXPECT_TRUE(box_.contains(c.note)) << c.name;
    }
    EXPECT_EQ(gPocitadloKomunikacie, 0) << c.name;
    QThread::msleep(c.fault.kind == FaultKind::Late ? 300 : 0);  // let a late reply pass
  }
}

TEST_F(SendAndWait, NoTriesSendsNothingAndStillRestartsPolling) {
  gIniSubor.setIniString("IDENTIFIKATORY_ZAZNAMOV", "5", "12");
  gStavVypytovania = StavVypytovaniaOdpoved;
  EXPECT_EQ(PosliPrikaz(&port_, 5, "M?", 0.3, 0), "");
  EXPECT_EQ(PosliPrikaz(&port_, 5, "M?", 0.3, -2), "");
  EXPECT_EQ(FramesTo(5), 0u);
  EXPECT_EQ(gStavVypytovania, StavVypytovaniaZoznam);
  EXPECT_EQ(gIniSubor.IniString("IDENTIFIKATORY_ZAZNAMOV", "5"), "");
}

TEST_F(SendAndWait, WithoutAPortEveryTryWaitsItsTime) {
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(PosliPrikaz(nullptr, 5, "M?", 0.05, 3), "");
  EXPECT_GE(t.elapsed(), 140);
}

TEST_F(SendAndWait, PacedLineRoundTrip) {
  sim_.SetPaced(true);
  // "M=0,1000" framed is 17 bytes: about 18 ms on the wire, plus the command's 12.
  EXPECT_EQ(Send(5, "M?", 2.0, 1), "M=0,1000");
  EXPECT_GE(elapsedMs_, 25);
  EXPECT_LT(elapsedMs_, 2000);
}

TEST_F(SendAndWait, AWaitAcrossMidnightLastsItsTime) {
  testing_support::TestClock clock(QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59, 900)), true);
  sim_.AddFault(F(FaultKind::NoAnswer, -1));
  EXPECT_EQ(Send(5, "M?", 0.3, 1), "");
  EXPECT_GE(elapsedMs_, 295);  // two clocks read a millisecond apart
  EXPECT_LT(elapsedMs_, 3000);
}

// The wall clock stepping an hour back or forward while a reply is on its
// way: the reply is still taken, and a silent device is waited for its time.
TEST_F(SendAndWait, AStepOfTheWallClockNeitherCutsNorStretchesTheWait) {
  for (int step : {-3600, 3600}) {
    SCOPED_TRACE(step);
    testing_support::TestClock clock(QDateTime(QDate(2026, 10, 25), QTime(2, 59, 59, 950)), true);
    QTimer::singleShot(100, [&] { clock.stepWallSecs(step); });
    sim_.AddFault(F(FaultKind::Late, 1, 300));
    EXPECT_EQ(Send(5, "M?", 1.0, 1), "M=0,1000");
    QTimer::singleShot(100, [&] { clock.stepWallSecs(step); });
    sim_.AddFault(F(FaultKind::NoAnswer, 1));
    EXPECT_EQ(Send(5, "M?", 0.4, 1), "");
    EXPECT_GE(elapsedMs_, 395);
    EXPECT_LT(elapsedMs_, 3000);
  }
}

TEST_F(SendAndWait, PollingPauseNests) {
  // The polling holds a pointer and waits for a reply; a restart forgets both.
  const auto polling = [] {
    gIniSubor.setIniString("IDENTIFIKATORY_ZAZNAMOV", "5", "12");
    gStavVypytovania = StavVypytovaniaOdpoved;
  };
  const auto restarted = [] {
    return gIniSubor.IniString("IDENTIFIKATORY_ZAZNAMOV", "5").isEmpty() && gStavVypytovania == StavVypytovaniaZoznam;
  };
  polling();
  ZacniKomunikaciu();  // a window holding the pause
  EXPECT_EQ(Send(5, "M?", 0.3, 1), "M=0,1000");
  EXPECT_EQ(gPocitadloKomunikacie, 1);
  EXPECT_FALSE(restarted());
  UkonciKomunikaciu();
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  EXPECT_TRUE(restarted());
  // An unpaired end at 0 stays at 0 and restarts again.
  polling();
  UkonciKomunikaciu();
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  EXPECT_TRUE(restarted());
  polling();
  ZacniKomunikaciu();
  ZacniKomunikaciu();
  ResetujKomunikaciu();
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  EXPECT_TRUE(restarted());
}

// A sender started from a timer while another waits for its reply: neither
// takes the other's reply, and neither command goes out twice.
TEST_F(SendAndWait, TwoSendersAtOnce) {
  sim_.SetPaced(true);
  sim_.SetReplyDelayMs(40);
  sim_.SetKey(5, 0, "AAAAAAAAAAAAAAAA");
  sim_.SetKey(5, 1, "BBBBBBBBBBBBBBBB");
  sim_.SetKey(7, 2, "CCCCCCCCCCCCCCCC");
  struct Case {
    const char* name;
    int outerAddress;
    QByteArray outer;
    int innerAddress;
    QByteArray inner;
    QByteArray outerReply, innerReply;
  } cases[] = {
      {"two devices", 5, "K000?", 7, "K002?", "K000=AAAAAAAAAAAAAAAA", "K002=CCCCCCCCCCCCCCCC"},
      {"same device", 5, "K000?", 5, "K001?", "K000=AAAAAAAAAAAAAAAA", "K001=BBBBBBBBBBBBBBBB"},
      {"door commands", 5, "O", 7, "O", "OK", "OK"},
  };
  for (const Case& c : cases) {
    sim_.ClearLog();
    const int doorsBefore = sim_.DeviceState(5).doorOpenings + sim_.DeviceState(7).doorOpenings;
    QByteArray inner;
    bool outerDone = false, innerStartedInsideOuter = false;
    QTimer::singleShot(5, [&] {
      innerStartedInsideOuter = !outerDone;
      inner = PosliPrikaz(&port_, c.innerAddress, c.inner, 0.3, 3);
    });
    const QByteArray outer = PosliPrikaz(&port_, c.outerAddress, c.outer, 0.3, 3);
    outerDone = true;
    porttest::WaitUntil([&] { return !inner.isEmpty(); }, 2000);
    EXPECT_TRUE(innerStartedInsideOuter) << c.name;
    EXPECT_EQ(outer, c.outerReply) << c.name;
    EXPECT_EQ(inner, c.innerReply) << c.name;
    QThread::msleep(30);
    const auto frames = sim_.Frames();
    ASSERT_EQ(frames.size(), 2u) << c.name;
    EXPECT_EQ(frames[0].raw, VytvorSpravu(c.outerAddress, c.outer)) << c.name;
    EXPECT_EQ(frames[1].raw, VytvorSpravu(c.innerAddress, c.inner)) << c.name;
    if (c.outer == "O") {
      EXPECT_EQ(sim_.DeviceState(5).doorOpenings + sim_.DeviceState(7).doorOpenings, doorsBefore + 2) << c.name;
    }
    EXPECT_EQ(gPocitadloKomunikacie, 0) << c.name;
  }
}

// The polling step's request is on the line when a door command comes: the
// command waits for the polled reply, which stays for the polling.
TEST_F(SendAndWait, PollingRequestOnTheLineIsWaitedFor) {
  sim_.SetReplyDelayMs(60);
  sim_.AddEvent(5, QDateTime(QDate(2004, 12, 21), QTime(10, 0)), "0123456789ABCDE9", '1');
  QByteArray polled;
  port_.CommInput();
  port_.CommOutput(VytvorSpravu(5, "P0000?"));
  OznacPoziadavkuVypytovania(&port_, 5, &polled, platform::ElapsedMs() + 300);
  EXPECT_EQ(Send(5, "O", 0.3, 3), "OK");
  ZrusPoziadavkuVypytovania();
  QByteArray text;
  ASSERT_TRUE(VyberOdpovedZariadenia(polled, 5, text));
  EXPECT_EQ(OverOdpovedAkoPrijatu(text).payload, "P0000=095AB0A00123456789ABCDE91");
  QThread::msleep(20);
  const auto payloads = sim_.Payloads(5);
  ASSERT_EQ(payloads.size(), 2u);
  EXPECT_EQ(payloads[0], "P0000?");
  EXPECT_EQ(payloads[1], "O");
  EXPECT_EQ(sim_.DeviceState(5).doorOpenings, 1);
}

}  // namespace
