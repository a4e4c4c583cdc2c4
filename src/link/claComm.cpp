/*
 * Carries bytes between the program and either a serial line or a TCP tunnel, which OpenPort picks
 * from the port's name. On a serial line a notifier and a one-shot timer take turns moving bytes
 * from the driver to prijate_ and announcing them with prislo; CommInput then hands them over.
 * CommOutput stores a callback that estimates how much of the reply is still to come, which sets
 * the timer's delay. Both calls first run StrazLinky, which notices a hung-up line and later tries
 * to reopen it, and both pass their traffic to DebugWrite.
 */
#include "link/claComm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

#include "common/CVexIni.h"
#include "common/Preloz.h"
#include "link/TCPIPClientPort.h"
#include "link/Zurnal.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Numeric.h"

namespace {

constexpr int kKusCitania = 2048;  // bytes per read

// The folder-name form of a port name: "." -> "_", ":" -> "__", and path
// separators -> "_" so that a device path stays one folder below the
// program folder.
QString MenoPreLadenie(const QString& portName) {
  QString n = portName;
  n.replace('.', '_');
  n.replace(':', QStringLiteral("__"));
  n.replace('/', '_');
  n.replace('\\', '_');
  return n;
}

// A name that already exists counts as success, so repeated log writes pass through here without
// harm; the mode of an existing folder is left as it is.
bool MkdirPrivate(const QString& path) {
  const QByteArray p = QFile::encodeName(path);
  if (::mkdir(p.constData(), 0700) == 0) return true;
  return errno == EEXIST;
}

}  // namespace

claComm::claComm() = default;

claComm::~claComm() { ClosePort(); }

void claComm::Fail(int number, const QString& description) {
  err_.number = number;
  err_.description = description;
}

platform::LineSettings claComm::CurrentSettings() const {
  platform::LineSettings s;
  s.baudRate = baudRate_;
  s.byteSize = byteSize_;
  s.parity = parity_;
  s.checkParity = checkParity_;
  s.stopBits = stopBits_;
  s.dtrControl = dtrControl_;
  s.rtsControl = rtsControl_;
  return s;
}

// A COM name may be mapped to a device in the INI section SERIOVE_PORTY: "com3" looks up the key
// COM3. With no INI file, no entry or a blank one, the platform's own mapping of the name decides.
QString claComm::DevicePath() const {
  static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,3})$"), QRegularExpression::CaseInsensitiveOption);
  const auto m = com.match(portName_.trimmed());
  if (m.hasMatch() && !gIniSubor.FileName().isEmpty()) {
    const QString fromIni =
        gIniSubor.IniString(QStringLiteral("SERIOVE_PORTY"), QStringLiteral("COM") + m.captured(1)).trimmed();
    if (!fromIni.isEmpty()) return fromIni;
  }
  return platform::SerialDevicePath(portName_);
}

bool claComm::OpenPort() {
  ClosePort();
  if (portName_.contains(QLatin1String("TCPIP"), Qt::CaseInsensitive)) {
    const QString rest = portName_.mid(5);
    tunnel_ = std::make_unique<TCPIPClientPort>(linka_);
    const qsizetype colon = rest.indexOf(':');
    if (colon < 0) {
      Fail(kChybaArgument, QStringLiteral("Invalid procedure call or argument"));
      return false;
    }
    const QString host = rest.left(colon).trimmed();
    const QString portText = rest.mid(colon + 1).trimmed();
    if (!platform::IsNumeric(portText)) {
      Fail(kChybaArgument, QStringLiteral("Invalid procedure call or argument"));
      return false;
    }
    // Rounded before the range test, so the number tested is exactly the one passed on as the
    // port.
    const double port = platform::RoundHalfEven(platform::ToNumber(portText));
    if (port < 1 || port > 65535) {
      Fail(kChybaArgument, QStringLiteral("Invalid procedure call or argument"));
      return false;
    }
    // Connected before the tunnel opens, so nothing it announces while opening is missed. The
    // tunnel's input is always reported as a finished line.
    QObject::connect(tunnel_.get(), &TCPIPClientPort::prislo, &prichod_, [this] { emit prichod_.prislo(true); });
    if (tunnel_->OpenPort(host, static_cast<int>(port), nedostupnaBranaJeChyba_)) return true;
    // The error text belongs to the tunnel object, so it is fetched before the reset destroys it.
    Fail(kChybaBranaNedostupna, tunnel_->Chyba());
    tunnel_.reset();
    return false;
  }

  using R = platform::SerialPort::OpenResult;
  switch (serial_.Open(DevicePath(), CurrentSettings())) {
    case R::Ok:
      SledujLinku();
      return true;
    case R::NotAvailable:
      Fail(kChybaHardverNedostupny, QStringLiteral("The hardware is not available"));
      break;
    case R::GetStateFailed:
      Fail(kChybaZistenieStavu, QStringLiteral("Get comm state failed"));
      break;
    case R::SetStateFailed:
      Fail(kChybaNastavenieStavu, QStringLiteral("Set comm state failed"));
      break;
    case R::SetTimeoutsFailed:
      Fail(kChybaNastavenieCasov, QStringLiteral("Set comm timeouts failed"));
      break;
  }
  return false;
}

// Also runs first in OpenPort, so a new opening starts with no received bytes or expected reply
// from the last one. The notifier goes before the descriptor it watches is closed. Clearing
// odpojena_ keeps StrazLinky from reopening a port that was closed on purpose. Text from
// PutToInputBuffer survives.
void claComm::ClosePort() {
  tunnel_.reset();
  NesledujLinku();
  serial_.Close();
  odpojena_ = false;
  prijate_.clear();
  rozpracovany_.clear();
  ocakavanaOdpoved_ = {};
}

// Without an application object there is no event loop to serve a notifier, so none is made and
// CommInput reads the driver directly. The timer is made once and reused by later openings.
void claComm::SledujLinku() {
  NesledujLinku();
  if (!serial_.IsOpen() || !QCoreApplication::instance()) return;
  sledovanie_ = new QSocketNotifier(serial_.Descriptor(), QSocketNotifier::Read, &prichod_);
  QObject::connect(sledovanie_, &QSocketNotifier::activated, &prichod_, [this] { PrijmiZLinky(); });
  if (!davka_) {
    davka_ = new QTimer(&prichod_);
    davka_->setSingleShot(true);
    davka_->setTimerType(Qt::PreciseTimer);
    QObject::connect(davka_, &QTimer::timeout, &prichod_, [this] { PrijmiDavku(); });
  }
}

// This can run inside the notifier's own signal, when PrijmiZLinky finds the line hung up, so the
// object is disabled at once but deleted later. A null sledovanie_ tells the other methods that
// the line is not watched.
void claComm::NesledujLinku() {
  if (davka_) davka_->stop();
  if (!sledovanie_) return;
  sledovanie_->setEnabled(false);
  sledovanie_->deleteLater();
  sledovanie_ = nullptr;
}

// Keeps a copy of the unfinished last line, used only to estimate what is still to come; the
// caller's bytes are kept separately. "ab\ncd" leaves "cd", and a following "ef" makes it "cdef".
void claComm::Prijate(const QByteArray& kus) {
  const qsizetype koniec = kus.lastIndexOf('\n');
  if (koniec >= 0)
    rozpracovany_ = kus.mid(koniec + 1);
  else
    rozpracovany_.append(kus);
  // A line that never ends is noise: its latest bytes are enough.
  if (rozpracovany_.size() > kKusCitania) rozpracovany_ = rozpracovany_.right(kKusCitania / 8);
}

// A full read of kKusCitania bytes may have left more behind, so reading goes on until a shorter
// one. The result tells whether anything came at all.
bool claComm::CitajDoPrijatych() {
  const qsizetype pred = prijate_.size();
  for (;;) {
    const QByteArray kus = serial_.Read(kKusCitania);
    prijate_.append(kus);
    Prijate(kus);
    if (kus.size() < kKusCitania) break;
  }
  return prijate_.size() > pred;
}

// The callback given to CommOutput looks at the unfinished line and returns how many bytes it
// still lacks. Without a callback, or when it returns zero or less, a fixed batch size is used
// instead.
int claComm::ZvysokRozpracovaneho() const {
  const int zvysok = ocakavanaOdpoved_ ? ocakavanaOdpoved_(rozpracovany_) : 0;
  return zvysok > 0 ? zvysok + kRezervaBajtov : kBajtovNaDavku;
}

// Milliseconds the line needs for that many bytes, at ten bits each (start bit, eight data bits,
// stop bit), rounded up: 26 bytes at 9600 bit/s take 27.08 ms, so 28. At least 1, so that the
// timer never spins at zero.
int claComm::CasBajtov(int bajtov) const {
  return std::max(1, (bajtov * 10 * 1000 + baudRate_ - 1) / std::max(1, baudRate_));
}

// Needs a watched line: both the notifier and the timer must exist. While the timer runs the
// notifier stays off, or it would wake the program for the first few bytes. Starting a running
// timer replaces its deadline.
void claComm::CitajPo(int bajtov) {
  sledovanie_->setEnabled(false);  // (no change, and no wake-up, when it is off already)
  davka_->start(CasBajtov(bajtov));
}

void claComm::PrijmiZLinky() {
  // The notifier fires for as long as the driver holds bytes: take them all.
  const qsizetype pred = prijate_.size();
  if (!CitajDoPrijatych()) {
    // Readable without bytes: the device hung up or went away.
    if (serial_.HungUp()) ZatvorZavesenu();
    return;
  }
  // Searched from the old end only, since line ends before it were announced earlier and may still
  // wait for CommInput.
  const bool koniecRiadku = prijate_.indexOf('\n', pred) >= 0;
  // A frame begun: its rest is gathered at the line's rate.
  if (!rozpracovany_.isEmpty()) CitajPo(ZvysokRozpracovaneho());
  // Emitted last, with the timer already set: a slot may call CommInput, send the next command,
  // which sets the timer anew, or close the port.
  emit prichod_.prislo(koniecRiadku);
}

void claComm::PrijmiDavku() {
  // The line may have been closed since the timer was started.
  if (!sledovanie_ || !serial_.IsOpen()) return;
  const qsizetype pred = prijate_.size();
  if (!CitajDoPrijatych()) {
    // The line went quiet (or away): the notifier watches it again.
    sledovanie_->setEnabled(true);
    return;
  }
  const bool koniecRiadku = prijate_.indexOf('\n', pred) >= 0;
  // A reply read whole: the next command usually follows within a
  // millisecond or two, and its reply is read by this timer again. The
  // notifier turned on for that moment and off again would cost the event
  // loop two wake-ups per exchange (each change of the descriptors it
  // watches wakes it): the line is read once more after a quiet while
  // instead, and watched again only when nothing came by then.
  davka_->start(rozpracovany_.isEmpty() ? kTichoPredSledovanimMs : CasBajtov(ZvysokRozpracovaneho()));
  emit prichod_.prislo(koniecRiadku);
}

// True means a read is worth trying, not that bytes are there. An open line without a notifier
// gives no sign of input, so it always answers true; a watched one answers true only once bytes
// have been gathered or injected.
bool claComm::MozeMatVstup() const {
  if (!injected_.isEmpty() || !prijate_.isEmpty()) return true;
  if (tunnel_) return tunnel_->MaVstup();
  return serial_.IsOpen() && !sledovanie_;
}

// Unlike ClosePort, this marks the port as lost, which is what allows StrazLinky to reopen it, and
// it keeps the bytes already received.
void claComm::ZatvorZavesenu() {
  NesledujLinku();
  serial_.Close();
  odpojena_ = true;
  dalsiPokusMs_ = platform::ElapsedMs() + kObnovaLinkyMs;
  ZapisDoZurnalu(Preloz(QString::fromUtf8("Komunikačný port ~!1 sa odpojil"), portName_), 255);
}

void claComm::StrazLinky() {
  if (serial_.IsOpen()) {
    // Asked at every send and read, several times per polled record: the
    // driver is asked at most every kStrazLinkyMs (a device pulled out is
    // noticed that much later; meanwhile its reads and writes do nothing).
    const qint64 ms = platform::ElapsedMs();
    // The first call always asks the driver, as strazenaMs_ is still empty. A time earlier than
    // the last check also leads to a new one, so a clock that stepped back cannot hold the check
    // off.
    if (strazenaMs_ && ms - *strazenaMs_ < kStrazLinkyMs && ms >= *strazenaMs_) return;
    strazenaMs_ = ms;
    if (serial_.HungUp()) ZatvorZavesenu();
    return;
  }
  if (!odpojena_ || platform::ElapsedMs() < dalsiPokusMs_) return;
  // Set before the attempt, so a failed opening waits the full interval again instead of being
  // retried at every send and read.
  dalsiPokusMs_ = platform::ElapsedMs() + kObnovaLinkyMs;
  if (serial_.Open(DevicePath(), CurrentSettings()) != platform::SerialPort::OpenResult::Ok) return;
  SledujLinku();
  odpojena_ = false;
  ZapisDoZurnalu(Preloz(QString::fromUtf8("Komunikačný port ~!1 je znova pripojený"), portName_), 255);
}

// On a closed port the value is only stored and reaches the driver with the next opening. On an
// open one it is applied first and stored only if the driver accepts it, so a refused value leaves
// the old one in force.
void claComm::SetLineValue(Field field, int value) {
  int* slot = nullptr;
  switch (field) {
    case Field::Parity:
      slot = &parity_;
      break;
    case Field::StopBits:
      slot = &stopBits_;
      break;
    case Field::ByteSize:
      slot = &byteSize_;
      break;
    case Field::BaudRate:
      slot = &baudRate_;
      break;
    case Field::Dtr:
      slot = &dtrControl_;
      break;
    case Field::Rts:
      slot = &rtsControl_;
      break;
    case Field::CheckParity:
      break;
  }
  // CheckParity is a bool and has no int slot; a null slot stands for it here and below.
  const int current = slot ? *slot : (checkParity_ ? 1 : 0);
  if (current == value) return;
  if (!serial_.IsOpen()) {
    if (slot)
      *slot = value;
    else
      checkParity_ = value != 0;
    return;
  }
  // These ranges are tested only while the port is open; on a closed port the value was stored
  // above without a test.
  if ((field == Field::Dtr && (value < 0 || value > 2)) || (field == Field::Rts && (value < 0 || value > 3))) {
    Fail(kChybaHodnotaVlastnosti, QStringLiteral("Invalid property value"));
    return;
  }
  // Starts from the port's present settings, so that only the one field changes.
  platform::LineSettings s = serial_.Settings();
  switch (field) {
    case Field::Parity:
      s.parity = value;
      break;
    case Field::CheckParity:
      s.checkParity = value != 0;
      break;
    case Field::StopBits:
      s.stopBits = value;
      break;
    case Field::ByteSize:
      s.byteSize = value;
      break;
    case Field::BaudRate:
      s.baudRate = value;
      break;
    case Field::Dtr:
      s.dtrControl = value;
      break;
    case Field::Rts:
      s.rtsControl = value;
      break;
  }
  if (!serial_.Apply(s)) {
    Fail(kChybaHodnotaVlastnosti, QStringLiteral("Invalid property value"));
    return;
  }
  if (slot)
    *slot = value;
  else
    checkParity_ = value != 0;
}

void claComm::setParity(int value) { SetLineValue(Field::Parity, value); }
void claComm::setCheckParity(bool value) { SetLineValue(Field::CheckParity, value ? 1 : 0); }
void claComm::setStopBits(int value) { SetLineValue(Field::StopBits, value); }
void claComm::setByteSize(int value) { SetLineValue(Field::ByteSize, value); }
void claComm::setBaudRate(int value) { SetLineValue(Field::BaudRate, value); }
void claComm::setDtrControl(int value) { SetLineValue(Field::Dtr, value); }
void claComm::setRtsControl(int value) { SetLineValue(Field::Rts, value); }

bool claComm::CTSStatus() const { return serial_.ModemStatus() & platform::kModemCts; }
bool claComm::DSRStatus() const { return serial_.ModemStatus() & platform::kModemDsr; }
bool claComm::RINGStatus() const { return serial_.ModemStatus() & platform::kModemRing; }
bool claComm::RLSDStatus() const { return serial_.ModemStatus() & platform::kModemRlsd; }

int claComm::OutBufferCount() const { return serial_.IsOpen() ? serial_.OutputQueued() : 0; }

// Counts the serial line only: bytes still in the driver, those already moved to prijate_ and
// injected text. It is 0 when the serial port is closed, also while a tunnel is in use.
int claComm::InBufferCount() const {
  return serial_.IsOpen() ? serial_.InputQueued() + static_cast<int>(injected_.size() + prijate_.size()) : 0;
}

// Emits no signal; the text comes out ahead of the received bytes at the next CommInput on an open
// port or tunnel.
void claComm::PutToInputBuffer(const QByteArray& text) { injected_.append(text); }

// Bytes come out in the order injected, gathered by the notifier or timer, still in the driver.
// Another order would mix up a reply that is split between prijate_ and the driver. With neither
// line nor tunnel the result is empty and injected text keeps waiting.
QByteArray claComm::CommInput(int* lineErrors) {
  QByteArray result;
  StrazLinky();
  if (tunnel_) {
    result.swap(injected_);
    result.append(tunnel_->CommInput());
  } else if (serial_.IsOpen()) {
    result.swap(injected_);
    result.append(prijate_);
    prijate_.clear();
    if (lineErrors) *lineErrors = 0;
    // Only what the driver reports as queued now; later bytes wait for the
    // next call.
    int remaining = serial_.InputQueued();
    while (remaining > 0) {
      const QByteArray chunk = serial_.Read(std::min(remaining, kKusCitania));
      if (chunk.isEmpty()) break;
      remaining -= static_cast<int>(chunk.size());
      result.append(chunk);
      // The unfinished line must follow these bytes too, or the next estimate of the missing rest
      // would be too long.
      Prijate(chunk);
    }
  }
  DebugWrite(result);
  return result;
}

// An empty text changes nothing, so the reply expected from the previous send stays expected. The
// remains of an older line are dropped, as they would be counted into the new reply, but bytes in
// prijate_ stay for CommInput.
void claComm::CommOutput(const QByteArray& text, ZvysokRamca odpoved) {
  if (text.isEmpty()) return;
  // What comes from now on answers this send.
  ocakavanaOdpoved_ = std::move(odpoved);
  rozpracovany_.clear();
  StrazLinky();
  DebugWrite(text);
  if (tunnel_) {
    tunnel_->CommOutput(text);
    return;
  }
  if (!serial_.IsOpen()) return;
  serial_.Write(text);
  // The reply cannot be whole before the command has left and the reply's
  // least length has come: the line is first read then, not at its first byte.
  if (ocakavanaOdpoved_ && sledovanie_) CitajPo(static_cast<int>(text.size()) + ZvysokRozpracovaneho());
}

// Asks the driver directly, so a hang-up shows here before StrazLinky's next check; nothing is
// closed or changed.
bool claComm::Opened() const { return (serial_.IsOpen() && !serial_.HungUp()) || (tunnel_ && tunnel_->JePripojeny()); }

// Other bytes appear as upper-case hexadecimal without a leading zero: 5 gives "<5>", 171 gives
// "<AB>". A line break after each "<Lf>" puts every bus line on its own row.
QString claComm::ZobrazenieLadenia(const QByteArray& text) {
  QString out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r')
      out += QLatin1String("<Cr>");
    else if (c == '\n')
      out += QLatin1String("<Lf>\r\n");
    else if (c >= 32 && c <= 127)
      out += QLatin1Char(static_cast<char>(c));
    else
      out += '<' + QString::number(c, 16).toUpper() + '>';
  }
  return out;
}

// For COM3 the path is DEBUG_COM3/DEBUG_COM3_yyyy/DEBUG_COM3_yyyyMM/DEBUG_COM3_yyyyMMdd.log, so
// each day begins a new file.
QString claComm::CestaLadiacehoSuboru(const QString& portName, const QDate& date) {
  const QString n = QStringLiteral("DEBUG_") + MenoPreLadenie(portName);
  const QString y = n + '_' + date.toString(QStringLiteral("yyyy"));
  const QString m = y + date.toString(QStringLiteral("MM"));
  const QString f = m + date.toString(QStringLiteral("dd")) + QStringLiteral(".log");
  return platform::ProgramFile(n + '/' + y + '/' + m + '/' + f);
}

void claComm::DebugWrite(const QByteArray& prevadzka) {
  if (prevadzka.isEmpty()) return;
  // Digits are masked in a copy, for the file and the debug box alike; the bytes sent or returned
  // keep theirs.
  QByteArray text = prevadzka;
  if (skryCislice_)
    for (char& c : text)
      if (c >= '0' && c <= '9') c = '*';
  if (debugFileOn_) {
    const QString path = CestaLadiacehoSuboru(portName_, platform::Today());
    // Three folder levels below the program folder; failures stay silent.
    QString folder = QFileInfo(path).path();
    // Outermost first, because mkdir makes one level only; after a failure the deeper levels are
    // not tried.
    const QStringList levels = {QFileInfo(QFileInfo(folder).path()).path(), QFileInfo(folder).path(), folder};
    bool ok = true;
    for (const QString& level : levels) ok = ok && MkdirPrivate(level);
    if (ok) {
      const QByteArray p = QFile::encodeName(path);
      const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      if (fd >= 0) {
        qsizetype done = 0;
        // A write may take only part of the text, so it goes on from where the last one stopped.
        while (done < text.size()) {
          const ssize_t n = ::write(fd, text.constData() + done, static_cast<size_t>(text.size() - done));
          if (n <= 0) break;
          done += n;
        }
        ::close(fd);
      }
    }
  }
  if (debugBox_) debugBox_(ZobrazenieLadenia(text));
}
