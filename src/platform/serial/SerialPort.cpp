#include "platform/serial/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <cerrno>

namespace platform {
namespace {

speed_t SpeedCode(int baud) {
  switch (baud) {
    case 50:
      return B50;
    case 75:
      return B75;
    case 110:
      return B110;
    case 134:
      return B134;
    case 150:
      return B150;
    case 200:
      return B200;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    case 460800:
      return B460800;
    case 921600:
      return B921600;
    default:
      return B0;
  }
}

// Builds raw-mode settings over what the device reported. False when a value
// has no termios equivalent (the line then keeps its old settings).
bool BuildTermios(const LineSettings& s, termios& t) {
  const speed_t speed = SpeedCode(s.baudRate);
  if (speed == B0) return false;
  tcflag_t size;
  switch (s.byteSize) {
    case 5:
      size = CS5;
      break;
    case 6:
      size = CS6;
      break;
    case 7:
      size = CS7;
      break;
    case 8:
      size = CS8;
      break;
    default:
      return false;
  }
  if (s.parity < 0 || s.parity > 4 || s.stopBits < 0 || s.stopBits > 2) return false;

  cfmakeraw(&t);  // no echo, no CR/LF translation, no signals, 8 bits
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | PARMRK | ISTRIP | IGNPAR | IGNBRK | BRKINT | ICRNL | INLCR | IGNCR);
  t.c_oflag &= ~OPOST;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= size | CREAD | CLOCAL;
  switch (s.parity) {
    case 1:
      t.c_cflag |= PARENB | PARODD;
      break;
    case 2:
      t.c_cflag |= PARENB;
      break;
    case 3:
      t.c_cflag |= PARENB | PARODD | CMSPAR;
      break;
    case 4:
      t.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  if (s.checkParity) t.c_iflag |= INPCK;
  if (s.stopBits != 0) t.c_cflag |= CSTOPB;
  // Reads never wait: the caller only asks for what is queued.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  return true;
}

QMap<int, QString>& ComTable() {
  static QMap<int, QString> table;
  return table;
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

SerialPort::OpenResult SerialPort::Open(const QString& devicePath, const LineSettings& settings) {
  Close();
  ignoredSignals_.clear();
  if (devicePath.isEmpty()) return OpenResult::NotAvailable;
  const QByteArray path = devicePath.toLocal8Bit();
  // Only a device: a plain file or a pipe under the port's name is no line.
  struct stat st {};
  if (::stat(path.constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return OpenResult::NotAvailable;
  // No O_CREAT: a name that names nothing fails and no file appears.
  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenResult::NotAvailable;
  // Exclusive use: the advisory lock refuses a second holder even when the
  // caller may ignore TIOCEXCL (root); TIOCEXCL refuses plain opens by others.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return OpenResult::NotAvailable;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    ::close(fd);
    return OpenResult::GetStateFailed;
  }
  ::ioctl(fd, TIOCEXCL);
  if (!BuildTermios(settings, t) || ::tcsetattr(fd, TCSANOW, &t) != 0) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return OpenResult::SetStateFailed;
  }
  // The descriptor must stay non-blocking, or a read could wait.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return OpenResult::SetTimeoutsFailed;
  }
  fd_ = fd;
  settings_ = settings;
  ApplySignals(settings);
  return OpenResult::Ok;
}

void SerialPort::Close() {
  if (fd_ < 0) return;
  // Give the line back for others: exclusive mode outlives this descriptor
  // when another one (the far end of a pseudo-terminal) is still open.
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
}

bool SerialPort::HungUp() const {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool SerialPort::Apply(const LineSettings& s) {
  if (fd_ < 0) return false;
  if (!ApplyToDevice(s)) return false;
  settings_ = s;
  ApplySignals(s);
  return true;
}

bool SerialPort::ApplyToDevice(const LineSettings& s) {
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) return false;
  if (!BuildTermios(s, t)) return false;
  return ::tcsetattr(fd_, TCSANOW, &t) == 0;
}

void SerialPort::NoteIgnored(const QString& what) {
  if (!ignoredSignals_.contains(what)) ignoredSignals_.append(what);
}

void SerialPort::ApplySignals(const LineSettings& s) {
  // DTR: 1 on while open; 2 (handshake) has no driver equivalent, so the line
  // is simply kept on. Anything else: off.
  const bool dtrOn = s.dtrControl == 1 || s.dtrControl == 2;
  if (s.dtrControl == 2) NoteIgnored(QStringLiteral("DTR handshake"));
  int bits = TIOCM_DTR;
  if (::ioctl(fd_, dtrOn ? TIOCMBIS : TIOCMBIC, &bits) != 0) NoteIgnored(QStringLiteral("DTR"));
  // RTS: 1 on; 2 (handshake) and 3 (toggle) are kept on as well, recorded.
  const bool rtsOn = s.rtsControl >= 1 && s.rtsControl <= 3;
  if (s.rtsControl == 2) NoteIgnored(QStringLiteral("RTS handshake"));
  if (s.rtsControl == 3) NoteIgnored(QStringLiteral("RTS toggle"));
  bits = TIOCM_RTS;
  if (::ioctl(fd_, rtsOn ? TIOCMBIS : TIOCMBIC, &bits) != 0) NoteIgnored(QStringLiteral("RTS"));
}

int SerialPort::InputQueued() const {
  if (fd_ < 0) return 0;
  int n = 0;
  if (::ioctl(fd_, FIONREAD, &n) != 0 || n < 0) return 0;
  return n;
}

int SerialPort::OutputQueued() const {
  if (fd_ < 0) return 0;
  int n = 0;
  if (::ioctl(fd_, TIOCOUTQ, &n) != 0 || n < 0) return 0;
  return n;
}

QByteArray SerialPort::Read(int maxBytes) {
  if (fd_ < 0 || maxBytes <= 0) return {};
  QByteArray buf(maxBytes, Qt::Uninitialized);
  ssize_t n;
  do {
    n = ::read(fd_, buf.data(), static_cast<size_t>(maxBytes));
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return {};
  buf.truncate(static_cast<qsizetype>(n));
  return buf;
}

qint64 SerialPort::Write(const QByteArray& bytes) {
  if (fd_ < 0) return 0;
  qint64 done = 0;
  QElapsedTimer timer;
  timer.start();
  // The driver takes everything unless its queue is full; then wait for room
  // for a short while (a stalled line must not hang the program).
  while (done < bytes.size() && timer.elapsed() < 2000) {
    const ssize_t n = ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, 50);
  }
  return done;
}

int SerialPort::ModemStatus() const {
  if (fd_ < 0) return 0;
  int lines = 0;
  if (::ioctl(fd_, TIOCMGET, &lines) != 0) return 0;
  int status = 0;
  if (lines & TIOCM_CTS) status |= kModemCts;
  if (lines & TIOCM_DSR) status |= kModemDsr;
  if (lines & TIOCM_RNG) status |= kModemRing;
  if (lines & TIOCM_CAR) status |= kModemRlsd;
  return status;
}

void SetComDevice(int number, const QString& devicePath) {
  if (devicePath.isEmpty())
    ComTable().remove(number);
  else
    ComTable().insert(number, devicePath);
}

QString ComDevice(int number) {
  const auto it = ComTable().constFind(number);
  if (it != ComTable().constEnd()) return *it;
  if (number < 1) return {};
  return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

QString SerialDevicePath(const QString& portName) {
  const QString name = portName.trimmed();
  if (name.startsWith('/')) return name;
  static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,3})$"), QRegularExpression::CaseInsensitiveOption);
  const auto m = com.match(name);
  if (!m.hasMatch()) return {};
  return ComDevice(m.captured(1).toInt());
}

}  // namespace platform
