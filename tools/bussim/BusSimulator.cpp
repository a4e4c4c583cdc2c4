/*
 * Plays the devices on a serial bus for a program under test, over a pseudo terminal or a loopback
 * TCP socket. One thread, in Run, waits for input and hands it to FeedLocked, which cuts it into
 * frames; HandleFrame checks and logs a frame, lets Answer change the device and give the reply,
 * and applies faults. Schedule puts the output into a queue ordered by time, which Run writes when
 * due. The public methods work on the same state under one mutex and wake the thread when it has
 * to act. Feed takes the same path without a line and returns the output instead.
 */
#include "BusSimulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "simpty/SimPty.h"

namespace bussim {

using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

namespace {

// Two digits whatever the value: the low byte is kept and a single digit gets a leading zero, so 5
// gives "05" and 0x1AB gives "AB" or "ab".
QByteArray Hex2(int v, bool upper) {
  QByteArray h = QByteArray::number(v & 0xFF, 16);
  if (h.size() < 2) h.prepend('0');
  return upper ? h.toUpper() : h;
}

// The frame checksum: the bytes added up modulo 256. The cast matters where char is signed, as a
// byte of 0x80 or more would otherwise count as negative.
int Sum(const QByteArray& t) {
  unsigned s = 0;
  for (char c : t) s += static_cast<unsigned char>(c);
  return static_cast<int>(s & 0xFF);
}

// False for empty text, so that a command such as "C=" with nothing behind it is not taken as
// valid.
bool AllDigits(const QByteArray& t) {
  if (t.isEmpty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

bool IsHex(const QByteArray& t) {
  if (t.isEmpty()) return false;
  for (char c : t)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Fills with zeros on the left, 12 to width 4 being "0012"; a longer number is not cut.
QByteArray Pad(int v, int width) {
  QByteArray s = QByteArray::number(v);
  if (s.size() < width) s.prepend(QByteArray(width - s.size(), '0'));
  return s;
}

}  // namespace

namespace {
// The device line and the tunnel escape "#", "@", CR and LF alike, with
// other digits for the last three: codes[0] for "@", [1] CR, [2] LF.
QByteArray EscapeWith(const QByteArray& text, const char* codes) {
  QByteArray t = text;
  // "#" has to go first. Done later, it would also escape the "#" that the other replacements put
  // in. With the codes "023", "a#@" becomes "a#1#0".
  t.replace("#", "#1");
  t.replace("@", QByteArray("#") + codes[0]);
  t.replace("\r", QByteArray("#") + codes[1]);
  t.replace("\n", QByteArray("#") + codes[2]);
  return t;
}

QByteArray UnescapeWith(const QByteArray& text, const char* codes) {
  QByteArray t = text;
  t.replace(QByteArray("#") + codes[0], "@");
  t.replace(QByteArray("#") + codes[1], "\r");
  t.replace(QByteArray("#") + codes[2], "\n");
  // "#1" has to go last. The text "#0" is sent as "#10"; turning "#1" back first would leave "#0",
  // which would then be read as "@".
  t.replace("#1", "#");
  return t;
}
}  // namespace

QByteArray Escape(const QByteArray& text) { return EscapeWith(text, "023"); }
QByteArray Unescape(const QByteArray& text) { return UnescapeWith(text, "023"); }
QByteArray TunnelEscape(const QByteArray& text) { return EscapeWith(text, "234"); }
QByteArray TunnelUnescape(const QByteArray& text) { return UnescapeWith(text, "234"); }

// Builds "@", address, "FF", payload, checksum, CR LF; the checksum leaves out the "@". For
// address 1 and "OK", the characters of "01FFOK" add up to 391, which is 0x87 modulo 256, so the
// frame is "@01FFOK87". The flag makes a difference when the payload holds a character that gets
// escaped.
QByteArray ReplyFrame(int address, const QByteArray& payload, bool checksumOverEscaped) {
  const QByteArray head = Hex2(address, true) + "FF";
  const QByteArray escaped = Escape(payload);
  const int sum = Sum(head + (checksumOverEscaped ? escaped : payload));
  return '@' + head + escaped + Hex2(sum, true) + "\r\n";
}

qint64 DeviceSeconds(const QDateTime& when) {
  // The device's calendar agrees with the Gregorian one from 2000 to 2100.
  const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
  // Date and time are taken as they read and labelled UTC on both sides, so the zone of the
  // argument and its clock changes play no part: 2 January 2000, 00:00:10 gives 86410.
  const QDateTime naive(when.date(), when.time(), Qt::UTC);
  return epoch.secsTo(naive);
}

// Text form of a record: the seconds as eight hex digits, the key, the event character. One minute
// after the epoch gives 60 and so "0000003C". An unsigned 32-bit value never needs more than eight
// digits, which keeps the padding length from going negative.
QByteArray EventRecord(const QDateTime& when, const QByteArray& key16, char eventChar) {
  QByteArray t = QByteArray::number(static_cast<quint32>(DeviceSeconds(when)), 16).toUpper();
  t.prepend(QByteArray(8 - t.size(), '0'));
  return t + key16 + eventChar;
}

// Binary form of a record: 4 bytes of seconds, highest first, 8 key bytes and the event character,
// 13 bytes in all. A short key is filled with zero bytes and a long one cut, as the block read in
// Answer counts on 13.
QByteArray RecorderRecord(const QDateTime& when, const QByteArray& keyBytes8, char eventChar) {
  const auto s = static_cast<quint32>(DeviceSeconds(when));
  QByteArray r;
  r.append(static_cast<char>(s >> 24)).append(static_cast<char>(s >> 16));
  r.append(static_cast<char>(s >> 8)).append(static_cast<char>(s));
  r.append(keyBytes8.left(8).leftJustified(8, '\0'));
  r.append(eventChar);
  return r;
}

// The mutex m guards what the thread shares with callers: devices, faults, logs, settings and the
// output queue. The line's descriptors are set before the thread starts and closed by Stop after
// it has ended; in between, the thread itself opens and closes clientFd.
struct BusSimulator::Impl {
  mutable std::mutex m;
  mutable std::condition_variable logCv;
  std::map<int, Device> devices;
  std::deque<Fault> faults;
  std::vector<ReceivedFrame> log;
  QByteArray rawIn, rawOut;
  QByteArray pending;  // bytes of a frame being received
  // Kept together with pending between calls, so a frame may arrive in any number of pieces.
  bool inFrame = false;
  bool paced = false;
  nanoseconds byteTime{1041667};  // 10 bits at 9600 bit/s
  int replyDelayMs = 1;
  bool checksumOverEscaped = false;
  int randomPercent = 0;
  int randomDone = 0;
  // A fixed seed, so the random choices repeat from run to run until SetRandomFaults gives
  // another.
  std::mt19937 rng{1};
  Clock::time_point t0 = Clock::now();

  // Output waiting for its time on the line.
  struct Pending {
    Clock::time_point due;
    QByteArray bytes;
  };
  std::deque<Pending> out;
  // When the last paced byte has left the line; the next paced output may not start earlier.
  Clock::time_point lineFreeAt = Clock::now();

  // The line.
  int masterFd = -1, slaveFd = -1, listenFd = -1, clientFd = -1, wakeFd = -1;
  bool tcp = false;
  QByteArray lineBuf;
  std::deque<QByteArray> gatewayLines;
  bool dropClient = false;
  std::thread thread;
  // Atomic because Run reads it without holding m.
  std::atomic<bool> stop{false};

  qint64 NowMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count(); }

  // Ends the thread's wait by writing to the eventfd it polls, so that new work is seen at once.
  // Without a started line it does nothing.
  void Wake() {
    if (wakeFd >= 0) {
      const uint64_t one = 1;
      [[maybe_unused]] auto r = ::write(wakeFd, &one, sizeof one);
    }
  }

  // Puts outputs on the line's schedule (m held).
  void Schedule(const std::vector<Output>& outs) {
    // Taken once, so the delays of the outputs in one call count from the same moment.
    const auto now = Clock::now();
    for (const Output& o : outs) {
      if (o.bytes.isEmpty()) continue;
      auto due = now + std::chrono::milliseconds(o.delayMs);
      if (!paced) {
        out.push_back({due, o.bytes});
        continue;
      }
      // One byte after the other at the line rate, never two at once.
      if (due < lineFreeAt) due = lineFreeAt;
      // A tunnel line goes out whole, so it is due when its last byte would have arrived; on the
      // terminal each byte has its own time. At 9600 bit/s a frame of 11 bytes takes about 11.5 ms
      // either way.
      if (tcp) {
        due += byteTime * o.bytes.size();
        out.push_back({due, o.bytes});
      } else {
        for (qsizetype i = 0; i < o.bytes.size(); ++i) out.push_back({due + byteTime * (i + 1), o.bytes.mid(i, 1)});
        due += byteTime * o.bytes.size();
      }
      lineFreeAt = due;
    }
    // Run looks at the front only, so the queue must be in order of time. The sort is stable
    // because outputs due at the same moment, such as noise and the frame behind it, must not
    // change places.
    std::stable_sort(out.begin(), out.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
  }

  // Returns the first fault that fits. Address -1 and an empty command fit anything. A positive
  // count drops by one with each use and the fault goes at zero; one that starts at 0 stays until
  // ClearFaults. The copy is taken first because erase would leave the iterator unusable.
  std::optional<Fault> TakeFault(int address, const QByteArray& command) {
    for (auto it = faults.begin(); it != faults.end(); ++it) {
      if (it->address != -1 && it->address != address) continue;
      if (!it->command.isEmpty() && it->command != command) continue;
      Fault f = *it;
      if (it->count > 0 && --it->count == 0) faults.erase(it);
      return f;
    }
    return std::nullopt;
  }

  // One of the random faults (m held).
  Fault RandomFault() {
    // Both ends are included, so in(0, 5) picks one of the six cases with equal chance.
    const auto in = [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Fault f;
    switch (in(0, 5)) {
      case 0:
        f.kind = FaultKind::NoAnswer;
        break;
      case 1:
        f.kind = FaultKind::Late;
        f.delayMs = in(50, 400);
        break;
      case 2:
        f.kind = FaultKind::BadChecksum;
        break;
      case 3:
        f.kind = FaultKind::Split;
        f.splitAt = in(1, 8);  // inside the shortest reply frame (9 bytes)
        f.delayMs = in(0, 80);
        break;
      case 4:
        f.kind = FaultKind::Noise;
        f.bytes.resize(in(1, 16));
        for (char& c : f.bytes) c = static_cast<char>(in(0, 255));
        break;
      default:
        f.kind = FaultKind::Garble;
        // May lie beyond the frame; HandleFrame reduces it modulo the frame's length.
        f.splitAt = in(0, 1000);
        f.bytes = QByteArray(1, static_cast<char>(in(1, 255)));  // added to the byte: never the same byte again
        break;
    }
    ++randomDone;
    return f;
  }

  std::optional<QByteArray> Answer(Device& d, const QByteArray& p);
  std::vector<Output> FeedLocked(const QByteArray& bytes);
  void HandleFrame(const QByteArray& raw, std::vector<Output>& outs);
  void Run();
};

// Carries out one unescaped command and returns the reply's payload; nullopt means the device
// stays silent. Types 1 to 3 are polled record by record, type 4 in blocks. The returns of the
// form "field = p, ok" store the whole command in the device and then answer "OK".
std::optional<QByteArray> BusSimulator::Impl::Answer(Device& d, const QByteArray& p) {
  const bool polled = d.type >= 1 && d.type <= 3;
  const bool battery = d.type == 4;
  const QByteArray ok = "OK";
  if (p == "P?") {
    if (battery) return "P=" + QByteArray::number(d.writeSlot);
    // Read pointer, then write slot, four digits each: "P0005=0012" means that slots 5 to 11 are
    // still to be read.
    return 'P' + Pad(d.readPointer, 4) + '=' + Pad(d.writeSlot, 4);
  }
  if (polled && p.size() == 6 && p[0] == 'P' && p[5] == '?' && AllDigits(p.mid(1, 4))) {
    const int slot = p.mid(1, 4).toInt();
    if (slot >= kSloty) return 'P' + p.mid(1, 4);
    // Asking for slot n sets the read pointer to n even when no record is there. The reply then
    // lacks the "=", as "P0012" for a question at the write slot.
    d.readPointer = slot;  // everything before it has been read
    if (slot == d.writeSlot || !d.records[slot]) return 'P' + p.mid(1, 4);
    return 'P' + p.mid(1, 4) + '=' + *d.records[slot];
  }
  if (polled && p.size() == 7 && p[0] == 'T' && AllDigits(p.mid(1))) return d.timeSet = p, ok;
  if (polled && p.size() == 8 && p[0] == 'D' && AllDigits(p.mid(1))) return d.dateSet = p, ok;
  if (battery && p.size() == 14 && p.startsWith("D=") && AllDigits(p.mid(2))) return d.dateTimeSet = p, ok;
  if (p.startsWith("C=") && AllDigits(p.mid(2))) return d.closingTime = p, ok;
  if (p == "A=1" || p == "A=0") {
    if (!d.takesZones) return QByteArray("?");
    return d.repeatAlarm = p, ok;
  }
  if (p == "M?")
    return "M=" + QByteArray::number(static_cast<int>(d.keys.size())) + ',' + QByteArray::number(d.capacity);
  if (p == "V") {
    d.keys.clear();
    return ok;
  }
  // "Z", a zone digit from 0 to 7, "=" and 12 more characters. The digit test also keeps the index
  // into zones within those eight.
  if (p.size() == 15 && p[0] == 'Z' && p[1] >= '0' && p[1] <= '7' && p[2] == '=') {
    if (!d.takesZones) return QByteArray("?");
    d.zones[p[1] - '0'] = p;
    return ok;
  }
  if (p.size() >= 5 && p[0] == 'K') {
    const qsizetype eq = p.indexOf('=');
    // eq > 1 asks for at least one digit between "K" and "=". The identifier needs 16 characters
    // or more, and a slot at or above the capacity is answered "ERR" without being stored.
    if (eq > 1 && AllDigits(p.mid(1, eq - 1)) && p.size() - eq - 1 >= 16) {
      const int slot = p.mid(1, eq - 1).toInt();
      if (slot >= d.capacity) return QByteArray("ERR");
      d.keys[slot] = p.mid(eq + 1);
      return ok;
    }
    // The length test above also applies to the question, so it takes three digits or more:
    // "K012?" is answered "K012=" and the identifier, or sixteen "F" when the slot is empty.
    if (p.endsWith('?') && AllDigits(p.mid(1, p.size() - 2))) {
      const int slot = p.mid(1, p.size() - 2).toInt();
      const auto it = d.keys.find(slot);
      return p.left(p.size() - 1) + '=' + (it != d.keys.end() ? it->second : QByteArray(16, 'F'));
    }
  }
  if (d.type == 3 && p.size() >= 3 && p[0] == 'J' && p[1] >= '0' && p[1] <= '9' && p[2] == '=') {
    d.texts[p[1] - '0'] = p.mid(3);
    return ok;
  }
  if (d.type == 3 && p.size() == 4 && p[0] == 'A' && p[1] >= '0' && p[1] <= '9' && p[2] == '=' &&
      (p[3] == '0' || p[3] == '1')) {
    d.textSwitch[p[1] - '0'] = p;
    return ok;
  }
  if (d.type == 3 && p.size() == 4 && p.startsWith("L=") && IsHex(p.mid(2))) return d.buttonTime = p, ok;
  if (p == "O") {
    ++d.doorOpenings;
    return ok;
  }
  if ((d.type == 1 || d.type == 3) && p.size() == 5 && p.startsWith("O=") && AllDigits(p.mid(2)))
    return d.openFor = p, ok;
  if (battery && p == "?") return d.version;
  if (battery && p.size() == 3 && p[0] == 'B' && IsHex(p.mid(1))) {
    // The block number is hexadecimal: "B0A" is block 10 and covers slots 200 to 219. A block past
    // the end of the ring gets no answer.
    const int block = p.mid(1).toInt(nullptr, 16);
    if (block >= kSloty / 20) return std::nullopt;
    QByteArray data;
    // Each slot gives exactly 13 bytes, 260 for the block, so a record's place follows from its
    // number. Short records and empty slots are filled with 0xFF, longer records cut.
    for (int r = block * 20; r < block * 20 + 20; ++r)
      data += d.records[r] ? d.records[r]->leftJustified(13, '\xFF', true) : QByteArray(13, '\xFF');
    return p + '=' + data;
  }
  if (battery && p == "!") {
    // The "OK" for this command still goes out; later frames are ignored until an unframed "A"
    // wakes the device.
    d.asleep = true;
    return ok;
  }
  return std::nullopt;
}

// Takes one complete frame from "@" to CR LF, perhaps with a "U" in front, and adds what is to be
// sent to outs. Requests carry "FF" and then the address, the reverse of a reply. The caller holds
// m.
void BusSimulator::Impl::HandleFrame(const QByteArray& raw, std::vector<Output>& outs) {
  ReceivedFrame f;
  f.raw = raw;
  f.framed = true;
  f.atMs = NowMs();
  const qsizetype at = raw.indexOf('@');
  const QByteArray text = raw.mid(at + 1, raw.size() - at - 3);  // between "@" and CR LF
  // Six characters are the least: "FF", two for the address, two for the checksum. Text that fails
  // here keeps checksumOk as the struct sets it and is logged without address or payload.
  if (text.size() >= 6 && text.left(2).toLower() == "ff" && IsHex(text.mid(2, 2))) {
    f.address = text.mid(2, 2).toInt(nullptr, 16);
    const QByteArray covered = text.left(text.size() - 2);
    // The sum covers the text as received, before unescaping, and either letter case is accepted.
    // For "FF01P?" it is 380, or 0x7C modulo 256, so the frame reads "@FF01P?7C".
    f.checksumOk = Hex2(Sum(covered), false) == text.right(2).toLower();
    f.payload = Unescape(covered.mid(4));
  }
  // Logged before the checks below, so a damaged frame, or one for an absent or sleeping device,
  // still shows in Frames and counts for WaitForFrames.
  log.push_back(f);
  logCv.notify_all();
  if (!f.checksumOk) return;
  const auto dev = devices.find(f.address);
  if (dev == devices.end() || dev->second.asleep) return;
  // A command lost on its way is not heard: the device's state stays as it was.
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    if (it->kind != FaultKind::RequestLost || (it->address != -1 && it->address != f.address) ||
        (!it->command.isEmpty() && it->command != f.payload))
      continue;
    if (it->count > 0 && --it->count == 0) faults.erase(it);
    return;
  }
  // The device acts before a fault is chosen. With NoAnswer the command has therefore taken effect
  // and just its reply is missing, unlike RequestLost above. A command without a reply uses up no
  // fault.
  std::optional<QByteArray> reply = Answer(dev->second, f.payload);
  if (!reply) return;

  qint64 delay = replyDelayMs;
  // The command's own time on the wire.
  if (paced) delay += std::chrono::duration_cast<std::chrono::milliseconds>(byteTime * raw.size()).count();
  int from = f.address;
  // A fault added by hand comes before a random one. The draw is from 0 to 99, so 0 percent never
  // hits and 100 percent hits each time.
  std::optional<Fault> fault = TakeFault(f.address, f.payload);
  if (!fault && randomPercent > 0 && std::uniform_int_distribution<int>(0, 99)(rng) < randomPercent)
    fault = RandomFault();
  QByteArray noise;
  int garbleAt = -1;
  char garbleBy = 0;
  bool badSum = false;
  int splitAt = -1, splitDelay = 0;
  if (fault) {
    switch (fault->kind) {
      case FaultKind::NoAnswer:
        return;
      case FaultKind::Late:
        delay += fault->delayMs;
        break;
      case FaultKind::BadChecksum:
        badSum = true;
        break;
      case FaultKind::Split:
        splitAt = fault->splitAt;
        splitDelay = fault->delayMs;
        break;
      case FaultKind::Noise:
        noise = fault->bytes;
        break;
      case FaultKind::OtherAddress:
        from = fault->otherAddress;
        break;
      case FaultKind::EmptyPayload:
        // The reply is still a full frame with a correct checksum, just with nothing between head
        // and sum.
        reply = QByteArray();
        break;
      case FaultKind::Replace:
        reply = fault->bytes;
        break;
      case FaultKind::RequestLost:
        break;  // taken before the device heard the command
      case FaultKind::Garble:
        garbleAt = fault->splitAt;
        garbleBy = fault->bytes.isEmpty() ? char(1) : fault->bytes[0];
        break;
    }
  }
  QByteArray frame = ReplyFrame(from, *reply, checksumOverEscaped);
  if (badSum) {
    // The last four bytes are two checksum digits, CR and LF, so this is the first digit. Swapping
    // to "1" when it is "0", and to "0" otherwise, is sure to change it.
    const qsizetype cs = frame.size() - 4;
    frame[cs] = frame[cs] == '0' ? '1' : '0';
  }
  if (garbleAt >= 0 && !frame.isEmpty()) {
    // Any byte of the frame can be hit, "@" and the line end included: position 1000 in a frame of
    // 11 bytes is byte 10, the LF. The addition wraps at 256.
    const qsizetype at = garbleAt % frame.size();
    frame[at] = static_cast<char>(static_cast<unsigned char>(frame[at]) + static_cast<unsigned char>(garbleBy));
  }
  if (!noise.isEmpty()) outs.push_back({delay, noise});
  // A split point outside the frame leaves it whole. Otherwise the second part follows splitDelay
  // after the first.
  if (splitAt > 0 && splitAt < frame.size()) {
    outs.push_back({delay, frame.left(splitAt)});
    outs.push_back({delay + splitDelay, frame.mid(splitAt)});
  } else {
    outs.push_back({delay, frame});
  }
}

// Goes through the input byte by byte and returns the replies without scheduling them. The caller
// must hold m, since the frame state, the log and the devices are changed here.
std::vector<BusSimulator::Output> BusSimulator::Impl::FeedLocked(const QByteArray& bytes) {
  std::vector<Output> outs;
  rawIn += bytes;
  for (char c : bytes) {
    if (!inFrame) {
      if (c == '@') {
        inFrame = true;
        // Keep the lead-in "U" with the frame it belongs to.
        pending = pending.endsWith('U') ? QByteArray("U@") : QByteArray("@");
        continue;
      }
      // Counts outside a frame only; within one, "A" is ordinary text. The entry is logged with
      // framed left as the struct sets it, and all type 4 devices together give a single "OK".
      if (c == 'A') {
        // Unframed "A" wakes the battery modules, which answer "OK" unframed.
        ReceivedFrame f;
        f.raw = "A";
        f.atMs = NowMs();
        log.push_back(f);
        logCv.notify_all();
        bool woke = false;
        for (auto& [addr, dev] : devices)
          if (dev.type == 4) {
            dev.asleep = false;
            woke = true;
          }
        if (woke) outs.push_back({replyDelayMs + 5, "OK\r\n"});
        pending.clear();
        continue;
      }
      // One byte is remembered, enough to tell whether a "U" stood right before the "@"; earlier
      // stray bytes are dropped.
      pending = QByteArray(1, c);  // a possible lead-in
      continue;
    }
    pending += c;
    // CR LF can serve as the end because both characters are escaped inside a payload.
    if (pending.endsWith("\r\n")) {
      inFrame = false;
      HandleFrame(pending, outs);
      pending.clear();
    } else if (pending.size() > 8192) {
      inFrame = false;  // no frame is that long: resynchronise
      pending.clear();
    }
  }
  return outs;
}

// The thread's loop: wait for input, a wake-up or the next due output, take in what arrived, then
// write what is due. The mutex is not held during the wait, so callers can add work meanwhile.
void BusSimulator::Impl::Run() {
  while (!stop) {
    // The longest wait while nothing is queued; with output waiting, its due time decides instead.
    int timeoutMs = 100;
    {
      std::lock_guard<std::mutex> lock(m);
      if (!out.empty()) {
        const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(out.front().due - Clock::now());
        timeoutMs = wait.count() <= 0 ? 0 : static_cast<int>(wait.count() / 1000);
      }
    }
    pollfd fds[3];
    int n = 0;
    fds[n++] = {wakeFd, POLLIN, 0};
    int dataFd = tcp ? clientFd : masterFd;
    if (dataFd >= 0) fds[n++] = {dataFd, POLLIN, 0};
    // The listening socket is polled only while no client is connected, so one client is served at
    // a time and others wait in the backlog.
    if (tcp && listenFd >= 0 && clientFd < 0) fds[n++] = {listenFd, POLLIN, 0};
    timespec ts{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    // Sub-millisecond precision for paced bytes.
    {
      std::lock_guard<std::mutex> lock(m);
      if (!out.empty()) {
        auto wait = std::chrono::duration_cast<nanoseconds>(out.front().due - Clock::now()).count();
        // Output already overdue gives a wait of zero, so ppoll returns at once.
        if (wait < 0) wait = 0;
        ts = {static_cast<time_t>(wait / 1000000000LL), static_cast<long>(wait % 1000000000LL)};
      }
    }
    ::ppoll(fds, n, &ts, nullptr);
    if (stop) break;
    for (int i = 0; i < n; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (fds[i].fd == wakeFd) {
        // Reading sets the eventfd's counter back to zero; left unread, it would end each
        // following wait at once.
        uint64_t v;
        [[maybe_unused]] auto r = ::read(wakeFd, &v, sizeof v);
      } else if (fds[i].fd == listenFd) {
        clientFd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // Half a line from the previous client must not be joined to the first line of this one.
        lineBuf.clear();
      } else if (fds[i].fd == dataFd) {
        char buf[4096];
        const ssize_t got = ::read(dataFd, buf, sizeof buf);
        if (got <= 0) {
          // 0 means that the peer has closed. EAGAIN and EINTR are no failure; any other error
          // ends the connection, and the next round listens for a new client.
          if (tcp && (got == 0 || (errno != EAGAIN && errno != EINTR))) {
            ::close(clientFd);
            clientFd = -1;
          }
          continue;
        }
        QByteArray in(buf, static_cast<qsizetype>(got));
        std::lock_guard<std::mutex> lock(m);
        if (tcp) {
          lineBuf += in;
          // One read may hold several lines or part of one; the incomplete rest stays in lineBuf
          // for the next read.
          for (qsizetype e = lineBuf.indexOf("\r\n"); e >= 0; e = lineBuf.indexOf("\r\n")) {
            const QByteArray line = lineBuf.left(e);
            lineBuf.remove(0, e + 2);
            const qsizetype at = line.indexOf('@');
            if (at < 0) continue;
            // "@SEND=#2FF01P?7C#3#4" gives back "SEND=", "@FF01P?7C" and CR LF. The bytes after
            // "SEND=" then go the same way as bytes from the terminal, with the device's own
            // escapes still in them.
            const QByteArray body = TunnelUnescape(line.mid(at + 1));
            if (body.left(5).toUpper() != "SEND=") continue;
            Schedule(FeedLocked(body.mid(5)));
          }
        } else {
          Schedule(FeedLocked(in));
        }
      }
    }
    // Write what is due; gateway lines and a requested drop first.
    std::lock_guard<std::mutex> lock(m);
    if (tcp && dropClient) {
      dropClient = false;
      if (clientFd >= 0) {
        ::close(clientFd);
        clientFd = -1;
      }
    }
    if (tcp && clientFd >= 0) {
      // Lines queued while no client is connected wait here for the next one.
      while (!gatewayLines.empty()) {
        const QByteArray& l = gatewayLines.front();
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and by default end the process.
        [[maybe_unused]] auto r = ::send(clientFd, l.constData(), static_cast<size_t>(l.size()), MSG_NOSIGNAL);
        gatewayLines.pop_front();
      }
    }
    const auto now = Clock::now();
    while (!out.empty() && out.front().due <= now) {
      const QByteArray bytes = out.front().bytes;
      if (tcp) {
        // Output that falls due without a client is not kept for a later one.
        if (clientFd >= 0) {
          const QByteArray line = "@" + TunnelEscape("RECV=" + bytes) + "\r\n";
          [[maybe_unused]] auto r = ::send(clientFd, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL);
        }
      } else if (masterFd >= 0) {
        const ssize_t w = ::write(masterFd, bytes.constData(), static_cast<size_t>(bytes.size()));
        // The terminal's buffer is full: the same bytes are tried again in 1 ms, and the break
        // keeps later ones from overtaking them.
        if (w < 0 && errno == EAGAIN) {
          out.front().due = now + std::chrono::milliseconds(1);
          break;
        }
      }
      rawOut += bytes;
      out.pop_front();
    }
  }
}

BusSimulator::BusSimulator() : d_(std::make_unique<Impl>()) {}

// The thread has to be joined first: destroying a std::thread that is still joinable ends the
// program.
BusSimulator::~BusSimulator() { Stop(); }

// Returns the path for the program to open, or empty text on failure. The descriptors, tcp and
// stop are set before the thread starts, because Run reads them without the mutex.
QString BusSimulator::StartPty(const QString& link) {
  Stop();
  const simpty::Pty pty = simpty::OtvorPty();
  if (pty.path.isEmpty()) return {};
  d_->masterFd = pty.master;
  // Held open as well: on Linux a master whose slave side is closed everywhere reports a hang-up
  // and read errors, which would otherwise happen whenever the program closes its port.
  d_->slaveFd = pty.slave;
  d_->tcp = false;
  d_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  d_->stop = false;
  d_->thread = std::thread([this] { d_->Run(); });
  slavePath_ = pty.path;
  if (!link.isEmpty()) {
    if (!simpty::Prepoj(slavePath_, link)) return {};
    // Remembered after Prepoj has succeeded, so Stop removes just a link that was made here.
    link_ = link;
  }
  return slavePath_;
}

// Returns the port in use, or 0 on failure. With port 0 the system picks a free one, which
// getsockname then reads back into a. The address is loopback, so other machines cannot connect.
int BusSimulator::StartTcp(int port) {
  Stop();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return 0;
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  d_->listenFd = fd;
  d_->tcp = true;
  d_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  d_->stop = false;
  d_->thread = std::thread([this] { d_->Run(); });
  tcpPort_ = ntohs(a.sin_port);
  return tcpPort_;
}

// The order matters: set the flag, wake the thread, join it, and close the descriptors it used
// only then. Setting them to -1 allows a second call. Devices, faults and logs stay for the next
// start.
void BusSimulator::Stop() {
  if (d_->thread.joinable()) {
    d_->stop = true;
    d_->Wake();
    d_->thread.join();
  }
  for (int* fd : {&d_->masterFd, &d_->slaveFd, &d_->listenFd, &d_->clientFd, &d_->wakeFd}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  slavePath_.clear();
  tcpPort_ = 0;
  if (!link_.isEmpty()) QFile::remove(link_);
  link_.clear();
}

void BusSimulator::DropTcpClient() {
  std::lock_guard<std::mutex> lock(d_->m);
  // Only asks for the drop; the thread closes the socket itself, since it may be polling or
  // reading it now.
  d_->dropClient = true;
  d_->Wake();
}

void BusSimulator::SendGatewayLine(const QByteArray& line) {
  std::lock_guard<std::mutex> lock(d_->m);
  // Sent to the client as given, so the caller supplies the "@", the escapes and the line end.
  d_->gatewayLines.push_back(line);
  d_->Wake();
}

void BusSimulator::SetPaced(bool paced) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->paced = paced;
}

void BusSimulator::SetLineRate(int bitsPerSecond) {
  std::lock_guard<std::mutex> lock(d_->m);
  // Ten bits per byte: at 9600 bit/s this is 1041666 ns. Zero or a negative rate counts as 1,
  // which avoids a division by zero.
  d_->byteTime = nanoseconds(10'000'000'000LL / std::max(1, bitsPerSecond));
}

void BusSimulator::SetReplyDelayMs(int ms) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->replyDelayMs = ms;
}

void BusSimulator::SetChecksumOverEscaped(bool on) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->checksumOverEscaped = on;
}

// Replaces a device already at this address, with its keys and records. Type 4 starts asleep and
// hears no frame before an unframed "A" or SetAsleep.
void BusSimulator::AddDevice(int address, int type) {
  std::lock_guard<std::mutex> lock(d_->m);
  Device dev;
  dev.address = address;
  dev.type = type;
  dev.asleep = type == 4;
  d_->devices[address] = dev;
}

bool BusSimulator::HasDevice(int address) const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->devices.count(address) != 0;
}

Device BusSimulator::DeviceState(int address) const {
  std::lock_guard<std::mutex> lock(d_->m);
  const auto it = d_->devices.find(address);
  // A copy taken under the mutex, which later traffic does not change; an unknown address gives a
  // default Device.
  return it != d_->devices.end() ? it->second : Device{};
}

void BusSimulator::SetCapacity(int address, int capacity) {
  std::lock_guard<std::mutex> lock(d_->m);
  // The index operator creates a default device when the address is unknown, here and in the
  // setters below, so AddDevice belongs before them; called afterwards it would overwrite what
  // they set.
  d_->devices[address].capacity = capacity;
}

void BusSimulator::SetTakesZones(int address, bool takesZones) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->devices[address].takesZones = takesZones;
}

void BusSimulator::SetAsleep(int address, bool asleep) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->devices[address].asleep = asleep;
}

void BusSimulator::SetVersion(int address, const QByteArray& version) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->devices[address].version = version;
}

void BusSimulator::SetPointers(int address, int writeSlot, int readPointer) {
  std::lock_guard<std::mutex> lock(d_->m);
  Device& d = d_->devices[address];
  // In C++ the remainder of a negative number is negative, so kSloty is added and the remainder
  // taken again: -1 becomes the last slot, and kSloty becomes 0.
  d.writeSlot = ((writeSlot % kSloty) + kSloty) % kSloty;
  d.readPointer = ((readPointer % kSloty) + kSloty) % kSloty;
}

void BusSimulator::AddRecord(int address, const QByteArray& record) {
  std::lock_guard<std::mutex> lock(d_->m);
  Device& d = d_->devices[address];
  // The write slot is the next one to fill, and after the last slot it returns to 0. An older
  // record there is overwritten, and the read pointer is not moved.
  d.records[d.writeSlot] = record;
  d.writeSlot = (d.writeSlot + 1) % kSloty;
}

void BusSimulator::AddEvent(int address, const QDateTime& when, const QByteArray& key16, char eventChar) {
  bool battery;
  {
    // The lock ends with this block because AddRecord takes the same mutex, which a thread must
    // not lock twice.
    std::lock_guard<std::mutex> lock(d_->m);
    battery = d_->devices[address].type == 4;
  }
  if (battery)
    AddRecord(address, RecorderRecord(when, QByteArray::fromHex(key16), eventChar));
  else
    AddRecord(address, EventRecord(when, key16, eventChar));
}

QByteArray BusSimulator::AddRandomKeyEvent(int address, const QDateTime& when, char eventChar) {
  const QByteArray key = RandomKeyIdentifier();
  AddEvent(address, when, key, eventChar);
  return key;
}

void BusSimulator::SetKey(int address, int slot, const QByteArray& identifier) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->devices[address].keys[slot] = identifier;
}

void BusSimulator::AddFault(const Fault& fault) {
  std::lock_guard<std::mutex> lock(d_->m);
  // Order of adding counts: of several faults that fit a command, TakeFault uses the earliest.
  d_->faults.push_back(fault);
}

void BusSimulator::ClearFaults() {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->faults.clear();
}

void BusSimulator::SetRandomFaults(int percent, quint32 seed) {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->randomPercent = std::clamp(percent, 0, 100);
  // The same seed with the same sequence of commands gives the same faults again. The count in
  // RandomFaultsDone is not reset.
  d_->rng.seed(seed);
}

int BusSimulator::RandomFaultsDone() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->randomDone;
}

// True while output is still queued or a Late fault is waiting to be used. A random late reply
// counts from the moment it is queued.
bool BusSimulator::LateReplyPossible() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return !d_->out.empty() ||
         std::any_of(d_->faults.begin(), d_->faults.end(), [](const Fault& f) { return f.kind == FaultKind::Late; });
}

QByteArray ReaderLine(const QByteArray& prefix, const QByteArray& identifier) { return prefix + identifier + "\r\n"; }

// Seven random bytes and their checksum make 8 bytes, written as 16 upper-case hex digits, the
// length used for keys elsewhere here.
QByteArray RandomKeyIdentifier() {
  QByteArray bytes(7, '\0');
  for (char& b : bytes) b = static_cast<char>(QRandomGenerator::global()->bounded(256));
  // 1-Wire CRC-8, bit by bit (x^8 + x^5 + x^4 + 1, least significant bit first).
  unsigned crc = 0;
  for (char ch : bytes) {
    unsigned b = static_cast<unsigned char>(ch);
    for (int i = 0; i < 8; ++i, b >>= 1) {
      // The lowest bits of checksum and data decide whether the polynomial is mixed in after the
      // shift; 0x8C is that polynomial with its bits in reverse order. A single byte 0x01 gives
      // 0x5E.
      const bool mix = (crc ^ b) & 1;
      crc >>= 1;
      if (mix) crc ^= 0x8C;
    }
  }
  bytes += static_cast<char>(crc);
  return bytes.toHex().toUpper();
}

void BusSimulator::SendRaw(const QByteArray& bytes) {
  std::lock_guard<std::mutex> lock(d_->m);
  // Goes straight to the queue with no frame, checksum or fault, but on a paced line it still
  // waits its turn.
  d_->Schedule({{0, bytes}});
  d_->Wake();
}

std::vector<ReceivedFrame> BusSimulator::Frames() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->log;
}

std::vector<QByteArray> BusSimulator::Payloads(int address) const {
  std::lock_guard<std::mutex> lock(d_->m);
  std::vector<QByteArray> r;
  for (const ReceivedFrame& f : d_->log)
    if (f.framed && f.checksumOk && (address < 0 || f.address == address)) r.push_back(f.payload);
  return r;
}

QByteArray BusSimulator::RawReceived() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->rawIn;
}

QByteArray BusSimulator::RawSent() const {
  std::lock_guard<std::mutex> lock(d_->m);
  return d_->rawOut;
}

void BusSimulator::ClearLog() {
  std::lock_guard<std::mutex> lock(d_->m);
  d_->log.clear();
  d_->rawIn.clear();
  d_->rawOut.clear();
}

bool BusSimulator::WaitForFrames(size_t n, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(d_->m);
  // Counts log entries since the last ClearLog, damaged ones and unframed "A" included. Entries
  // already there count too, so a frame that came before the call is not missed; false means the
  // time ran out.
  return d_->logCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return d_->log.size() >= n; });
}

std::vector<BusSimulator::Output> BusSimulator::Feed(const QByteArray& bytes) {
  std::lock_guard<std::mutex> lock(d_->m);
  // Returns the outputs with their delays and queues nothing, so replies can be checked without a
  // line or any waiting. Parser state, devices and faults are the ones a running line uses.
  return d_->FeedLocked(bytes);
}

}  // namespace bussim
