#pragma once

// A simulated device bus for kalvort: several devices on one line (network
// locks, lunch-order terminals, attendance modules, battery modules), each
// with its record store of 1800 slots and record pointer, answering the
// command set of the devices, served on a pseudo-terminal (the program opens
// the slave side) or as a loopback TCP gateway speaking the tunnel's lines.
// Scripted faults bend the replies; every frame received is logged so tests
// can check the exact bytes and their order.
//
// The frame and escape code here is written independently of the program's,
// so a test that passes proves both sides agree with the device protocol.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace bussim {

constexpr int kSloty = 1800;  // record slots of a device / records of a recorder

struct Device {
  int address = 0;
  int type = 1;  // 1 lock, 2 lunch terminal, 3 attendance module, 4 battery module
  // Types 1-3: event records as sent after "=" (25 characters when well formed).
  // Type 4: 13-byte recorder records (unwritten ones read as 0xFF bytes).
  std::array<std::optional<QByteArray>, kSloty> records;
  int writeSlot = 0;    // next slot to be written
  int readPointer = 0;  // what "P?" reports to a polling server (types 1-3)
  bool asleep = false;  // battery modules sleep until woken by "A"
  int capacity = 1000;
  bool takesZones = true;          // false: refuses the repeated alarm and the zone commands, as older locks do
  std::map<int, QByteArray> keys;  // slot -> identifier (+ zone code) as written
  std::array<QByteArray, 8> zones;
  std::array<QByteArray, 10> texts;       // "J" texts
  std::array<QByteArray, 10> textSwitch;  // "A0=".."A9="
  QByteArray timeSet, dateSet, dateTimeSet, closingTime, repeatAlarm, buttonTime, openFor;
  int doorOpenings = 0;
  QByteArray version = "VEDIVA1_SIM";
};

// One frame (or unframed byte run) the bus heard from the server.
struct ReceivedFrame {
  QByteArray raw;       // exact bytes, lead-in to CR LF (or the unframed bytes)
  bool framed = false;  // a frame between "@" and CR LF
  bool checksumOk = false;
  int address = -1;    // addressee
  QByteArray payload;  // unescaped
  qint64 atMs = 0;     // milliseconds since the simulator started
};

enum class FaultKind {
  NoAnswer,      // the device stays silent
  Late,          // the reply comes delayMs later
  BadChecksum,   // the checksum field is wrong
  Split,         // the reply comes in two pieces, delayMs apart, cut at splitAt
  Noise,         // bytes go out before the reply
  OtherAddress,  // the reply claims to come from otherAddress
  EmptyPayload,  // the reply carries no payload
  Replace,       // the payload is replaced by `bytes`
  Garble,        // the byte at splitAt (modulo the frame's length) plus bytes[0] (1-255): another byte
  RequestLost,   // the command never reaches the device (noise on the line): it does nothing and stays silent
};

struct Fault {
  FaultKind kind = FaultKind::NoAnswer;
  int address = -1;  // -1: any device
  int count = 1;     // replies affected; -1: every reply from now on
  int delayMs = 0;
  int splitAt = 5;
  int otherAddress = 0;
  QByteArray bytes;
  QByteArray command;  // empty: any command; else only the replies to this payload
};

// Frame helpers of the device side.
QByteArray Escape(const QByteArray& text);
QByteArray Unescape(const QByteArray& text);
QByteArray ReplyFrame(int address, const QByteArray& payload, bool checksumOverEscaped = false);
QByteArray EventRecord(const QDateTime& when, const QByteArray& key16, char eventChar);
QByteArray RecorderRecord(const QDateTime& when, const QByteArray& keyBytes8, char eventChar);
qint64 DeviceSeconds(const QDateTime& when);
QByteArray TunnelEscape(const QByteArray& text);
// The line a key reader sends when a key touches it: the prefix ("K=", "K1=",
// "K2=" or "K0"), the identifier and CR LF; unframed, sent with SendRaw.
QByteArray ReaderLine(const QByteArray& prefix, const QByteArray& identifier);
// A random identifier whose last byte is the 1-Wire CRC-8 of the others.
QByteArray RandomKeyIdentifier();
QByteArray TunnelUnescape(const QByteArray& text);

class BusSimulator {
 public:
  BusSimulator();
  ~BusSimulator();
  BusSimulator(const BusSimulator&) = delete;
  BusSimulator& operator=(const BusSimulator&) = delete;

  // --- the line --------------------------------------------------------
  // Opens a pseudo-terminal pair; returns the slave path the program opens
  // (empty on failure). With `link`, also makes that path a symbolic link to
  // the slave; Stop removes it again (the line is unplugged), and a later
  // StartPty with the same link puts a new line under the same name.
  QString StartPty(const QString& link = {});
  // Listens on 127.0.0.1 (port 0: any free one); returns the port (0 on failure).
  int StartTcp(int port = 0);
  void Stop();
  QString SlavePath() const { return slavePath_; }
  int TcpPort() const { return tcpPort_; }
  // Closes the gateway's connection to the program (the tunnel then ends it).
  void DropTcpClient();
  // Sends one raw line to the program as the gateway would (any keyword).
  void SendGatewayLine(const QByteArray& line);

  // Output at the line rate of 9600 bit/s (about 1.04 ms per byte).
  void SetPaced(bool paced);
  // Another line rate for the paced output, in bits per second (10 bits a
  // byte).
  void SetLineRate(int bitsPerSecond);
  // Time from the end of a command to the start of the reply.
  void SetReplyDelayMs(int ms);
  // The device's checksum over the escaped payload instead of the unescaped.
  void SetChecksumOverEscaped(bool on);

  // --- devices ---------------------------------------------------------
  void AddDevice(int address, int type);
  bool HasDevice(int address) const;
  Device DeviceState(int address) const;  // a copy
  void SetCapacity(int address, int capacity);
  void SetTakesZones(int address, bool takesZones);
  void SetAsleep(int address, bool asleep);
  void SetVersion(int address, const QByteArray& version);
  void SetPointers(int address, int writeSlot, int readPointer);
  // Stores a record in the next slot (any bytes: malformed records too).
  void AddRecord(int address, const QByteArray& record);
  void AddEvent(int address, const QDateTime& when, const QByteArray& key16, char eventChar);
  // A key event of a random key whose identifier carries its check byte
  // (RandomKeyIdentifier), so that the program can register the key it
  // reads; returns the identifier.
  QByteArray AddRandomKeyEvent(int address, const QDateTime& when, char eventChar);
  void SetKey(int address, int slot, const QByteArray& identifier);

  // --- faults and traffic ----------------------------------------------
  void AddFault(const Fault& fault);
  void ClearFaults();
  // Line trouble at random, after the scripted faults: `percent` of the
  // replies come bent, each in one way picked at random (a byte changed, the
  // frame cut in two with a pause between, noise before it, a wrong
  // checksum, late by up to 0.4 s, or not at all), by a generator seeded with
  // `seed`; 0 switches it off. `RandomFaultsDone` counts the replies bent so far.
  void SetRandomFaults(int percent, quint32 seed = 1);
  int RandomFaultsDone() const;
  // A reply may still come late: one is on its way (scheduled, not yet
  // written), or a fault that makes replies late is still armed.
  bool LateReplyPossible() const;
  // Bytes that go out on their own (a key reader's line, noise).
  void SendRaw(const QByteArray& bytes);

  std::vector<ReceivedFrame> Frames() const;
  std::vector<QByteArray> Payloads(int address = -1) const;  // framed, checksum right
  QByteArray RawReceived() const;
  QByteArray RawSent() const;
  void ClearLog();
  // Waits until at least n frames were logged; false on time-out.
  bool WaitForFrames(size_t n, int timeoutMs) const;

  // The engine alone, for callers that bring their own line: feed the bytes
  // the server sent; returns what the bus answers, each with its delay.
  struct Output {
    qint64 delayMs;
    QByteArray bytes;
  };
  std::vector<Output> Feed(const QByteArray& bytes);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  QString slavePath_;
  QString link_;
  int tcpPort_ = 0;
};

}  // namespace bussim
