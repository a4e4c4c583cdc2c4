// kalvort-gsmsim: a simulated GSM modem to point kalvort at.
//
//   kalvort-gsmsim [--sim ready|pin|puk] [--pin CODE] [--silent]
//                  [--ring NUMBER] [--every SECONDS] [--link PATH] [--quiet]
//
// It opens a pseudo-terminal and prints the path kalvort opens (INI [MAIN]
// GSM_PORT=<path>). Every command line received is printed. Lines typed on
// the standard input act on the modem:
//   ring NUMBER   an incoming call from NUMBER (one ring)
//   call NUMBER   a call from NUMBER that rings every 5 s until hung up
//   silent        the modem stops answering
//   talk          the modem answers again
//   reset         a DTR reset (a pseudo-terminal carries no DTR line)

#include <QCoreApplication>
#include <QStringList>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "gsmsim/GsmSimulator.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: kalvort-gsmsim [--sim ready|pin|puk] [--pin CODE] [--silent]\n"
               "                      [--ring NUMBER] [--every SECONDS] [--link PATH] [--quiet]\n"
               "  --sim STATE       what the SIM card asks for (default ready)\n"
               "  --pin CODE        the PIN the card accepts (default 1234)\n"
               "  --ring NUMBER     an incoming call from NUMBER every --every seconds (default 20)\n"
               "stdin: ring NUMBER | call NUMBER | silent | talk | reset\n");
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  gsmsim::Sim sim = gsmsim::Sim::Ready;
  QByteArray pin = "1234", ringNumber;
  int every = 20;
  bool quiet = false, silent = false;
  QString link;
  for (int i = 0; i < args.size(); ++i) {
    const QString a = args[i];
    const QString next = i + 1 < args.size() ? args[i + 1] : QString();
    bool ok = true;
    if (a == "--sim" && !next.isEmpty()) {
      ok = next == "ready" || next == "pin" || next == "puk";
      sim = next == "pin" ? gsmsim::Sim::Pin : next == "puk" ? gsmsim::Sim::Puk : gsmsim::Sim::Ready;
      ++i;
    } else if (a == "--pin" && !next.isEmpty()) {
      pin = next.toLatin1();
      ++i;
    } else if (a == "--ring" && !next.isEmpty()) {
      ringNumber = next.toLatin1();
      ++i;
    } else if (a == "--every" && !next.isEmpty()) {
      every = next.toInt(&ok);
      ok = ok && every > 0;
      ++i;
    } else if (a == "--link" && !next.isEmpty()) {
      link = next;
      ++i;
    } else if (a == "--silent") {
      silent = true;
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

  gsmsim::GsmSimulator modem;
  modem.SetSim(sim);
  modem.SetCodes(pin);
  modem.SetSilent(silent);
  const QString path = modem.StartPty(link);
  if (path.isEmpty()) {
    std::fprintf(stderr, "cannot open a pseudo-terminal\n");
    return 1;
  }
  std::printf("%s\n", qPrintable(link.isEmpty() ? path : link));
  std::fflush(stdout);

  // Typed commands are read on a thread of their own and done here.
  std::mutex typedLock;
  std::deque<std::string> typed;
  std::thread([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
      std::lock_guard<std::mutex> lock(typedLock);
      typed.push_back(line);
    }
  }).detach();

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  size_t shown = 0;
  int ticks = 0;
  while (!gStop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!ringNumber.isEmpty() && ++ticks % (every * 20) == 0) modem.Ring(ringNumber);
    std::deque<std::string> todo;
    {
      std::lock_guard<std::mutex> lock(typedLock);
      todo.swap(typed);
    }
    for (const std::string& t : todo) {
      const QByteArray c = QByteArray::fromStdString(t).trimmed();
      if (c.startsWith("ring ")) {
        modem.Ring(c.mid(5).trimmed());
      } else if (c.startsWith("call ")) {
        modem.Call(c.mid(5).trimmed(), 5000);
      } else if (c == "silent") {
        modem.SetSilent(true);
      } else if (c == "talk") {
        modem.SetSilent(false);
      } else if (c == "reset") {
        modem.SetDtr(false);
        modem.SetDtr(true);
      } else if (!c.isEmpty()) {
        std::fprintf(stderr, "unknown: %s (ring NUMBER | call NUMBER | silent | talk | reset)\n", c.constData());
      }
    }
    const auto lines = modem.Lines();
    for (; shown < lines.size() && !quiet; ++shown)
      std::printf("%8lld ms  %s\n", static_cast<long long>(lines[shown].atMs), lines[shown].text.constData());
    std::fflush(stdout);
  }
  modem.Stop();
  return 0;
}
