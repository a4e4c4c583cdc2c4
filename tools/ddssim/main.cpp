// kalvort-ddssim: a simulated intercom (DDS) module to point kalvort at.
//
//   kalvort-ddssim [--type 0|1|2] [--events SECONDS] [--recorder N]
//                  [--nak-commands N] [--link PATH] [--quiet]
//
// It opens a pseudo-terminal and prints the path kalvort opens (INI [MAIN]
// DDS_PORT=<path>, POVOLIT_DDS=TRUE, TYP_DDS=<type>). Every command and
// every answer received is printed in hexadecimal.

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <thread>

#include "ddssim/DdsSimulator.h"

namespace {
// A signal handler may portably do little more than set a flag of this type, so the loop in main
// polls it and then stops the simulator itself.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: kalvort-ddssim [--type 0|1|2] [--events SECONDS] [--recorder N]\n"
               "                      [--nak-commands N] [--link PATH] [--quiet]\n"
               "  --events SECONDS  an event (a door station rings a random phone) every SECONDS\n"
               "  --recorder N      a type-2 module starts with N events in its recorder\n"
               "  --nak-commands N  the first N commands are refused (0x00)\n");
}

// A random event of the nineteen codes, from a door station to a phone.
ddssim::Event RandomEvent() {
  static const int codes[] = {0x0A, 0x0C, 0x0E, 0x10, 0x12, 0x14, 0x16, 0x18, 0x1A, 0x1E,
                              0x20, 0x22, 0x23, 0x24, 0x26, 0x30, 0x31, 0x34, 0x36};
  auto* r = QRandomGenerator::global();
  ddssim::Event e;
  // The upper bound of bounded is exclusive: A runs from 1 to 8, and B takes multiples of 4 from
  // 4096 to 4096 + 4 * 99 = 4492.
  e.a = r->bounded(1, 9);
  e.b = 4096 + 4 * r->bounded(0, 100);
  e.code = codes[r->bounded(static_cast<int>(std::size(codes)))];
  return e;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  int type = 1, eventSeconds = 0, recorder = 0, nakCommands = 0;
  bool quiet = false;
  QString link;
  for (int i = 0; i < args.size(); ++i) {
    const QString a = args[i];
    // Left empty after the last argument, so an option that lacks its value falls through to the
    // final else and ends in the usage text.
    const QString next = i + 1 < args.size() ? args[i + 1] : QString();
    bool ok = true;
    if (a == "--type" && !next.isEmpty()) {
      type = next.toInt(&ok);
      ok = ok && type >= 0 && type <= 2;
      ++i;
    } else if (a == "--events" && !next.isEmpty()) {
      // Text that is no number clears ok and exits with 2. Zero or a negative number passes and
      // leaves events off, as the loop below tests for more than 0.
      eventSeconds = next.toInt(&ok);
      ++i;
    } else if (a == "--recorder" && !next.isEmpty()) {
      recorder = next.toInt(&ok);
      ++i;
    } else if (a == "--nak-commands" && !next.isEmpty()) {
      nakCommands = next.toInt(&ok);
      ++i;
    } else if (a == "--link" && !next.isEmpty()) {
      link = next;
      ++i;
    } else if (a == "--quiet") {
      quiet = true;
    } else {
      ok = false;
    }
    if (!ok) {
      Usage();
      return 2;
    }
  }

  ddssim::DdsSimulator sim;
  sim.SetType(type);
  sim.SetModuleClock(QDateTime::currentDateTime());
  // Counts down so that the oldest event is added first: with --recorder 3 they date from 3, 2 and
  // 1 minutes ago.
  for (int n = recorder; n >= 1; --n) {
    ddssim::Event e = RandomEvent();
    e.when = QDateTime::currentDateTime().addSecs(-60LL * n);
    sim.AddRecorderEvent(e);
  }
  if (nakCommands > 0) sim.SetPolicy(ddssim::Policy::Nak, nakCommands);
  // The type, clock, recorder and refusals are set before this call, so they are in place by the
  // time a program can open the path.
  const QString path = sim.StartPty(link);
  if (path.isEmpty()) {
    std::fprintf(stderr, "cannot open a pseudo-terminal\n");
    return 1;
  }
  std::printf("%s\n", qPrintable(link.isEmpty() ? path : link));
  // Output to a pipe is buffered in blocks; without the flush a script waiting for the path would
  // not see it.
  std::fflush(stdout);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Commands and Answers are read as whole logs on each pass; these two counters mark how far they
  // are already printed.
  size_t shownCommands = 0;
  qsizetype shownAnswers = 0;
  qint64 nextEvent = QDateTime::currentMSecsSinceEpoch() + eventSeconds * 1000LL;
  while (!gStop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto commands = sim.Commands();
    for (; shownCommands < commands.size() && !quiet; ++shownCommands) {
      const auto& c = commands[shownCommands];
      std::printf("%8lld ms  command %s%s\n", static_cast<long long>(c.atMs), c.raw.toHex(' ').constData(),
                  c.checkOk ? "" : "  (bad check byte)");
    }
    const QByteArray answers = sim.Answers();
    // The cast stops sign extension where char is signed: byte 0xF0 would otherwise print as
    // fffffff0.
    for (; shownAnswers < answers.size() && !quiet; ++shownAnswers)
      std::printf("answer %02x\n", static_cast<unsigned char>(answers[shownAnswers]));
    std::fflush(stdout);
    if (eventSeconds > 0 && QDateTime::currentMSecsSinceEpoch() >= nextEvent) {
      // Steps from the planned time, not from now, so the 50 ms sleeps do not add up to a drift.
      nextEvent += eventSeconds * 1000LL;
      const ddssim::Event e = RandomEvent();
      sim.SendEvent(e);
      if (!quiet) std::printf("event A=%d B=%d code %02x\n", e.a, e.b, e.code);
    }
  }
  sim.Stop();
  return 0;
}
