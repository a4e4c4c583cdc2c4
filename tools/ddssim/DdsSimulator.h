#pragma once

// A simulated intercom (DDS) module for kalvort, served on a pseudo-terminal
// (the program opens the slave side at 9600 bit/s). The module reports
// events as binary frames (7 bytes for a type-0 module, 12 bytes with the
// module's own time for types 1 and 2), waits for the server's answer to each
// (0x55 taken, 0x00 refused: the frame is sent again), and obeys the 12-byte
// command frames (Set ONLINE, Set OFFLINE, Set TIME, Read EEPROM, Erase
// EEPROM and the two recording filters) with the answer its policy gives.
// A type-2 module keeps an offline recorder that Read EEPROM reads out.
// Every byte received is logged, taken apart into commands and answers, so
// tests can check the exact bytes and their order.
//
// The frame code here is written independently of the program's, so a test
// that passes proves both sides agree on the module's protocol.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ddssim {

// Command codes of the server.
constexpr int kSetOnline = 0x03;
constexpr int kSetOffline = 0x05;
constexpr int kSetTime = 0x07;
constexpr int kReadEeprom = 0x09;
constexpr int kEraseEeprom = 0x0B;
constexpr int kFilter1 = 0x0F;
constexpr int kFilter2 = 0x13;

constexpr int kAck = 0x55;
constexpr int kNak = 0x00;
constexpr int kRecorderFrame = 0x17;  // first byte of a recorder read-out frame

// The bytes followed by the byte that brings their sum to 0 modulo 256.
QByteArray WithCheck(const QByteArray& bytes);
// Seconds since 1992-01-01 00:00:00 of a local date and time (no zones).
quint32 Seconds1992(const QDateTime& when);
QDateTime From1992(quint32 seconds);

// One intercom event.
struct Event {
  int a = 1;  // participant A (1-8 door station, 4096-8096 a handset)
  int b = 4096;
  int code = 0x0A;
  int status = 0;
  QDateTime when;  // types 1 and 2; invalid: the module's clock now
};

// Frames of an event, check byte included.
QByteArray Frame0(const Event& e);
QByteArray Frame12(const Event& e, int firstByte = 0x01);

// How the module answers a command.
enum class Policy {
  Ack,       // 0x55 (a Read EEPROM of a filled recorder: its read-out)
  Withhold,  // nothing
  Nak,       // 0x00
};

// How one event frame goes out.
struct Delivery {
  int splitAt = 0;        // > 0: the first splitAt bytes, then the rest gapMs later
  int gapMs = 0;          // the pause inside a split frame
  bool badCheck = false;  // the check byte is wrong (sent so only once)
};

// One command the module received.
struct Command {
  QByteArray raw;  // the 12 bytes
  bool checkOk = false;
  int code = 0;
  qint64 atMs = 0;  // since the simulator started
};

// An event frame that went out whole.
struct SentFrame {
  QByteArray frame;  // as sent, check byte included
  qint64 atMs = -1;  // since the simulator started; -1: none
};

class DdsSimulator {
 public:
  DdsSimulator();
  ~DdsSimulator();
  DdsSimulator(const DdsSimulator&) = delete;
  DdsSimulator& operator=(const DdsSimulator&) = delete;

  // Opens a pseudo-terminal pair; returns the slave path the program opens
  // (empty on failure). With `link`, that path also becomes a symbolic link
  // to the slave; Stop removes it (the line is unplugged).
  QString StartPty(const QString& link = {});
  void Stop();
  QString SlavePath() const { return slavePath_; }

  // --- the module -----------------------------------------------------
  void SetType(int type);  // 0: 7-byte frames; 1, 2: 12-byte frames
  int Type() const;
  // The module's clock runs from the time the server set (Set TIME); until
  // then from this start value.
  void SetModuleClock(const QDateTime& now);
  QDateTime ModuleClock() const;
  bool Online() const;
  // The filters as last received (ten slots each; empty: never received).
  QByteArray Filter1() const;
  QByteArray Filter2() const;
  // Recorder of a type-2 module: events kept while offline.
  void AddRecorderEvent(const Event& e);
  int RecorderSize() const;

  // --- events ---------------------------------------------------------
  // Sends an event frame (of the module's type) now; it waits for the
  // server's answer, and a 0x00 sends it again after resendMs, at most
  // `resends` times.
  void SendEvent(const Event& e, const Delivery& how = {});
  void SetResend(int resends, int resendMs);
  // One event at a time, as a module that keeps its events until they are
  // taken: the next goes out only once the last was acknowledged; one left
  // unanswered for timeoutMs goes again, and one refused after the resend
  // pause, however often. Answers within guardMs after an acknowledgement
  // (those of a copy that went again meanwhile) count for nothing, and the
  // next event waits for the guard. timeoutMs 0: off (every event goes out at
  // once and is sent again only when refused).
  void SetOneAtATime(int timeoutMs, int guardMs);
  // One at a time: the frame on the line is not sent again, however long
  // its answer takes, until SetOneAtATime sets a wait again.
  void StopResending();
  // Events not yet acknowledged (in one-at-a-time mode; the one on the line
  // included).
  int Unacknowledged() const;
  // One at a time: the wait for the answer runs out now, and the frame on
  // the line goes again (nothing when none waits for its answer). A test
  // whose program runs on a clock of its own lets the module keep its wait
  // by that clock.
  void SendAgainNow();
  // Bytes that go out as they are (noise, two frames at once).
  void SendRaw(const QByteArray& bytes, int delayMs = 0);

  // --- commands -------------------------------------------------------
  // The answer to the next `count` commands (-1: every one from now on);
  // afterwards Policy::Ack again. `code` 0: any command, else only that one.
  void SetPolicy(Policy policy, int count = -1, int code = 0);
  // Every command is acknowledged again.
  void ClearPolicies();
  // Bytes that follow the next acknowledgement at once (an event in flight).
  void AfterNextAck(const QByteArray& bytes);
  // Milliseconds between a command's last byte and the answer.
  void SetReplyDelayMs(int ms);

  // --- the log --------------------------------------------------------
  QByteArray RawReceived() const;  // every byte from the server
  QByteArray RawSent() const;      // every byte to the server
  std::vector<Command> Commands() const;
  // The server's answers to event frames (0x55 / 0x00), in order.
  QByteArray Answers() const;
  // The last event frame whose last byte went out since the log was cleared
  // (a frame handed to the server; atMs -1: none).
  SentFrame LastEventFrame() const;
  void ClearLog();
  // Waits (real time) until the condition on the log holds.
  bool WaitForCommands(size_t n, int timeoutMs) const;
  bool WaitForAnswers(int n, int timeoutMs) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  QString slavePath_;
  QString link_;
};

}  // namespace ddssim
