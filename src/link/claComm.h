#pragma once

// One serial line of the program (the device bus, the intercom, the GSM
// modem), opened on a serial device or, for a port name holding "TCPIP",
// through the TCP/IP tunnel. Bytes in, bytes out; the class knows nothing of
// frames. Bytes are taken from the line when they arrive (while an event loop
// runs) and kept for the next CommInput; Prichod() tells of them, so that a
// wait sleeps in the event loop until the line has something.
//
// Port names: "COMn" (any case) opens the device that the INI section
// [SERIOVE_PORTY] names under the key COMn, else /dev/ttyS(n-1); an absolute
// path (/dev/ttyUSB0, a pseudo-terminal /dev/pts/N) is used as it is.

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "link/Linka.h"
#include "platform/serial/SerialPort.h"

class QSocketNotifier;
class QTimer;
class TCPIPClientPort;

// Tells that bytes arrived on a port (taken from the line and kept for the
// next CommInput): `koniecRiadku` when an LF came with them, so a listener
// that waits for a whole frame can let the bytes of its middle pass.
class PrichodNaLinku : public QObject {
  Q_OBJECT
 signals:
  void prislo(bool koniecRiadku);
};

// The error state of a port: the number and text of the last failure.
struct CommError {
  int number = 0;
  QString description;
};

// Error numbers the callers test.
constexpr int kChybaHardverNedostupny = 8000;  // "The hardware is not available"
constexpr int kChybaNastavenieStavu = 8001;    // "Set comm state failed"
constexpr int kChybaZistenieStavu = 8002;      // "Get comm state failed"
constexpr int kChybaNastavenieCasov = 8003;    // "Set comm timeouts failed"
constexpr int kChybaHodnotaVlastnosti = 380;   // invalid property value
constexpr int kChybaArgument = 5;              // malformed tunnel name
constexpr int kChybaBranaNedostupna = 8004;    // the tunnel's gateway cannot be reached

class claComm {
 public:
  claComm();
  ~claComm();
  claComm(const claComm&) = delete;
  claComm& operator=(const claComm&) = delete;

  // Closes the port, then opens it as PortName says; true when open.
  bool OpenPort();
  void ClosePort();

  // A tunnel whose gateway cannot be reached ends the program in OpenPort,
  // unless this is set: then OpenPort fails with kChybaBranaNedostupna and
  // the reason in Err(), like a serial port that does not open. Start-up sets
  // it, so that a gateway gone for good does not end every start before the
  // question for another bus port, or before the start goes on without the
  // intercom or the GSM modem.
  void setNedostupnaBranaJeChyba(bool value) { nedostupnaBranaJeChyba_ = value; }
  // The link the port serves, the bus unless set: a tunnel lost while the
  // program runs tells the operator what the next start does with it.
  void setLinka(Linka linka) { linka_ = linka; }

  QString PortName() const { return portName_; }
  void setPortName(const QString& name) { portName_ = name; }  // takes effect at the next OpenPort

  // Line settings: stored for the next open, applied at once to an open line.
  // A value equal to the stored one does nothing; a failure on an open line
  // reports 380 and keeps the old value.
  int Parity() const { return parity_; }
  void setParity(int value);
  bool CheckParity() const { return checkParity_; }
  void setCheckParity(bool value);
  int StopBits() const { return stopBits_; }
  void setStopBits(int value);
  int ByteSize() const { return byteSize_; }
  void setByteSize(int value);
  int BaudRate() const { return baudRate_; }
  void setBaudRate(int value);
  int DtrControl() const { return dtrControl_; }
  void setDtrControl(int value);  // 0-2 on an open line
  int RtsControl() const { return rtsControl_; }
  void setRtsControl(int value);  // 0-3 on an open line

  // Modem lines; False while no serial device is open.
  bool CTSStatus() const;
  bool DSRStatus() const;
  bool RINGStatus() const;
  bool RLSDStatus() const;

  int OutBufferCount() const;
  int InBufferCount() const;

  // Queues bytes that the next CommInput returns first (notes in the traffic).
  void PutToInputBuffer(const QByteArray& text);
  // Everything received since the last call, injected input first. The line
  // error flags are not available from the driver: lineErrors gets 0.
  QByteArray CommInput(int* lineErrors = nullptr);
  // How many bytes the frame begun in `zaciatok` (what came since the last
  // line end; empty when nothing came yet) still needs at least before it can
  // end; 0 when that cannot be told.
  using ZvysokRamca = std::function<int(const QByteArray& zaciatok)>;
  // Sends the bytes; on a closed port they are only shown and logged.
  // `odpoved` tells the shape of the reply the sender waits for: the serial
  // line is then first read when the reply can be whole at the earliest (the
  // command's own bytes and the reply's least length at the line's rate),
  // and until the next send a frame begun is read again once its least rest
  // can have come, instead of at its first byte and every few bytes after.
  // Bytes wait in the driver meanwhile; CommInput takes them whenever asked.
  void CommOutput(const QByteArray& text, ZvysokRamca odpoved = {});
  // Whether CommInput may return something now: bytes kept or injected, a
  // whole tunnel line waiting; also true while no event loop watches the
  // line (then only a read can tell). False means a wait may sleep until
  // Prichod() tells of bytes.
  bool MozeMatVstup() const;
  // Tells of bytes arriving (the serial line through a notifier on its
  // descriptor, the tunnel through its socket).
  PrichodNaLinku& Prichod() { return prichod_; }

  // Where the traffic is shown while it is set (the main window's traffic
  // box, the bus monitor): every byte in and out, rendered by
  // ZobrazenieLadenia. One display at a time; an empty function removes it.
  using ZobrazeniePrevadzky = std::function<void(const QString& text)>;
  bool HasDebugTextbox() const { return static_cast<bool>(debugBox_); }
  // The display set now (empty: none), so that a window that borrows the
  // port's traffic can give the previous display back.
  const ZobrazeniePrevadzky& DebugTextbox() const { return debugBox_; }
  void setDebugTextbox(ZobrazeniePrevadzky zobraz) { debugBox_ = std::move(zobraz); }
  // While set, digits in the traffic both ways are shown and logged as "*",
  // so a secret sent in a command (a SIM's PIN) and its echo never reach the
  // display or the log.
  void setSkryCislice(bool skry) { skryCislice_ = skry; }
  bool DebugFileOn() const { return debugFileOn_; }
  void setDebugFileOn(bool on) { debugFileOn_ = on; }

  // True while a serial device is open or the tunnel is connected. A serial
  // device that went away (an adapter unplugged) is closed at the next read
  // or write, with a journal line, and opened again under the same name
  // every kObnovaLinkyMs by the reads and writes that follow; a journal line
  // tells when it is back. Meanwhile the port reads as closed.
  bool Opened() const;
  bool LinkaOdpojena() const { return odpojena_; }
  static constexpr qint64 kObnovaLinkyMs = 3000;

  // The error state: set by a failing member, left alone by one that succeeds.
  const CommError& Err() const { return err_; }
  void ClearErr() { err_ = {}; }

  // Line signals the open device could not set (recorded, otherwise ignored).
  QStringList IgnoredSignals() const { return serial_.IgnoredSignals(); }

  // How the traffic shows in the debug box: CR as <Cr>, LF as <Lf> and a line
  // break (CR LF), printable ASCII as itself, any other byte as <hex>.
  static QString ZobrazenieLadenia(const QByteArray& text);
  // The daily log file for this port name and date (below the program folder).
  static QString CestaLadiacehoSuboru(const QString& portName, const QDate& date);

 private:
  enum class Field { Parity, CheckParity, StopBits, ByteSize, BaudRate, Dtr, Rts };
  void SetLineValue(Field field, int value);
  platform::LineSettings CurrentSettings() const;
  void Fail(int number, const QString& description);
  void DebugWrite(const QByteArray& text);
  QString DevicePath() const;
  // Notices a serial device that went away and opens it again when due.
  void StrazLinky();
  void ZatvorZavesenu();  // the hung-up device closed, with its journal line
  // Watches the open serial line for bytes (needs an event loop), or stops.
  void SledujLinku();
  void NesledujLinku();
  // The notifier's slot: takes what the driver holds into prijate_. The
  // rest of a frame begun follows byte by byte at the line's rate: it is
  // taken in one read once its least rest can have come (the sender's
  // ZvysokRamca), or kBajtovNaDavku byte times later when that is not known
  // (as a UART's buffer gathers them), not with a wake-up per byte.
  void PrijmiZLinky();
  void PrijmiDavku();
  bool CitajDoPrijatych();  // true when bytes came
  // Bytes read from the driver: kept for the frame begun.
  void Prijate(const QByteArray& kus);
  // Stops watching for single bytes and reads again after `bajtov` byte times.
  void CitajPo(int bajtov);
  // Byte times to wait for the rest of the frame begun.
  int ZvysokRozpracovaneho() const;
  // Milliseconds `bajtov` bytes take on the line (at least 1).
  int CasBajtov(int bajtov) const;
  // After a whole reply: the line is read again this much later, and
  // watched byte by byte only when nothing came meanwhile.
  static constexpr int kTichoPredSledovanimMs = 5;
  static constexpr int kBajtovNaDavku = 8;
  // A byte more than the least rest: the peer's own pace wavers.
  static constexpr int kRezervaBajtov = 1;

  std::unique_ptr<TCPIPClientPort> tunnel_;
  int dtrControl_ = 0;
  int rtsControl_ = 0;
  QByteArray injected_;
  QString portName_ = QStringLiteral("COM1");
  int baudRate_ = 9600;
  int parity_ = 0;
  bool checkParity_ = false;
  int stopBits_ = 0;
  int byteSize_ = 8;
  platform::SerialPort serial_;
  ZobrazeniePrevadzky debugBox_;
  bool debugFileOn_ = false;
  bool skryCislice_ = false;
  CommError err_;
  bool nedostupnaBranaJeChyba_ = false;
  Linka linka_ = Linka::Zbernica;
  bool odpojena_ = false;             // the serial device went away and is to be reopened
  qint64 dalsiPokusMs_ = 0;           // monotonic time of the next attempt
  std::optional<qint64> strazenaMs_;  // monotonic time the open line was last asked about a hang-up
  static constexpr qint64 kStrazLinkyMs = 100;
  QByteArray prijate_;  // bytes taken from the line when they arrived, not yet read
  PrichodNaLinku prichod_;
  QSocketNotifier* sledovanie_ = nullptr;  // owned by prichod_ (deleted later: it may be in its own slot)
  QTimer* davka_ = nullptr;                // owned by prichod_: the next read of a frame begun
  ZvysokRamca ocakavanaOdpoved_;           // the shape of the reply awaited since the last send
  QByteArray rozpracovany_;                // bytes from the line since its last line end
};
