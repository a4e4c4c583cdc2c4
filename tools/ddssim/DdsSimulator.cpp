/*
 * Runs the module's end of a serial line on one thread: it reads bytes from the pty master, sorts
 * them into commands and answers, and writes what has come due in a time-ordered queue. Setters
 * and senders change state under one mutex and wake the thread where it has to act, so callers
 * never write to the line themselves. An event frame stays in `pending` until it is acknowledged
 * or, outside one-at-a-time mode, refused with no resends left. Refusals and timeouts put frames
 * back into the same queue. Module state and log outlive Stop.
 */
#include "DdsSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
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

namespace ddssim {

using Clock = std::chrono::steady_clock;

namespace {

// A command whose bytes stop coming for this long is given up.
constexpr auto kCommandGap = std::chrono::milliseconds(200);

// UTC has no daylight-saving jumps, so seconds counted from here depend only on the calendar date
// and time.
QDateTime Epoch() { return QDateTime(QDate(1992, 1, 1), QTime(0, 0), Qt::UTC); }

// Keeps the low eight bits; callers shift first to pick a higher byte. 4096 (0x1000) goes out as
// B(v) = 0x00, then B(v >> 8) = 0x10, low byte first.
char B(int v) { return static_cast<char>(v & 0xFF); }

}  // namespace

// The default Event as a type-0 frame is 01 00 00 10 0A 00, sum 27, so the check byte is 229
// (0xE5). The outer modulo turns 256 into 0 when the sum is already a multiple of 256.
QByteArray WithCheck(const QByteArray& bytes) {
  unsigned sum = 0;
  for (char c : bytes) sum += static_cast<unsigned char>(c);
  return bytes + B(static_cast<int>((256 - sum % 256) % 256));
}

// The date and time fields are relabelled as UTC, not converted, so the local zone has no effect.
// 1992-01-02 00:00:01 gives 86401.
quint32 Seconds1992(const QDateTime& when) {
  return static_cast<quint32>(Epoch().secsTo(QDateTime(when.date(), when.time(), Qt::UTC)));
}

QDateTime From1992(quint32 seconds) {
  const QDateTime t = Epoch().addSecs(seconds);
  return QDateTime(t.date(), t.time());
}

// Six data bytes and the check byte; `when` is not carried.
QByteArray Frame0(const Event& e) {
  QByteArray f;
  f.append(B(e.a)).append(B(e.a >> 8)).append(B(e.b)).append(B(e.b >> 8)).append(B(e.code)).append(B(e.status));
  return WithCheck(f);
}

// One leading byte, the six bytes of Frame0, four time bytes and the check. A time of 86401
// (0x00015181) is sent as 81 51 01 00.
QByteArray Frame12(const Event& e, int firstByte) {
  const quint32 t = Seconds1992(e.when);
  QByteArray f;
  f.append(B(firstByte));
  f.append(B(e.a)).append(B(e.a >> 8)).append(B(e.b)).append(B(e.b >> 8)).append(B(e.code)).append(B(e.status));
  f.append(B(static_cast<int>(t))).append(B(static_cast<int>(t >> 8)));
  f.append(B(static_cast<int>(t >> 16))).append(B(static_cast<int>(t >> 24)));
  return WithCheck(f);
}

// The mutex m guards what callers and the line thread share. The descriptors are the exception:
// they are set before the thread starts and closed after it has been joined, so Run reads them
// without the lock.
struct DdsSimulator::Impl {
  mutable std::mutex m;
  mutable std::condition_variable logCv;
  Clock::time_point t0 = Clock::now();

  // The module.
  int type = 0;
  QDateTime clockBase = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0));
  Clock::time_point clockSetAt = Clock::now();
  bool online = false;
  QByteArray filter1, filter2;
  std::vector<Event> recorder;

  // Event frames sent and not yet answered, oldest first, with the sends
  // each has left.
  struct Pending {
    QByteArray frame;
    int resendsLeft;
  };
  std::deque<Pending> pending;
  int resends = 3;
  int resendMs = 50;
  // One at a time: the front of `pending` is on the line while onLine.
  int oneTimeoutMs = 0, oneGuardMs = 0;
  bool onLine = false;
  // guardUntil starts at the clock's epoch, which is already past, so the first event does not
  // wait for a guard.
  Clock::time_point sentAt, guardUntil;

  struct Rule {
    Policy policy;
    int count;
    int code;
  };
  std::deque<Rule> rules;
  QByteArray afterAck;
  int replyDelayMs = 2;

  // The log.
  QByteArray rawIn, rawOut, answers;
  std::vector<Command> commands;
  SentFrame lastEventFrame;
  QByteArray cmdBuf;
  Clock::time_point lastByte = Clock::now();

  // Output waiting for its time on the line.
  struct Out {
    Clock::time_point due;
    QByteArray bytes;
    QByteArray eventFrame;  // the whole event frame these bytes end, if they do
  };
  std::deque<Out> out;

  int masterFd = -1, slaveFd = -1, wakeFd = -1;
  std::thread thread;
  std::atomic<bool> stop{false};

  qint64 NowMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count(); }

  // Ends the ppoll in Run early. Without it a new entry would wait until the sleep chosen before
  // it was added runs out.
  void Wake() {
    if (wakeFd >= 0) {
      const uint64_t one = 1;
      [[maybe_unused]] auto r = ::write(wakeFd, &one, sizeof one);
    }
  }

  // m held.
  void Schedule(const QByteArray& bytes, int delayMs, const QByteArray& eventFrame = {}) {
    if (bytes.isEmpty()) return;
    out.push_back({Clock::now() + std::chrono::milliseconds(delayMs), bytes, eventFrame});
    std::stable_sort(out.begin(), out.end(), [](const Out& x, const Out& y) { return x.due < y.due; });
  }

  QDateTime ModuleNow() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clockSetAt).count();
    return clockBase.addMSecs(ms);
  }

  // An event without a valid time is stamped here, on a copy. A recorder event added without a
  // time therefore gets the moment of the read-out, not of its adding.
  QByteArray FrameOf(const Event& e, int firstByte = 0x01) const {
    if (type == 0) return Frame0(e);
    Event t = e;
    if (!t.when.isValid()) t.when = ModuleNow();
    return Frame12(t, firstByte);
  }

  // The oldest matching rule wins, so an unlimited rule for any code hides those added after it.
  // With a single rule {Nak, 2, 0}, two commands are refused and the third falls through to Ack.
  Policy PolicyFor(int code) {
    for (auto it = rules.begin(); it != rules.end(); ++it) {
      if (it->code != 0 && it->code != code) continue;
      // Copied before the erase below, which destroys the rule.
      const Policy p = it->policy;
      if (it->count > 0 && --it->count == 0) rules.erase(it);
      return p;
    }
    return Policy::Ack;
  }

  // Reached only for commands with a good check that the policy acknowledges; a refused or
  // withheld command leaves the module unchanged.
  void Obey(const QByteArray& c) {
    const int code = static_cast<unsigned char>(c[0]);
    auto u = [&](int i) { return static_cast<quint32>(static_cast<unsigned char>(c[i])); };
    switch (code) {
      case kSetOnline:
        online = true;
        break;
      case kSetOffline:
        online = false;
        break;
      case kSetTime:
        // Bytes 1 to 4, lowest first: 81 51 01 00 is 86401, or 1992-01-02 00:00:01. The bytes are
        // unsigned 32-bit before the shift, so a high bit in the last one does not overflow.
        clockBase = From1992(u(1) | u(2) << 8 | u(3) << 16 | u(4) << 24);
        clockSetAt = Clock::now();
        break;
      case kEraseEeprom:
        recorder.clear();
        break;
      case kFilter1:
        // Bytes 1 to 10 are the slots, between the command code and the check byte.
        filter1 = c.mid(1, 10);
        break;
      case kFilter2:
        filter2 = c.mid(1, 10);
        break;
      default:
        break;
    }
  }

  // Called with m held. The command is logged before it is judged, so bad and withheld ones count
  // too. Waiters woken here get the mutex only after the command has been obeyed and its reply
  // scheduled, though the reply may not be on the line yet.
  void HandleCommand(const QByteArray& c) {
    Command cmd;
    cmd.raw = c;
    cmd.code = static_cast<unsigned char>(c[0]);
    cmd.checkOk = WithCheck(c.left(11)) == c;
    cmd.atMs = NowMs();
    commands.push_back(cmd);
    logCv.notify_all();
    if (!cmd.checkOk) {
      Schedule(QByteArray(1, B(kNak)), replyDelayMs);
      return;
    }
    switch (PolicyFor(cmd.code)) {
      case Policy::Withhold:
        return;
      case Policy::Nak:
        Schedule(QByteArray(1, B(kNak)), replyDelayMs);
        return;
      case Policy::Ack:
        break;
    }
    Obey(c);
    QByteArray reply(1, B(kAck));
    if (cmd.code == kReadEeprom && type == 2 && !recorder.empty()) {
      // The read-out replaces the 0x55. Each frame joins `pending` and needs its own answer, and
      // the recorder keeps its events until an Erase EEPROM.
      reply.clear();
      for (const Event& e : recorder) {
        const QByteArray f = FrameOf(e, kRecorderFrame);
        pending.push_back({f, resends});
        reply += f;
      }
    }
    // Same buffer as the reply, so the extra bytes follow without a pause. They are used up here;
    // refused and withheld commands leave them for a later one.
    reply += afterAck;
    afterAck.clear();
    Schedule(reply, replyDelayMs);
  }

  // m held. One at a time: the front event goes (again) after delayMs.
  // m held. A frame's sending not yet begun is dropped: the module keeps
  // one sending of a frame at a time, and none once the frame is answered.
  void DropScheduled(const QByteArray& frame) {
    std::erase_if(out, [&](const Out& o) { return o.eventFrame == frame && o.bytes == frame; });
  }

  // Needs a non-empty `pending`. sentAt is the planned time of sending, so the timeout does not
  // run during the delay: with a delay of 50 ms and a timeout of 200 ms, the next repeat is due
  // after 250 ms.
  void SendFront(int delayMs) {
    DropScheduled(pending.front().frame);
    Schedule(pending.front().frame, delayMs, pending.front().frame);
    onLine = true;
    sentAt = Clock::now() + std::chrono::milliseconds(delayMs);
  }

  // m held. One at a time: what is due without an answer.
  void OneAtATime() {
    if (const auto due = OneAtATimeDue(); due && Clock::now() >= *due) SendFront(0);
  }

  // m held. When OneAtATime has something to do next.
  std::optional<Clock::time_point> OneAtATimeDue() const {
    if (oneTimeoutMs <= 0 || pending.empty()) return std::nullopt;
    return onLine ? sentAt + std::chrono::milliseconds(oneTimeoutMs) : guardUntil;
  }

  // Called with m held. Answers carry no frame number, so each one is taken to mean the oldest
  // pending frame.
  void Answer(char c) {
    answers.append(c);
    logCv.notify_all();
    if (oneTimeoutMs > 0) {
      const auto now = Clock::now();
      // Such an answer is logged but changes nothing; otherwise a late answer to a repeated copy
      // could acknowledge the next event.
      if (!onLine || pending.empty() || now < guardUntil) return;
      if (static_cast<unsigned char>(c) == kAck) {
        DropScheduled(pending.front().frame);
        pending.pop_front();
        onLine = false;
        guardUntil = now + std::chrono::milliseconds(oneGuardMs);
      } else {
        // resendsLeft is not consulted here, so refusals in this mode never use a frame up.
        SendFront(resendMs);
      }
      return;
    }
    if (pending.empty()) return;
    if (static_cast<unsigned char>(c) == kAck) {
      pending.pop_front();
      return;
    }
    // Refused: the server dropped everything it held, so every frame not yet
    // taken goes again.
    std::deque<Pending> again;
    for (Pending& p : pending)
      if (p.resendsLeft-- > 0) again.push_back(p);
    pending = again;
    QByteArray bytes;
    for (const Pending& p : pending) bytes += p.frame;
    Schedule(bytes, resendMs);
  }

  // Called with m held. A command may arrive over several reads; its start is kept in cmdBuf until
  // 12 bytes are there. Bytes given up after a gap remain in rawIn.
  void Received(const QByteArray& in) {
    rawIn += in;
    const auto now = Clock::now();
    if (!cmdBuf.isEmpty() && now - lastByte > kCommandGap) cmdBuf.clear();
    lastByte = now;
    for (char c : in) {
      const int v = static_cast<unsigned char>(c);
      // 0x55 and 0x00 are answers only between commands. Inside one they are data, such as the
      // zero top byte of a small time value.
      if (cmdBuf.isEmpty() && (v == kAck || v == kNak)) {
        Answer(c);
        continue;
      }
      cmdBuf.append(c);
      if (cmdBuf.size() == 12) {
        HandleCommand(cmdBuf);
        cmdBuf.clear();
      }
    }
  }

  void Run() {
    while (!stop) {
      pollfd fds[2] = {{wakeFd, POLLIN, 0}, {masterFd, POLLIN, 0}};
      // With nothing due the loop wakes every 100 ms; otherwise it sleeps until the earlier of the
      // next queued output and the one-at-a-time deadline.
      timespec ts{0, 100 * 1000000L};
      {
        std::lock_guard<std::mutex> lock(m);
        std::optional<Clock::time_point> due = OneAtATimeDue();
        if (!out.empty() && (!due || out.front().due < *due)) due = out.front().due;
        if (due) {
          auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(*due - Clock::now()).count();
          if (wait < 0) wait = 0;
          ts = {static_cast<time_t>(wait / 1000000000LL), static_cast<long>(wait % 1000000000LL)};
        }
      }
      ::ppoll(fds, 2, &ts, nullptr);
      if (stop) break;
      if (fds[0].revents & POLLIN) {
        // Reading resets the eventfd counter; otherwise ppoll would return at once from then on.
        // Several wakes before this read count as one.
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
      // Comes after the input, so an acknowledgement read in this round prevents a repeat, and
      // before the output, so a frame that is due now leaves in this round.
      OneAtATime();
      const auto now = Clock::now();
      while (!out.empty() && out.front().due <= now) {
        const QByteArray bytes = out.front().bytes;
        const ssize_t w = ::write(masterFd, bytes.constData(), static_cast<size_t>(bytes.size()));
        if (w < 0 && errno == EAGAIN) {
          // The line takes no more for now; trying again in 1 ms keeps the thread from blocking
          // while it holds the lock.
          out.front().due = now + std::chrono::milliseconds(1);
          break;
        }
        if (w > 0 && w < bytes.size()) {
          // The rest stays at the front with its eventFrame, so the frame is recorded as sent only
          // once its last byte is out.
          out.front().bytes = bytes.mid(w);
          rawOut += bytes.left(w);
          continue;
        }
        rawOut += bytes;
        if (!out.front().eventFrame.isEmpty()) lastEventFrame = {out.front().eventFrame, NowMs()};
        out.pop_front();
      }
    }
  }
};

DdsSimulator::DdsSimulator() : d_(std::make_unique<Impl>()) {}

// The thread works on Impl, so it has to be joined before d_ is destroyed.
DdsSimulator::~DdsSimulator() { Stop(); }

QString DdsSimulator::StartPty(const QString& link) {
  Stop();
  const simpty::Pty pty = simpty::OtvorPty();
  if (pty.path.isEmpty()) return {};
  d_->masterFd = pty.master;
  // Held open although nothing here reads it: on Linux a master whose slave nobody has open
  // reports a hangup, and ppoll would then return immediately each time.
  d_->slaveFd = pty.slave;
  d_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Reset before the thread starts, or Run would return at once after an earlier Stop.
  d_->stop = false;
  d_->thread = std::thread([this] { d_->Run(); });
  slavePath_ = pty.path;
  if (!link.isEmpty()) {
    if (!simpty::Prepoj(slavePath_, link)) return {};
    link_ = link;
  }
  return slavePath_;
}

// May be called repeatedly or before any start. The flag is set before the wake so the thread sees
// it on waking, and the join comes before the closes because the thread still uses the
// descriptors.
void DdsSimulator::Stop() {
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

// Affects frames built from now on; those already in `pending` keep their bytes.
void DdsSimulator::SetType(int type) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->type = type;
}

int DdsSimulator::Type() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->type;
}

void DdsSimulator::SetModuleClock(const QDateTime& now) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->clockBase = now;
  d_->clockSetAt = Clock::now();
}

QDateTime DdsSimulator::ModuleClock() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->ModuleNow();
}

bool DdsSimulator::Online() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->online;
}

QByteArray DdsSimulator::Filter1() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->filter1;
}

QByteArray DdsSimulator::Filter2() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->filter2;
}

void DdsSimulator::AddRecorderEvent(const Event& e) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->recorder.push_back(e);
}

int DdsSimulator::RecorderSize() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return static_cast<int>(d_->recorder.size());
}

// In one-at-a-time mode `how` is not used, and Run picks the frame from `pending` in its turn.
void DdsSimulator::SendEvent(const Event& e, const Delivery& how) {
  std::lock_guard<std::mutex> lock(d_->m);
  const QByteArray frame = d_->FrameOf(e);
  d_->pending.push_back({frame, d_->resends});
  if (d_->oneTimeoutMs > 0) {  // goes out when its turn comes
    d_->Wake();
    return;
  }
  QByteArray first = frame;
  // Only this copy is altered; `pending` holds the correct frame, so a repeat after a refusal has
  // a good check. B wraps 0xFF to 0x00.
  if (how.badCheck) first[first.size() - 1] = B(first.back() + 1);
  if (how.splitAt > 0 && how.splitAt < first.size()) {
    d_->Schedule(first.left(how.splitAt), 0);
    // Only the second part names the frame, so LastEventFrame changes when the tail is out. A
    // 7-byte frame split at 3 sends three bytes now and four after gapMs.
    d_->Schedule(first.mid(how.splitAt), how.gapMs, first);
  } else {
    d_->Schedule(first, 0, first);
  }
  d_->Wake();
}

// The count applies to frames queued later, the pause to the next refusal of any frame.
void DdsSimulator::SetResend(int resends, int resendMs) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->resends = resends;
  d_->resendMs = resendMs;
}

void DdsSimulator::SetOneAtATime(int timeoutMs, int guardMs) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->oneTimeoutMs = timeoutMs;
  d_->oneGuardMs = guardMs;
  // A frame that was on the line counts as unsent again, so it goes out anew once the guard has
  // passed.
  d_->onLine = false;
  d_->Wake();
}

void DdsSimulator::StopResending() {
  std::lock_guard<std::mutex> lock(d_->m);
  // A day in milliseconds, 86,400,000, fits an int. Zero would switch the mode off instead. A
  // refusal still sends the frame again.
  if (d_->oneTimeoutMs > 0) d_->oneTimeoutMs = 24 * 60 * 60 * 1000;
  d_->Wake();
}

void DdsSimulator::SendAgainNow() {
  std::lock_guard<std::mutex> lock(d_->m);
  if (d_->oneTimeoutMs > 0 && d_->onLine && !d_->pending.empty()) d_->SendFront(0);
  d_->Wake();
}

int DdsSimulator::Unacknowledged() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return static_cast<int>(d_->pending.size());
}

// The bytes do not enter `pending`, so an answer they provoke is applied to the oldest event
// waiting there, if any.
void DdsSimulator::SendRaw(const QByteArray& bytes, int delayMs) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->Schedule(bytes, delayMs);
  d_->Wake();
}

void DdsSimulator::SetPolicy(Policy policy, int count, int code) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->rules.push_back({policy, count, code});
}

void DdsSimulator::ClearPolicies() {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->rules.clear();
}

void DdsSimulator::AfterNextAck(const QByteArray& bytes) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->afterAck += bytes;
}

void DdsSimulator::SetReplyDelayMs(int ms) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->replyDelayMs = ms;
}

QByteArray DdsSimulator::RawReceived() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->rawIn;
}

QByteArray DdsSimulator::RawSent() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->rawOut;
}

std::vector<Command> DdsSimulator::Commands() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->commands;
}

QByteArray DdsSimulator::Answers() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->answers;
}

// Clears the record only: pending frames, queued output and a half-received command stay. The
// waits below count from zero afterwards.
void DdsSimulator::ClearLog() {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->rawIn.clear();
  d_->rawOut.clear();
  d_->answers.clear();
  d_->commands.clear();
  d_->lastEventFrame = {};
}

SentFrame DdsSimulator::LastEventFrame() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->lastEventFrame;
}

// Returns at once if n commands are already logged, and false on timeout. The mutex is released
// while waiting, so the line thread can go on.
bool DdsSimulator::WaitForCommands(size_t n, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(d_->m);
  return d_->logCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return d_->commands.size() >= n; });
}

// Counts 0x55 and 0x00 alike, including answers that one-at-a-time mode ignored.
bool DdsSimulator::WaitForAnswers(int n, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(d_->m);
  return d_->logCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return d_->answers.size() >= n; });
}

}  // namespace ddssim
