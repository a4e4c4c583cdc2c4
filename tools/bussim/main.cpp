// kalvort-bussim: a simulated device bus to point kalvort at.
//
//   kalvort-bussim [--tcp PORT] [--device ADDR:TYPE]... [--paced]
//                  [--events SECONDS] [--reader SECONDS] [--recorder RECORDS]
//                  [--link PATH] [--quiet]
//
// Without --tcp it opens a pseudo-terminal and prints the path kalvort opens
// (INI [MAIN] PORT=<path>); with --tcp it listens on 127.0.0.1:PORT as a
// gateway (PORT=TCPIP127.0.0.1:<port>). Every frame received is printed.

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <thread>

#include "bussim/BusSimulator.h"

namespace {
// The handler may touch only this flag, since printing or stopping the simulator from a signal is
// not allowed; the main loop polls it and does the clean-up.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: kalvort-bussim [--tcp PORT] [--device ADDR:TYPE]... [--paced]\n"
               "                      [--events SECONDS] [--reader SECONDS] [--recorder RECORDS]\n"
               "                      [--link PATH] [--quiet]\n"
               "  TYPE: 1 lock, 2 lunch terminal, 3 attendance module, 4 battery module\n"
               "  default devices: 1:1 2:1 3:3\n");
}

// Makes a frame readable on one terminal line: the bytes 02 'K' 0D become "<2>K<Cr>". The hex is
// not padded, and the unsigned cast keeps bytes from 80 up at 128 to 255.
QByteArray Shown(const QByteArray& bytes) {
  QByteArray s;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r')
      s += "<Cr>";
    else if (c == '\n')
      s += "<Lf>";
    else if (c >= 32 && c < 127)
      s += static_cast<char>(c);
    else
      s += '<' + QByteArray::number(c, 16).toUpper() + '>';
  }
  return s;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int tcpPort = -1;
  bool paced = false, quiet = false;
  int eventSeconds = 0;
  int readerSeconds = 0;
  int recorderRecords = 0;
  QString link;
  QList<QPair<int, int>> devices;
  for (int i = 0; i < args.size(); ++i) {
    const QString a = args[i];
    // Stays empty for the last argument, so an option lacking its value falls through to the usage
    // text and exit code 2.
    const QString next = i + 1 < args.size() ? args[i + 1] : QString();
    if (a == "--tcp" && !next.isEmpty()) {
      tcpPort = next.toInt();
      ++i;
    } else if (a == "--device" && next.contains(':')) {
      // "5:2" gives address 5, type 2. A type that is not a number turns into 0, which the range
      // check below rejects.
      devices.append({next.section(':', 0, 0).toInt(), next.section(':', 1, 1).toInt()});
      ++i;
    } else if (a == "--paced") {
      paced = true;
    } else if (a == "--events" && !next.isEmpty()) {
      eventSeconds = next.toInt();
      ++i;
    } else if (a == "--reader" && !next.isEmpty()) {
      readerSeconds = next.toInt();
      ++i;
    } else if (a == "--recorder" && !next.isEmpty()) {
      // One slot of the ring is left for the marker, so marker and records together fill at most
      // kSloty slots.
      recorderRecords = qBound(0, next.toInt(), bussim::kSloty - 1);
      ++i;
    } else if (a == "--link" && !next.isEmpty()) {
      link = next;
      ++i;
    } else if (a == "--quiet") {
      quiet = true;
    } else {
      Usage();
      return 2;
    }
  }
  if (devices.isEmpty()) devices = {{1, 1}, {2, 1}, {3, 3}};

  bussim::BusSimulator sim;
  for (const auto& [addr, type] : devices) {
    // Checked before any line is opened, so a bad device list ends the program without leaving a
    // link behind.
    if (addr < 0 || addr > 254 || type < 1 || type > 4) {
      Usage();
      return 2;
    }
    sim.AddDevice(addr, type);
    if (type == 4 && recorderRecords > 0) {
      // An initialised recorder: its marker, then key records a minute apart up to now.
      const QDateTime now = QDateTime::currentDateTime();
      // With 3 records the marker lies 4 minutes back and the keys 3, 2 and 1 minutes back, oldest
      // first, with directions '1', '2', '1'.
      sim.AddEvent(addr, now.addSecs(-60LL * (recorderRecords + 1)), "CCCCCCCCCCCCCCCC", '0');
      for (int n = recorderRecords; n >= 1; --n) sim.AddRandomKeyEvent(addr, now.addSecs(-60LL * n), n % 2 ? '1' : '2');
    }
  }
  sim.SetPaced(paced);
  sim.SetReplyDelayMs(3);

  if (tcpPort >= 0) {
    // The port printed is the one returned, not the one asked for; 0 means failure.
    const int port = sim.StartTcp(tcpPort);
    if (port == 0) {
      std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", tcpPort);
      return 1;
    }
    std::printf("TCPIP127.0.0.1:%d\n", port);
  } else {
    const QString path = sim.StartPty();
    if (path.isEmpty()) {
      std::fprintf(stderr, "cannot open a pseudo-terminal\n");
      return 1;
    }
    if (!link.isEmpty()) {
      // QFile::link does not replace an existing file, so a link left by an earlier run has to go
      // first.
      QFile::remove(link);
      if (!QFile::link(path, link)) std::fprintf(stderr, "cannot create the link %s\n", qPrintable(link));
    }
    std::printf("%s\n", qPrintable(link.isEmpty() ? path : link));
  }
  // Output to a pipe is held back in a buffer, and a caller waiting there for the path would not
  // see it yet.
  std::fflush(stdout);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  size_t shown = 0;
  // The first event comes a full period after the start. The LL keeps the product out of int,
  // which would overflow above 2,147,483 seconds.
  qint64 nextEvent = QDateTime::currentMSecsSinceEpoch() + eventSeconds * 1000LL;
  qint64 nextReaderLine = QDateTime::currentMSecsSinceEpoch() + readerSeconds * 1000LL;
  while (!gStop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto frames = sim.Frames();
    // Frames() gives the whole list on each pass; `shown` remembers how many are already printed,
    // so only the new ones follow.
    for (; shown < frames.size() && !quiet; ++shown) {
      const auto& f = frames[shown];
      std::printf("%8lld ms  %s%s\n", static_cast<long long>(f.atMs), Shown(f.raw).constData(),
                  f.framed && !f.checksumOk ? "  (bad checksum)" : "");
    }
    std::fflush(stdout);
    if (readerSeconds > 0 && QDateTime::currentMSecsSinceEpoch() >= nextReaderLine) {
      // Advancing from the due time rather than from now keeps the rhythm: the 50 ms polling does
      // not add up to a drift.
      nextReaderLine += readerSeconds * 1000LL;
      const QByteArray key = bussim::RandomKeyIdentifier();
      sim.SendRaw(bussim::ReaderLine("K=", key));
      if (!quiet) std::printf("key reader line K=%s\n", key.constData());
    }
    if (eventSeconds > 0 && QDateTime::currentMSecsSinceEpoch() >= nextEvent) {
      nextEvent += eventSeconds * 1000LL;
      const auto& [addr, type] = devices[QRandomGenerator::global()->bounded(devices.size())];
      // The due time has already moved on, so drawing a battery module means no event in this
      // period, not another draw.
      if (type == 4) continue;
      const QByteArray key = sim.AddRandomKeyEvent(addr, QDateTime::currentDateTime(), '1');
      if (!quiet) std::printf("event at device %d, key %s\n", addr, key.constData());
    }
  }
  sim.Stop();
  if (!link.isEmpty()) QFile::remove(link);
  return 0;
}
