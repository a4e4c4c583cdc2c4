/*
 * Plays the modem's end of a serial line. One thread reads the master side of a pseudo-terminal,
 * cuts the bytes into command lines, runs them against a small SIM and call state, and queues the
 * answers with due times; the same thread writes them out when due. The public methods change or
 * copy that state under one mutex, and those that queue output or start a call also wake the
 * thread from its poll. The state belongs to the object, not to the open port, so settings made
 * before StartPty hold and the log can still be read after Stop.
 */
#include "GsmSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "simpty/SimPty.h"

namespace gsmsim {

using Clock = std::chrono::steady_clock;

namespace {
const QByteArray kOk = "\r\nOK\r\n";
const QByteArray kError = "\r\nERROR\r\n";

// A +CPIN argument without its quotes.
QByteArray Unquoted(QByteArray s) {
  s = s.trimmed();
  // The length test keeps a lone quote, which both starts and ends with itself, from counting as a
  // quoted pair.
  if (s.size() >= 2 && s.startsWith('"') && s.endsWith('"')) s = s.mid(1, s.size() - 2);
  return s;
}
}  // namespace

// The mutex guards the modem state, the log and the output queue. The descriptors and the thread
// are set up before the thread starts and torn down after it is joined, so they are used without
// it.
struct GsmSimulator::Impl {
  mutable std::mutex m;
  mutable std::condition_variable logCv;
  // Logged times count from the construction of the object, not from StartPty.
  Clock::time_point t0 = Clock::now();

  // The modem.
  Sim sim = Sim::Ready;
  QByteArray pin = "1234", puk = "12345678";
  int wrongPins = 0;
  bool simBusy = false;
  bool echo = true, clip = false;
  bool silent = false, silentUntilReset = false;
  bool ringsHeld = false;
  bool dtr = true;
  QByteArray dialResult = "NO CARRIER";
  int replyDelayMs = 2;
  QByteArray answersLost;  // upper case; empty: none

  // A call that rings until it is hung up.
  bool calling = false;
  QByteArray callNumber;
  int callType = 145;
  std::chrono::milliseconds callEvery{0};
  Clock::time_point nextRing;
  int hangUpsIgnored = 0;

  // The log.
  QByteArray rawIn, rawOut, lineBuf;
  std::vector<Line> lines;
  std::vector<qint64> dtrOffs, dtrResets;
  CallerLine lastCallerLine;

  struct Out {
    Clock::time_point due;
    QByteArray bytes;
    QByteArray callerNumber;  // a ring with this caller line
  };
  // Kept sorted by due time, so the front is the next to go and Run need look no further to know
  // how long to sleep.
  std::deque<Out> out;

  // The slave end is held open here too: on Linux the master reports a hang-up once the last slave
  // descriptor closes, which would disturb Run whenever the program closes its port.
  int masterFd = -1, slaveFd = -1, wakeFd = -1;
  std::thread thread;
  std::atomic<bool> stop{false};

  qint64 NowMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count(); }

  void Wake() {
    if (wakeFd >= 0) {
      const uint64_t one = 1;
      [[maybe_unused]] auto r = ::write(wakeFd, &one, sizeof one);
    }
  }

  // m held.
  void Schedule(const QByteArray& bytes, int delayMs, const QByteArray& callerNumber = {}) {
    if (bytes.isEmpty()) return;
    out.push_back({Clock::now() + std::chrono::milliseconds(delayMs), bytes, callerNumber});
    // The sort is stable, so entries due at the same moment go out in the order they were queued.
    // Bytes sent with delay 0 may overtake an answer still waiting out its 2 ms.
    std::stable_sort(out.begin(), out.end(), [](const Out& x, const Out& y) { return x.due < y.due; });
  }

  // m held. One ring of an incoming call.
  QByteArray RingBytes(const QByteArray& number, int type) const {
    QByteArray bytes = "\r\nRING\r\n";
    if (clip) bytes += "\r\n+CLIP: \"" + number + "\"," + QByteArray::number(type) + "\r\n";
    return bytes;
  }

  // m held. The hang-up command: the ringing call ends, unless it is one of
  // those still to be missed.
  void HangUp() {
    if (!calling) return;
    // With hangUpsIgnored at 2, the first two ATH are answered OK while the call rings on, and the
    // third ends it.
    if (hangUpsIgnored > 0)
      --hangUpsIgnored;
    else
      calling = false;
  }

  // m held. The next ring of a call, when due.
  void RingAgain() {
    if (!calling || Clock::now() < nextRing) return;
    if (!ringsHeld) Schedule(RingBytes(callNumber, callType), 0, clip ? callNumber : QByteArray());
    // Moves on even while rings are held, so releasing them does not let out a burst of missed
    // ones. Adding to the planned time keeps the interval steady.
    nextRing += callEvery;
  }

  void Reset() {
    echo = true;
    clip = false;
  }

  // The answer to one basic or extended command (without "AT"); the rest of
  // the line that follows a basic command is left in `rest`.
  QByteArray Execute(QByteArray& rest) {
    // Matching uses the upper-case copy, but arguments are cut from rest to keep their letter
    // case. Each branch must shorten rest or return an error, or the loop in HandleLine would not
    // end.
    const QByteArray up = rest.toUpper();
    auto take = [&](int n) { rest = rest.mid(n); };
    // A missing digit takes the default: "&K3" gives 3 and skips three characters, "&K" gives 0
    // and skips two.
    auto digit = [&](int at, int def) {
      return up.size() > at && std::isdigit(static_cast<unsigned char>(up[at])) ? up[at] - '0' : def;
    };
    auto digitLen = [&](int at) { return up.size() > at && std::isdigit(static_cast<unsigned char>(up[at])) ? 1 : 0; };
    if (up.startsWith("+CPIN?")) {
      rest.clear();
      const char* s = sim == Sim::Ready ? "READY" : sim == Sim::Pin ? "SIM PIN" : "SIM PUK";
      return QByteArray("\r\n+CPIN: ") + s + "\r\n";
    }
    if (up.startsWith("+CPIN=")) {
      const QList<QByteArray> args = rest.mid(6).split(',');
      rest.clear();
      // Stands before the comparison, so a busy card refuses even the right PIN and leaves
      // wrongPins alone.
      if (simBusy) return "\r\n+CME ERROR: 14\r\n";
      if (sim == Sim::Pin && args.size() == 1) {
        if (Unquoted(args[0]) == pin) {
          sim = Sim::Ready;
          wrongPins = 0;
          return {};
        }
        // The third wrong PIN is still answered with error 16; the lock shows in the next +CPIN?,
        // which then reports SIM PUK.
        if (++wrongPins >= 3) sim = Sim::Puk;
        return "\r\n+CME ERROR: 16\r\n";
      }
      if (sim == Sim::Puk && args.size() == 2 && Unquoted(args[0]) == puk) {
        // The second argument becomes the card's PIN from here on, so a later SetSim(Sim::Pin)
        // asks for the new code.
        pin = Unquoted(args[1]);
        sim = Sim::Ready;
        wrongPins = 0;
        return {};
      }
      return kError;
    }
    if (up.startsWith("+CLIP?")) {
      rest.clear();
      return QByteArray("\r\n+CLIP: ") + (clip ? "1" : "0") + ",1\r\n";
    }
    if (up.startsWith("+CLIP=")) {
      const QByteArray v = up.mid(6).trimmed();
      rest.clear();
      if (v != "0" && v != "1") return kError;
      clip = v == "1";
      return {};
    }
    if (up.startsWith('D')) {
      rest.clear();
      // A marker byte that no other branch returns; HandleLine puts the set dial result in its
      // place.
      return "\x01";  // the dial result follows instead of OK
    }
    if (up.startsWith("&F")) {
      Reset();
      take(2 + digitLen(2));
      return {};
    }
    if (up.startsWith("&K") || up.startsWith("&D")) {
      const int v = digit(2, 0);
      if ((up[1] == 'D' && v > 2) || (up[1] == 'K' && v != 0 && v != 3)) return kError;
      take(2 + digitLen(2));
      return {};
    }
    if (up.startsWith('E')) {
      const int v = digit(1, 0);
      if (v > 1) return kError;
      // HandleLine has already decided on the echo of this line, so ATE0 is itself echoed once
      // more and ATE1 is not.
      echo = v == 1;
      take(1 + digitLen(1));
      return {};
    }
    // X, V and Q are accepted with an optional digit and change nothing.
    if (up.startsWith('X') || up.startsWith('V') || up.startsWith('Q') || up.startsWith('H') || up.startsWith('Z')) {
      if (up[0] == 'Z') Reset();
      if (up[0] == 'H') HangUp();
      take(1 + digitLen(1));
      return {};
    }
    rest.clear();
    return kError;
  }

  // Needs m held. The line is logged before the silence test, so a silent modem still shows what
  // it was sent but does not carry it out: an ATH then leaves the call ringing.
  void HandleLine(const QByteArray& line) {
    lines.push_back({line, NowMs()});
    logCv.notify_all();
    if (silent) return;
    QByteArray reply;
    if (echo) reply += line + '\r';
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || t.left(2).toUpper() != "AT") {
      if (!t.isEmpty()) reply += kError;
      Schedule(reply, replyDelayMs);
      return;
    }
    QByteArray rest = t.mid(2);
    QByteArray info;
    bool dial = false;
    bool failed = false;
    // Basic commands may share a line: "ATE0X4" runs E0, then X4, and gets a single OK. The first
    // error ends the line, but what ran before it stays done. A bare "AT" skips the loop and gets
    // OK.
    while (!rest.isEmpty() && !failed) {
      const QByteArray r = Execute(rest);
      if (r == "\x01") {
        dial = true;
      } else if (r == kError || r.startsWith("\r\n+CME ERROR")) {
        // Replaces the information gathered so far, so a failed line answers with its error alone.
        info = r;
        failed = true;
      } else {
        info += r;
      }
    }
    if (failed)
      reply += info;
    else if (dial)
      reply += "\r\n" + dialResult + "\r\n";
    else
      reply += info + kOk;
    // Tested after the commands have run, so their effect stays while the echo and the answer are
    // both dropped.
    if (!answersLost.isEmpty() && t.toUpper().startsWith(answersLost)) return;
    Schedule(reply, replyDelayMs);
  }

  // Needs m held. lineBuf lasts between reads, so "AT+CP" in one read and "IN?" with its CR in the
  // next still make one line.
  void Received(const QByteArray& in) {
    rawIn += in;
    for (char c : in) {
      if (c == '\r') {
        HandleLine(lineBuf);
        lineBuf.clear();
        continue;
      }
      // Drops the LF of a CR LF ending, which would otherwise begin the next command.
      if (c == '\n' && lineBuf.isEmpty()) continue;
      lineBuf.append(c);
      if (lineBuf == "+++") {  // the escape goes alone, with no CR
        lines.push_back({lineBuf, NowMs()});
        logCv.notify_all();
        lineBuf.clear();
      }
    }
  }

  void Run() {
    while (!stop) {
      pollfd fds[2] = {{wakeFd, POLLIN, 0}, {masterFd, POLLIN, 0}};
      timespec ts{0, 100 * 1000000L};
      {
        // Held just to work out the sleep and released before ppoll, so callers of the public
        // methods are not kept waiting while the thread sleeps.
        std::lock_guard<std::mutex> lock(m);
        std::optional<Clock::time_point> due;
        if (!out.empty()) due = out.front().due;
        // Sleeps until the earlier of the next queued output and the next ring; with neither, the
        // 100 ms above applies.
        if (calling && (!due || nextRing < *due)) due = nextRing;
        if (due) {
          auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(*due - Clock::now()).count();
          if (wait < 0) wait = 0;
          ts = {static_cast<time_t>(wait / 1000000000LL), static_cast<long>(wait % 1000000000LL)};
        }
      }
      ::ppoll(fds, 2, &ts, nullptr);
      if (stop) break;
      if (fds[0].revents & POLLIN) {
        // Reading sets the eventfd's counter back to zero; left unread, it would make each later
        // ppoll return at once.
        uint64_t v;
        [[maybe_unused]] auto r = ::read(wakeFd, &v, sizeof v);
      }
      if (fds[1].revents & POLLIN) {
        char buf[4096];
        const ssize_t got = ::read(masterFd, buf, sizeof buf);
        if (got > 0) {
          std::lock_guard<std::mutex> lock(m);
          Received(QByteArray(buf, static_cast<qsizetype>(got)));
        }
      }
      std::lock_guard<std::mutex> lock(m);
      // Comes after the input, so an ATH just read stops a ring due now, and before the output, so
      // a due ring leaves in this same pass.
      RingAgain();
      const auto now = Clock::now();
      while (!out.empty() && out.front().due <= now) {
        const QByteArray bytes = out.front().bytes;
        const ssize_t w = ::write(masterFd, bytes.constData(), static_cast<size_t>(bytes.size()));
        if (w < 0 && errno == EAGAIN) {
          // The terminal's buffer is full. Putting the due time 1 ms ahead keeps the loop from
          // spinning on an entry that is already overdue.
          out.front().due = now + std::chrono::milliseconds(1);
          break;
        }
        if (w > 0 && w < bytes.size()) {
          // The unsent rest stays at the front with its callerNumber, so the caller line is logged
          // when its last byte has gone out.
          out.front().bytes = bytes.mid(w);
          rawOut += bytes.left(w);
          continue;
        }
        rawOut += bytes;
        if (!out.front().callerNumber.isEmpty()) lastCallerLine = {out.front().callerNumber, NowMs()};
        out.pop_front();
      }
    }
  }
};

GsmSimulator::GsmSimulator() : d_(std::make_unique<Impl>()) {}

GsmSimulator::~GsmSimulator() { Stop(); }

QString GsmSimulator::StartPty(const QString& link) {
  Stop();
  const simpty::Pty pty = simpty::OtvorPty(B19200);
  if (pty.path.isEmpty()) return {};
  d_->masterFd = pty.master;
  d_->slaveFd = pty.slave;
  d_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Stop leaves the flag true, so it must be cleared before the new thread reads it.
  d_->stop = false;
  d_->thread = std::thread([this] { d_->Run(); });
  slavePath_ = pty.path;
  if (!link.isEmpty()) {
    if (!simpty::Prepoj(slavePath_, link)) return {};
    // Remembered only once the link is made, so that Stop does not remove a file at that path
    // which is not ours.
    link_ = link;
  }
  return slavePath_;
}

void GsmSimulator::Stop() {
  // The order matters: set the flag, wake the thread, join it, then close. Closing first could let
  // the thread use a descriptor number already given to another file. Descriptors at -1 make a
  // second call harmless.
  if (d_->thread.joinable()) {
    d_->stop = true;
    d_->Wake();
    d_->thread.join();
  }
  for (int* fd : {&d_->masterFd, &d_->slaveFd, &d_->wakeFd}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  slavePath_.clear();
  if (!link_.isEmpty()) QFile::remove(link_);
  link_.clear();
}

void GsmSimulator::SetSim(Sim state) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->sim = state;
  d_->wrongPins = 0;
}

Sim GsmSimulator::SimState() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->sim;
}

void GsmSimulator::SetCodes(const QByteArray& pin, const QByteArray& puk) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->pin = pin;
  d_->puk = puk;
}

void GsmSimulator::SetSimBusy(bool busy) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->simBusy = busy;
}

void GsmSimulator::SetSilent(bool silent, bool untilReset) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->silent = silent;
  d_->silentUntilReset = silent && untilReset;
}

void GsmSimulator::SetAnswersLost(const QByteArray& prefix) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->answersLost = prefix.toUpper();
}

void GsmSimulator::SetRingsHeld(bool held) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->ringsHeld = held;
}

void GsmSimulator::SetDtr(bool on) {
  std::lock_guard<std::mutex> lock(d_->m);
  // Only changes count. The line starts on, so a first SetDtr(true) does nothing, and a reset
  // needs off and then on.
  if (on == d_->dtr) return;
  d_->dtr = on;
  if (!on) {
    d_->dtrOffs.push_back(d_->NowMs());
    return;
  }
  d_->dtrResets.push_back(d_->NowMs());
  d_->Reset();
  if (d_->silentUntilReset) d_->silent = d_->silentUntilReset = false;
  // A command half received before the reset is dropped, so it cannot join the next one.
  d_->lineBuf.clear();
}

bool GsmSimulator::Echo() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->echo;
}

bool GsmSimulator::ClipOn() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->clip;
}

void GsmSimulator::SetDialResult(const QByteArray& result) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->dialResult = result;
}

void GsmSimulator::SetReplyDelayMs(int ms) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->replyDelayMs = ms;
}

void GsmSimulator::Ring(const QByteArray& number, int type) {
  std::lock_guard<std::mutex> lock(d_->m);
  // Identification as it stands now settles both the text and whether the number will be logged,
  // even if it changes before the bytes go out.
  d_->Schedule(d_->RingBytes(number, type), 0, d_->clip ? number : QByteArray());
  d_->Wake();
}

int GsmSimulator::RingLength(const QByteArray& number, int type) const {
  std::lock_guard<std::mutex> lock(d_->m);
  return static_cast<int>(d_->RingBytes(number, type).size());
}

void GsmSimulator::Call(const QByteArray& number, int everyMs, int hangUpsIgnored, int type) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->calling = true;
  d_->callNumber = number;
  d_->callType = type;
  // At least 1 ms, since with 0 the next ring would be due at once for ever and the thread would
  // not rest.
  d_->callEvery = std::chrono::milliseconds(std::max(everyMs, 1));
  d_->hangUpsIgnored = hangUpsIgnored;
  d_->nextRing = Clock::now();
  d_->Wake();
}

bool GsmSimulator::Calling() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->calling;
}

void GsmSimulator::SendRaw(const QByteArray& bytes, int delayMs) {
  std::lock_guard<std::mutex> lock(d_->m);
  // Passes no caller number, so a +CLIP text sent this way does not show in LastCallerLine.
  d_->Schedule(bytes, delayMs);
  d_->Wake();
}

std::vector<Line> GsmSimulator::Lines() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->lines;
}

QList<QByteArray> GsmSimulator::Texts() const {
  std::lock_guard<std::mutex> lock(d_->m);
  QList<QByteArray> texts;
  for (const Line& l : d_->lines) texts << l.text;
  return texts;
}

QByteArray GsmSimulator::RawReceived() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->rawIn;
}

QByteArray GsmSimulator::RawSent() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->rawOut;
}

std::vector<qint64> GsmSimulator::DtrOffs() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->dtrOffs;
}

std::vector<qint64> GsmSimulator::DtrResets() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->dtrResets;
}

// Clears the record alone: modem state, queued output and a half-received line stay, and times
// still count from construction.
void GsmSimulator::ClearLog() {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->rawIn.clear();
  d_->rawOut.clear();
  d_->lines.clear();
  d_->dtrOffs.clear();
  d_->dtrResets.clear();
  d_->lastCallerLine = {};
}

CallerLine GsmSimulator::LastCallerLine() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->lastCallerLine;
}

bool GsmSimulator::WaitForLines(size_t n, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(d_->m);
  // Counts lines since the last ClearLog, so it returns at once if n are already there and false
  // on timeout. Waiting releases the mutex, which lets the thread log.
  return d_->logCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return d_->lines.size() >= n; });
}

}  // namespace gsmsim
