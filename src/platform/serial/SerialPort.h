#pragma once

// A serial line opened through termios: raw bytes both ways (no echo, no CR/LF
// translation, no flow control, no signals), non-blocking reads of what is
// queued, one write per call, and exclusive use of the device (TIOCEXCL and an
// advisory flock, so a second program or a second open in this program is
// refused).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// Line settings in the codes the program's port class has always used:
// parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits 0 one, 1 one and a
// half, 2 two; DTR 0 off, 1 on, 2 handshake; RTS 0 off, 1 on, 2 handshake,
// 3 toggle.
struct LineSettings {
  int baudRate = 9600;
  int byteSize = 8;
  int parity = 0;
  bool checkParity = false;
  int stopBits = 0;
  int dtrControl = 0;
  int rtsControl = 0;
};

// Bits of the modem status, with the values the callers test.
enum ModemStatusBits { kModemCts = 0x10, kModemDsr = 0x20, kModemRing = 0x40, kModemRlsd = 0x80 };

class SerialPort {
 public:
  // Result of Open: which step failed.
  enum class OpenResult { Ok, NotAvailable, GetStateFailed, SetStateFailed, SetTimeoutsFailed };

  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens an existing device (never creates a file) and applies the settings.
  OpenResult Open(const QString& devicePath, const LineSettings& settings);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The open line's descriptor (-1 while closed), for watching it in an
  // event loop; reads and writes go through this class.
  int Descriptor() const { return fd_; }
  // The device hung up or went away (a USB adapter unplugged, the far end
  // of a pseudo-terminal closed): nothing will pass until it is opened again.
  bool HungUp() const;

  // Applies new settings to the open line; false leaves the old ones in force.
  bool Apply(const LineSettings& settings);
  const LineSettings& Settings() const { return settings_; }

  // Bytes the driver holds for reading / still to send; 0 on failure.
  int InputQueued() const;
  int OutputQueued() const;
  // Reads at most maxBytes of what is queued, never waiting; empty on failure.
  QByteArray Read(int maxBytes);
  // Hands all bytes to the driver (retrying short writes for a moment); the
  // count actually written.
  qint64 Write(const QByteArray& bytes);
  // ModemStatusBits of the line; 0 when the device has no modem lines.
  int ModemStatus() const;

  // Line signals the device could not set (a pseudo-terminal has no DTR or
  // RTS): recorded for the record and otherwise ignored.
  const QStringList& IgnoredSignals() const { return ignoredSignals_; }

 private:
  bool ApplyToDevice(const LineSettings& s);
  void ApplySignals(const LineSettings& s);
  void NoteIgnored(const QString& what);

  int fd_ = -1;
  LineSettings settings_;
  QStringList ignoredSignals_;
};

// Device path of a port name: "COMn" (any case) through the port table, an
// absolute path as it is; the empty text for any other name.
QString SerialDevicePath(const QString& portName);

// The port table: COMn opens /dev/ttyS(n-1) unless a device path has been set
// for it (the program reads the INI section [SERIOVE_PORTY] into it).
void SetComDevice(int number, const QString& devicePath);  // empty restores the default
QString ComDevice(int number);

}  // namespace platform
