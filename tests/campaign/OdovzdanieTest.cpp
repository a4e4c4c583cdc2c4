// What the crash campaign's kills aimed at the peers' paths wait for: the
// moment the intercom module's event frame, or a call's caller line, went
// out whole to the program. The simulators report it; a report too early (a
// frame half sent, a ring without its caller line) would aim the kill
// before the program could have the event.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "ddssim/DdsSimulator.h"
#include "gsmsim/GsmSimulator.h"

namespace {

// The program's side of a simulator's line, raw.
class Linka {
 public:
  explicit Linka(const QString& cesta) : fd_(::open(cesta.toLocal8Bit().constData(), O_RDWR | O_NOCTTY)) {
    termios t{};
    if (fd_ >= 0 && ::tcgetattr(fd_, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(fd_, TCSANOW, &t);
    }
  }
  ~Linka() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Otvorena() const { return fd_ >= 0; }
  void Posli(const QByteArray& b) { ASSERT_EQ(::write(fd_, b.constData(), size_t(b.size())), b.size()); }
  // Reads until `n` bytes came or `ms` passed (the line's own wait).
  QByteArray Citaj(int n, int ms) {
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (out.size() < n && t.elapsed() < ms) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, int(ms - t.elapsed())) <= 0) break;
      char buf[256];
      const ssize_t got = ::read(fd_, buf, sizeof buf);
      if (got <= 0) break;
      out.append(buf, got);
    }
    return out;
  }

 private:
  int fd_;
};

ddssim::Event Udalost(int a) {
  ddssim::Event e;
  e.a = a;
  e.when = QDateTime(QDate(2026, 3, 1), QTime(8, 0, a));
  return e;
}

TEST(OdovzdanieUcastnikom, AnIntercomFrameCountsAsHandedOnlyOnceItWentOutWholeAndTheNextOnlyAfterItsAnswer) {
  struct Pripad {
    int typ;
    int dlzka;  // of its frame, check byte included
  };
  for (const Pripad& p : {Pripad{0, 7}, Pripad{1, 12}, Pripad{2, 12}}) {
    SCOPED_TRACE(p.typ);
    ddssim::DdsSimulator sim;
    sim.SetType(p.typ);
    const QString cesta = sim.StartPty();
    ASSERT_FALSE(cesta.isEmpty());
    Linka linka(cesta);
    ASSERT_TRUE(linka.Otvorena());
    EXPECT_EQ(sim.LastEventFrame().atMs, -1);

    // Split in two with a pause: not handed until its second part went out.
    const ddssim::Event prva = Udalost(1);
    const QByteArray ramec = p.typ == 0 ? ddssim::Frame0(prva) : ddssim::Frame12(prva);
    ASSERT_EQ(ramec.size(), p.dlzka);
    sim.SendEvent(prva, {.splitAt = 3, .gapMs = 300});
    EXPECT_EQ(linka.Citaj(3, 1000), ramec.left(3));
    EXPECT_EQ(sim.LastEventFrame().atMs, -1) << "a frame half sent is not handed";
    EXPECT_EQ(linka.Citaj(p.dlzka - 3, 2000), ramec.mid(3));
    EXPECT_EQ(sim.LastEventFrame().frame, ramec);
    linka.Posli(QByteArray(1, char(ddssim::kAck)));

    // One at a time: the next stays the last handed only once it went out.
    ASSERT_TRUE(sim.WaitForAnswers(1, 2000));
    ASSERT_EQ(sim.Unacknowledged(), 0);
    sim.SetOneAtATime(2000, 0);
    const ddssim::Event druha = Udalost(2), tretia = Udalost(3);
    const QByteArray ramec2 = p.typ == 0 ? ddssim::Frame0(druha) : ddssim::Frame12(druha);
    const QByteArray ramec3 = p.typ == 0 ? ddssim::Frame0(tretia) : ddssim::Frame12(tretia);
    sim.SendEvent(druha);
    sim.SendEvent(tretia);
    EXPECT_EQ(linka.Citaj(p.dlzka, 2000), ramec2);
    EXPECT_EQ(sim.LastEventFrame().frame, ramec2);
    EXPECT_EQ(linka.Citaj(1, 300), QByteArray()) << "the third waits for the second's answer";
    EXPECT_EQ(sim.LastEventFrame().frame, ramec2);
    const qint64 druhaOdisla = sim.LastEventFrame().atMs;
    linka.Posli(QByteArray(1, char(ddssim::kAck)));
    EXPECT_EQ(linka.Citaj(p.dlzka, 2000), ramec3);
    EXPECT_EQ(sim.LastEventFrame().frame, ramec3);
    EXPECT_GE(sim.LastEventFrame().atMs, druhaOdisla + 300);

    // A new line (the campaign's after a kill) hands nothing until it sends.
    sim.ClearLog();
    EXPECT_EQ(sim.LastEventFrame().atMs, -1);
    EXPECT_TRUE(sim.LastEventFrame().frame.isEmpty());
  }
}

TEST(OdovzdanieUcastnikom, ACallIsHandedWithItsCallerLineOnlyWhileCallerIdentificationIsOn) {
  gsmsim::GsmSimulator sim;
  const QString cesta = sim.StartPty();
  ASSERT_FALSE(cesta.isEmpty());
  Linka linka(cesta);
  ASSERT_TRUE(linka.Otvorena());

  // Rings without the caller line: the program cannot know the caller.
  sim.Call("+421905100001", 200);
  EXPECT_EQ(linka.Citaj(8, 1000), QByteArray("\r\nRING\r\n"));
  EXPECT_EQ(linka.Citaj(8, 1000), QByteArray("\r\nRING\r\n"));
  EXPECT_EQ(sim.LastCallerLine().atMs, -1);

  linka.Posli("AT+CLIP=1\r");
  EXPECT_TRUE(linka.Citaj(100, 300).contains("OK"));
  const QByteArray zvonenie = "\r\nRING\r\n\r\n+CLIP: \"+421905100001\",145\r\n";
  EXPECT_TRUE(linka.Citaj(200, 1000).contains(zvonenie));
  const gsmsim::CallerLine c = sim.LastCallerLine();
  EXPECT_EQ(c.number, QByteArray("+421905100001"));
  EXPECT_GE(c.atMs, sim.Lines().back().atMs);

  // Hung up: the next call's line replaces it once it rings.
  linka.Posli("ATH\r");
  linka.Citaj(100, 300);
  EXPECT_FALSE(sim.Calling());
  sim.Ring("+421905100002");
  EXPECT_TRUE(linka.Citaj(100, 1000).contains("+421905100002"));
  EXPECT_EQ(sim.LastCallerLine().number, QByteArray("+421905100002"));
  sim.ClearLog();
  EXPECT_EQ(sim.LastCallerLine().atMs, -1);
}

}  // namespace
