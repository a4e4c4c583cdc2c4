// The program's commands against the simulated devices: every command of the
// set answered as a device answers it, the record store and its pointer, the
// battery module's wake-up, version and recorder blocks, and key-reader lines.

#include <QElapsedTimer>

#include "LinkFixture.h"
#include "link/BusFrame.h"
#include "link/PrikazyZamku.h"

namespace {

using porttest::PtyBusTest;
using porttest::WaitUntil;

class DevicesOnTheBus : public PtyBusTest {
 protected:
  void SetUp() override {
    PtyBusTest::SetUp();
    sim_.AddDevice(1, 1);  // lock
    sim_.AddDevice(2, 2);  // lunch terminal
    sim_.AddDevice(3, 3);  // attendance module
    sim_.AddDevice(9, 4);  // battery module
  }
  QByteArray Send(int address, const QByteArray& payload, int tries = 1) {
    return PosliPrikaz(&port_, address, payload, 0.3, tries);
  }
};

TEST_F(DevicesOnTheBus, EveryCommandIsAnswered) {
  PrikazZobud(&port_);
  const QDateTime when(QDate(2005, 1, 2), QTime(13, 4, 5));
  struct Case {
    const char* name;
    int address;
    QByteArray payload;
    QByteArray reply;
  } cases[] = {
      {"time", 1, PrikazNastavCas(when.time()), "OK"},
      {"date", 1, PrikazNastavDatum(when.date()), "OK"},
      {"battery date and time", 9, PrikazNastavDatumCas(when), "OK"},
      {"closing time", 1, PrikazZatvaraciCas(5), "OK"},
      {"repeated alarm", 9, PrikazOpakovanyAlarm(true), "OK"},
      {"erase keys", 1, PrikazVymazKluce(), "OK"},
      {"zone", 1, PrikazCasovaZona(1, 0x3A, 27000, 57600), "OK"},
      {"key", 1, PrikazZapisKluc(0, "0123456789ABCDEF", 10), "OK"},
      {"key count", 1, PrikazMaxPocetKlucov(), "M=1,1000"},
      {"read key", 1, PrikazCitajKluc(0, 1000), "K0000=0123456789abcdef0a"},
      {"attendance text", 3, PrikazTextDochadzky(1, "Obed"), "OK"},
      {"attendance switch", 3, PrikazPovolTextDochadzky(1, true), "OK"},
      {"button time", 3, PrikazCasTlacidla(10), "OK"},
      {"open door", 2, PrikazOtvorDvere(), "OK"},
      {"open for a time", 3, PrikazOtvorDvereNaCas(30), "OK"},
      {"version", 9, PrikazVerzia(), "VEDIVA1_SIM"},
      {"battery pointer", 9, PrikazZistiPointer(), "P=0"},
      {"open for a time is not for lunch terminals", 2, PrikazOtvorDvereNaCas(30), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Send(c.address, c.payload), c.reply) << c.name;
  const bussim::Device lock = sim_.DeviceState(1);
  EXPECT_EQ(lock.timeSet, "T130405");
  EXPECT_EQ(lock.dateSet, "D0501026");
  EXPECT_EQ(lock.zones[0], "Z0=3a,0450,0960");
  EXPECT_EQ(sim_.DeviceState(3).texts[1], "Obed");
  EXPECT_EQ(sim_.DeviceState(2).doorOpenings, 1);
  EXPECT_TRUE(OdpovedJeOK(Send(9, PrikazSpanie())));
  EXPECT_EQ(Send(9, PrikazVerzia()), "");  // asleep again
}

TEST_F(DevicesOnTheBus, RecordStoreAndPointer) {
  const QDateTime t(QDate(2004, 12, 21), QTime(10, 0, 0));
  EXPECT_EQ(Send(1, PrikazZistiPointer()), "P0000=0000");
  sim_.AddEvent(1, t, "0123456789ABCDE9", '1');
  sim_.AddEvent(1, t.addSecs(1), "2222222222222222", '2');
  EXPECT_EQ(Send(1, PrikazCitajZaznam(0)), "P0000=095AB0A00123456789ABCDE91");
  EXPECT_EQ(Send(1, PrikazCitajZaznam(1)),
            "P0001=095AB0A12222222222222222"
            "2");
  EXPECT_EQ(Send(1, PrikazCitajZaznam(2)), "P0002");  // nothing there yet
  // The pointer follows what the server asked for.
  EXPECT_EQ(Send(1, PrikazZistiPointer()), "P0002=0002");
  // After slot 1799 comes slot 0.
  sim_.SetPointers(2, 1799, 1799);
  sim_.AddRecord(2, "malformed");
  EXPECT_EQ(Send(2, PrikazCitajZaznam(1799)), "P1799=malformed");
  EXPECT_EQ(Send(2, PrikazCitajZaznam(0)), "P0000");
  const auto r = RozlozOdpovedZaznamu(Send(2, PrikazZistiPointer()));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->slot, 0);
}

TEST_F(DevicesOnTheBus, RecorderBlockThroughTheEscapes) {
  PrikazZobud(&port_);
  ASSERT_EQ(Send(9, PrikazVerzia()), "VEDIVA1_SIM");
  // Key bytes holding every character the frame must escape.
  const QByteArray key("\x23\x40\x0d\x0a\x00\xff\x31\x55", 8);
  const QDateTime t(QDate(2024, 6, 1), QTime(8, 30, 0));
  for (int i = 0; i < 21; ++i) sim_.AddEvent(9, t.addSecs(i), key.toHex(), '1');
  EXPECT_EQ(Send(9, PrikazZistiPointer()), "P=21");
  const QByteArray cmd = PrikazCitajBlokZaznamnika(20);
  EXPECT_EQ(cmd, "B01");
  const auto block = RozlozBlokZaznamnika(PosliPrikaz(&port_, 9, cmd, 2.0, 3), cmd);
  ASSERT_TRUE(block);
  ASSERT_EQ(block->size(), 260);
  EXPECT_EQ(block->left(13), bussim::RecorderRecord(t.addSecs(20), key, '1'));
  EXPECT_EQ(block->mid(13), QByteArray(247, '\xff'));
  // The last block of the ring.
  const auto last = RozlozBlokZaznamnika(PosliPrikaz(&port_, 9, "B59", 2.0, 3), "B59");
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, QByteArray(260, '\xff'));
}

TEST_F(DevicesOnTheBus, WakeUpWaitsForOkThenHalfASecond) {
  QElapsedTimer t;
  t.start();
  PrikazZobud(&port_);
  EXPECT_GE(t.elapsed(), 490);
  EXPECT_LT(t.elapsed(), 1400);  // without the answer: 1.5 s
  EXPECT_EQ(sim_.Frames().back().raw, "A");
  EXPECT_FALSE(sim_.DeviceState(9).asleep);
}

TEST(WakeUp, NoModuleMeansTheFullSecondAndAHalf) {
  QElapsedTimer t;
  t.start();
  PrikazZobud(nullptr);
  EXPECT_GE(t.elapsed(), 1490);
  // An interrupt ends the wait for the answer, not the pause after it.
  t.restart();
  PrikazZobud(nullptr, [] { return true; });
  EXPECT_GE(t.elapsed(), 490);
  EXPECT_LT(t.elapsed(), 1400);
}

TEST_F(DevicesOnTheBus, KeyReaderLineArrivesUnframed) {
  sim_.SendRaw("noise K1=0123456789abcdef0123\r\nK=");
  QByteArray buffer;
  std::optional<QByteArray> line;
  ASSERT_TRUE(WaitUntil([&] {
    buffer += port_.CommInput();
    line = VyberRiadokCitaca(buffer);
    return line.has_value();
  }));
  EXPECT_EQ(IdentifikatorZRiadkuCitaca(*line), QByteArray("0123456789abcdef"));
  EXPECT_EQ(buffer.left(2), "K=");
}

// The simulator's own reading of the line: frames in pieces, noise, bad
// sums and unknown addresses, without a transport.
TEST(SimulatorLine, ReadsOnlyGoodFramesForItsDevices) {
  bussim::BusSimulator sim;
  sim.AddDevice(5, 1);
  const QByteArray frame = VytvorSpravu(5, "M?");
  auto out = sim.Feed(frame.left(4));
  EXPECT_TRUE(out.empty());
  out = sim.Feed(frame.mid(4));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].bytes, bussim::ReplyFrame(5, "M=0,1000"));
  QByteArray bad = frame;
  bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
  EXPECT_TRUE(sim.Feed(QByteArray("\x00\xffnoise", 7) + bad).empty());
  EXPECT_TRUE(sim.Feed(VytvorSpravu(6, "M?")).empty());
  EXPECT_TRUE(sim.Feed("@" + QByteArray(10000, 'x')).empty());  // never ends: dropped
  EXPECT_EQ(sim.Feed(frame).size(), 1u);
  const auto frames = sim.Frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_TRUE(frames[0].checksumOk);
  EXPECT_FALSE(frames[1].checksumOk);
  EXPECT_EQ(frames[2].address, 6);
  EXPECT_EQ(frames[3].raw, frame);
}

}  // namespace

namespace {

TEST(SimulatorLine, RandomFaultsBendTheShareAskedForAndNeverPassABentFrame) {
  // Every reply bent: none reaches the program as the clean frame in time and
  // in one piece, and a frame with a byte changed never passes its checksum
  // as another reply (a hexadecimal digit changed to its other case still
  // reads as the same reply).
  bussim::BusSimulator sim;
  sim.AddDevice(5, 1);
  const QByteArray frame = VytvorSpravu(5, "M?");
  const QByteArray clean = bussim::ReplyFrame(5, "M=0,1000");
  sim.SetRandomFaults(100, 7);
  int silent = 0, late = 0, inPieces = 0, bent = 0;
  for (int i = 0; i < 300; ++i) {
    const auto out = sim.Feed(frame);
    if (out.empty()) {
      ++silent;
      continue;
    }
    QByteArray all;
    for (const auto& o : out) all += o.bytes;
    if (out.size() > 1) {
      ++inPieces;
      continue;  // noise before the frame, or the frame cut in two
    }
    if (all == clean) {
      EXPECT_GT(out[0].delayMs, 1) << "a clean reply is only late";
      ++late;
      continue;
    }
    ++bent;
    QByteArray buffer = all, text;
    if (!VyberOdpovedZariadenia(buffer, 5, text)) continue;
    for (const OverenaOdpoved& o : {OverOdpovedPoObnoveni(text), OverOdpovedAkoPrijatu(text)})
      EXPECT_FALSE(o.sumaSedi && o.payload != "M=0,1000") << all.toHex().constData();
  }
  EXPECT_EQ(sim.RandomFaultsDone(), 300);
  for (int n : {silent, late, inPieces, bent}) EXPECT_GT(n, 10);

  // Off again: every reply clean.
  sim.SetRandomFaults(0);
  for (int i = 0; i < 20; ++i) {
    const auto out = sim.Feed(frame);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, clean);
  }
  EXPECT_EQ(sim.RandomFaultsDone(), 300);
}

}  // namespace
