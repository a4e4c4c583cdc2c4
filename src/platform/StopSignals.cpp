/*
 * Carries stop signals into the event loop through a pipe: the handler writes to one end, a socket
 * notifier watches the other, and the stored function is called for each number read.
 */
#include "platform/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace platform {
namespace {

int gPipe[2] = {-1, -1};

std::function<void(int)>& stopFunction() {
  static std::function<void(int)> f;
  return f;
}

// Only async-signal-safe calls here: the number goes into the pipe.
extern "C" void onSignal(int signal) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &number, 1);
  errno = saved;
}

void readPipe() {
  unsigned char numbers[16];
  // Reads until the pipe is empty; its non-blocking mode makes the last read return instead of
  // waiting.
  for (;;) {
    const ssize_t n = ::read(gPipe[0], numbers, sizeof numbers);
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i)
      if (stopFunction()) stopFunction()(numbers[i]);
  }
}

}  // namespace

void OnStopSignal(std::function<void(int signal)> onStop) {
  stopFunction() = std::move(onStop);
  if (gPipe[0] >= 0) return;
  if (::pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
  auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { readPipe(); });
  // The handlers come last, since onSignal needs the pipe to exist.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
}

}  // namespace platform
