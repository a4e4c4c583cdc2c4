#pragma once

// A simulated GSM modem for kalvort, served on a pseudo-terminal. It takes
// AT command lines ended by CR and answers them in the verbose form (CR LF
// "OK" CR LF, CR LF "ERROR" CR LF), echoing the command while echo is on:
// AT, ATE0/ATE1, AT&F, AT&K0/AT&K3, AT&D0-2, ATX0-4, ATV1, ATZ, ATH,
// AT+CPIN? (READY, SIM PIN, SIM PUK), AT+CPIN=<pin> and AT+CPIN=<puk>,<pin>,
// AT+CLIP=0/1 and AT+CLIP?, ATD (answered with a set result). "+++" sent
// alone is logged as a line of its own. An incoming call sends RING and,
// with caller identification on, +CLIP: "<number>",<type>; a call that
// rings until hung up repeats them every ring interval.
//
// A pseudo-terminal carries no DTR, so the line's DTR reaches the modem
// through SetDtr (a test follows the port's DTR control); DTR going off and
// on again resets the modem (echo on, caller identification off, a silence
// that lasts until a reset ends) and is recorded.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace gsmsim {

enum class Sim { Ready, Pin, Puk };

// One command line the modem received (CR not included).
struct Line {
  QByteArray text;
  qint64 atMs = 0;  // since the simulator started
};

// A ring whose caller line (+CLIP) went out whole.
struct CallerLine {
  QByteArray number;
  qint64 atMs = -1;  // since the simulator started; -1: none
};

class GsmSimulator {
 public:
  GsmSimulator();
  ~GsmSimulator();
  GsmSimulator(const GsmSimulator&) = delete;
  GsmSimulator& operator=(const GsmSimulator&) = delete;

  // Opens a pseudo-terminal pair; returns the slave path the program opens
  // (empty on failure). With `link`, that path also becomes a symbolic link
  // to the slave; Stop removes it (the modem is unplugged).
  QString StartPty(const QString& link = {});
  void Stop();
  QString SlavePath() const { return slavePath_; }

  // --- the SIM card ---------------------------------------------------
  void SetSim(Sim state);
  Sim SimState() const;
  // The codes the card accepts (three wrong PINs ask for the PUK).
  void SetCodes(const QByteArray& pin, const QByteArray& puk = "12345678");
  // A card still busy (as just after the modem's start): a PIN entered is
  // answered +CME ERROR: 14, right or wrong, and costs no try.
  void SetSimBusy(bool busy);

  // --- the modem ------------------------------------------------------
  // A silent modem answers nothing; `untilReset`: until a DTR reset.
  void SetSilent(bool silent, bool untilReset = false);
  // Rings held back: a call rings on but nothing of it reaches the line (a
  // modem that has gone dead altogether); released, the next ring goes out.
  void SetRingsHeld(bool held);
  // The DTR line as the program drives it.
  void SetDtr(bool on);
  bool Echo() const;
  bool ClipOn() const;
  // The final result of a dial command ("NO CARRIER", "CONNECT", "BUSY").
  void SetDialResult(const QByteArray& result);
  // Milliseconds between a command's CR and its answer.
  void SetReplyDelayMs(int ms);
  // Command lines that begin with `prefix` (letter case ignored) are carried
  // out, but their answer and echo never reach the line, as on a glitch of
  // the port; an empty prefix loses nothing.
  void SetAnswersLost(const QByteArray& prefix);

  // --- calls ----------------------------------------------------------
  // An incoming call rings once: RING, and +CLIP with identification on.
  void Ring(const QByteArray& number, int type = 145);
  // How many bytes such a ring puts on the line now (its caller line only
  // while identification is on).
  int RingLength(const QByteArray& number, int type = 145) const;
  // A call that rings now and every `everyMs` until the modem is told to
  // hang up (ATH); the first `hangUpsIgnored` hang-ups do not land.
  void Call(const QByteArray& number, int everyMs, int hangUpsIgnored = 0, int type = 145);
  bool Calling() const;
  // Bytes that go out as they are.
  void SendRaw(const QByteArray& bytes, int delayMs = 0);

  // --- the log --------------------------------------------------------
  std::vector<Line> Lines() const;
  QList<QByteArray> Texts() const;  // the lines' texts only
  QByteArray RawReceived() const;
  QByteArray RawSent() const;
  // Times (ms since start) of DTR going off, and of the resets (DTR on again).
  std::vector<qint64> DtrOffs() const;
  std::vector<qint64> DtrResets() const;
  // The last ring with its caller line that went out since the log was
  // cleared (a call handed to the program; atMs -1: none).
  CallerLine LastCallerLine() const;
  void ClearLog();
  // Waits (real time) until the modem has received n lines.
  bool WaitForLines(size_t n, int timeoutMs) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  QString slavePath_;
  QString link_;
};

}  // namespace gsmsim
