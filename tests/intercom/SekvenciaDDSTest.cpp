// The command sequences against the intercom simulator: start (online),
// exit (offline with the recording filters), the total initialisation, the
// retry question, and the start and exit of the program that run them.

#include "DdsFixture.h"
#include "intercom/RamceDDS.h"

namespace ddstest {
namespace {

// Each test plugs a simulated module of a chosen type into the port, runs one of the sequence
// entry points and then reads the simulator's log of the command frames it received. The
// simulator, the message boxes and the global port are state shared through the fixture, so the
// log is cleared and the port dropped between the phases of a test. Questions are answered from
// replies set up before the call, because the sequence asks while it is still running. This helper
// turns the log into hex codes, so that order and repeats are compared in one step.
QStringList Codes(const std::vector<ddssim::Command>& cs) {
  QStringList out;
  for (const auto& c : cs) out << QString::number(c.code, 16);
  return out;
}

const QString kOtazka = QString::fromUtf8("Nebolo možné korektne komunikovať s DDS.");

class Sequences : public DdsTest {};

TEST_F(Sequences, OnlineSetsTheClockAndReadsTheRecorderOfAType2Module) {
  plugIn(1);
  EXPECT_TRUE(PripojDDSPriSpusteni());
  EXPECT_EQ(Codes(sim.Commands()), QStringList({"7", "3"}));
  EXPECT_TRUE(sim.Online());
  // The port goes before the second module is plugged in, and the log is emptied, or the first
  // start's 7 and 3 would head the list compared below.
  gDDSPort.reset();
  sim.Stop();
  sim.ClearLog();

  record({0x0A, 0x0C});
  plugIn(2);
  // Address 4100 is 0x1004 and shows low byte first in the stored identifier: D100, then 01 00 04
  // 10 0a 00.
  sim.AddRecorderEvent({1, 4100, 0x0A, 0, QDateTime(QDate(2023, 12, 31), QTime(23, 0, 0))});
  sim.AddRecorderEvent({1, 4100, 0x0C, 0, QDateTime(QDate(2023, 12, 31), QTime(23, 0, 5))});
  EXPECT_TRUE(PripojDDSPriSpusteni());
  EXPECT_EQ(Codes(sim.Commands()), QStringList({"7", "3", "9"}));
  // The last byte brings the sum of the frame to a multiple of 256: 09 + f8 + 7f is 0x180, and 80
  // makes it 0x200.
  EXPECT_EQ(sim.Commands()[2].raw.toHex(), QByteArray("090000f87f00000000000080"));
  // The read-out reaches the receiving side; the first tick sets the clock.
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(answers(), QByteArray(2, 0x55));
  EXPECT_EQ(stored(), QStringList({"D100010004100a00 2023-12-31 23:00:00", "D100010004100c00 2023-12-31 23:00:05"}));
}

TEST_F(Sequences, OfflineLoadsTheChosenCodesIntoTheFilters) {
  plugIn(2);
  record({0x0A, 0x31});
  EXPECT_TRUE(PripojDDSPriSpusteni());
  sim.ClearLog();
  setType(0);  // a type changed meanwhile: the exit follows the type of the start
  EXPECT_TRUE(OdpojDDSPriUkonceni());
  // After the clock the recorder is erased, then both filters are loaded, and Set OFFLINE comes
  // last.
  EXPECT_EQ(Codes(sim.Commands()), QStringList({"7", "b", "f", "13", "5"}));
  EXPECT_EQ(sim.Commands()[2].raw.toHex(), QByteArray("0fff0a") + QByteArray("ff").repeated(8) + "f0");
  EXPECT_EQ(sim.Filter1().toHex(), QByteArray("ff0affffffffffffffff"));
  EXPECT_EQ(sim.Filter2().toHex(), QByteArray("ffffffffffffffff31ff"));
  EXPECT_FALSE(sim.Online());
  for (const auto& c : sim.Commands()) EXPECT_TRUE(c.checkOk) << c.raw.toHex().constData();
}

TEST_F(Sequences, OnlyAType2StartEndsOffline) {
  for (int type : {0, 1}) {
    // The type is raised to 2 only after the start, so an exit that read the current setting would
    // send commands here.
    plugIn(type);
    EXPECT_TRUE(PripojDDSPriSpusteni());
    setType(2);
    sim.ClearLog();
    EXPECT_TRUE(OdpojDDSPriUkonceni());
    EXPECT_TRUE(sim.Commands().empty()) << type;
    gDDSPort.reset();
    sim.Stop();
  }
}

TEST_F(Sequences, AFailedCommandAsksAndRetryStartsAgainWithANewSetTime) {
  plugIn(0);
  // Three withheld answers use up the three sendings of Erase EEPROM. Retry then begins the whole
  // sequence again at Set TIME, not at the command that failed.
  sim.SetPolicy(ddssim::Policy::Withhold, 3, ddssim::kEraseEeprom);
  boxes.answer(platform::MsgResult::Retry);
  EXPECT_TRUE(TotalnaInicializaciaDDS());
  EXPECT_EQ(boxes.texts(), QStringList{kOtazka});
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::RetryCancel);
  EXPECT_EQ(Codes(sim.Commands()), QStringList({"7", "b", "b", "b", "7", "b"}));

  sim.ClearLog();
  boxes.clear();
  // A refusal is repeated like a silence: three Set TIME frames, then the question, and Cancel
  // makes the sequence return false.
  sim.SetPolicy(ddssim::Policy::Nak, 3, ddssim::kSetTime);
  boxes.answer(platform::MsgResult::Cancel);
  EXPECT_FALSE(TotalnaInicializaciaDDS());
  EXPECT_EQ(boxes.texts(), QStringList{kOtazka});
  EXPECT_EQ(Codes(sim.Commands()), QStringList({"7", "7", "7"}));
}

TEST_F(Sequences, WithoutAPortEverySequenceSucceedsAtOnce) {
  EXPECT_TRUE(TotalnaInicializaciaDDS());
  EXPECT_TRUE(PrepniDoOfflineModu());
  EXPECT_TRUE(PrepniDoOnlineModu());
  EXPECT_TRUE(PripojDDSPriSpusteni());
  EXPECT_TRUE(boxes.shown().empty());
}

// The progress window's seam gets the mode; the tick rests while a
// sequence has the port.
TEST_F(Sequences, TheWindowRunsTheSequenceWhileTheTickRests) {
  plugIn(1);
  std::vector<RezimDDS> modes;
  // Starts at -1 so that a progress callback that never ran cannot pass for a tick that sent
  // nothing.
  int ticksDuring = -1;
  const auto old = NastavOknoKomunikacieDDS([&](RezimDDS r) {
    modes.push_back(r);
    return SekvenciaDDS(r, [&](const QString&) {
      const auto before = sim.Commands().size();
      ObsluzKomunikaciuDDS();
      ticksDuring = static_cast<int>(sim.Commands().size() - before);
    });
  });
  EXPECT_TRUE(PripojDDSPriSpusteni());
  // The lambda holds references to locals of this test, so the former window function is put back
  // before they go.
  NastavOknoKomunikacieDDS(old);
  EXPECT_EQ(modes, std::vector<RezimDDS>{RezimDDS::Online});
  EXPECT_EQ(ticksDuring, 0);
}

}  // namespace
}  // namespace ddstest
