// Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from
// the simulators: the bytes the intercom module, the modem and the bus
// devices really send, and the lock files of the key import's tests.
//
//   kalvort-fuzz-seeds fuzz/corpus
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "bussim/BusSimulator.h"
#include "ddssim/DdsSimulator.h"
#include "gsmsim/GsmSimulator.h"
#include "link/BusFrame.h"
#include "platform/Cp1250.h"

namespace {

// Root folder of the corpora. main sets it before the writers run, and Zapis puts it in front of
// every path.
QString gKoren;

// Writes one seed, creating its folder when needed and replacing a file of the same name. The
// result of mkpath is not looked at, because a missing folder shows up as a failed open. An open
// or write that reports failure ends the whole program with status 1 and leaves the earlier seeds
// in place.
void Zapis(const char* ciel, const char* nazov, const QByteArray& bajty) {
  QDir().mkpath(gKoren + '/' + ciel);
  QFile f(gKoren + '/' + ciel + '/' + nazov);
  if (!f.open(QIODevice::WriteOnly) || f.write(bajty) != bajty.size()) {
    std::fprintf(stderr, "cannot write %s/%s\n", ciel, nazov);
    std::exit(1);
  }
}

// The server's end of a simulator's pseudo-terminal.
class Linka {
 public:
  // O_NOCTTY keeps the terminal from becoming this process's controlling one. Raw mode matters
  // because the line discipline could otherwise echo, hold back or translate bytes such as CR, and
  // the seeds would differ from what was sent. After a failed open fd_ stays negative and Cakaj
  // returns nothing.
  explicit Linka(const QString& cesta) : fd_(::open(QFile::encodeName(cesta).constData(), O_RDWR | O_NOCTTY)) {
    termios t{};
    if (fd_ >= 0 && ::tcgetattr(fd_, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(fd_, TCSANOW, &t);
    }
  }
  ~Linka() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A failed or short write is only reported; the run goes on, and the next Cakaj returns whatever
  // arrives.
  void Posli(const QByteArray& b) {
    if (fd_ < 0 || ::write(fd_, b.constData(), b.size()) != b.size()) std::fprintf(stderr, "write failed\n");
  }
  // Everything that comes until the line has been quiet for `tichoMs`.
  QByteArray Cakaj(int tichoMs = 400) {
    QByteArray prijate;
    pollfd p{fd_, POLLIN, 0};
    // Each poll starts a fresh timeout, so tichoMs measures silence after the last bytes, not the
    // total wait. A hang-up also wakes poll; the read then gives 0 or an error and ends the loop.
    while (fd_ >= 0 && ::poll(&p, 1, tichoMs) > 0) {
      char buf[512];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      prijate.append(buf, n);
    }
    return prijate;
  }

 private:
  int fd_;
};

void Interkom() {
  using namespace ddssim;
  // Fixed moments instead of the clock keep the frames repeatable. The offsets vary the date
  // fields: 61 seconds later is 8:31:06, and 400 days later is 18 April 2027.
  const QDateTime kedy(QDate(2026, 3, 14), QTime(8, 30, 5));
  const Event zvoni{1, 4096, 0x0A, 0, kedy};
  const Event zamok{3, 4100, 0x0E, 1, kedy.addSecs(61)};
  const Event svetlo{8, 8096, 0x30, 2, kedy.addDays(400)};
  Zapis("dds_frame", "type0_event", Frame0(zvoni));
  Zapis("dds_frame", "type0_two_events", Frame0(zvoni) + Frame0(zamok));
  Zapis("dds_frame", "type12_event", Frame12(zvoni));
  Zapis("dds_frame", "type12_two_events", Frame12(zamok) + Frame12(svetlo));
  Zapis("dds_frame", "type12_event_before_ack", Frame12(zamok) + QByteArray(1, char(kAck)));
  Zapis("dds_frame", "type0_event_before_ack", Frame0(zvoni) + QByteArray(1, char(kAck)));
  QByteArray zly = Frame12(zvoni);
  // Only this byte changes, by one, so the frame keeps its length and all other bytes of
  // type12_event.
  zly[11] = static_cast<char>(zly[11] + 1);
  Zapis("dds_frame", "type12_bad_check", zly);

  // The recorder read-out of a type-2 module, answering Read EEPROM.
  DdsSimulator sim;
  sim.SetType(2);
  for (const Event& e : {zvoni, zamok, svetlo}) sim.AddRecorderEvent(e);
  // Declared after sim, so the descriptor is closed before the simulator is destroyed.
  Linka linka(sim.StartPty());
  linka.Posli(WithCheck(QByteArray::fromHex("090000f87f000000000000")));
  // Cakaj gathers everything up to the first 400 ms of silence, so an answer of several frames
  // becomes one seed.
  Zapis("dds_frame", "type2_recorder_readout", linka.Cakaj());
  linka.Posli(WithCheck(QByteArray::fromHex("0300000000000000000000")));
  Zapis("dds_frame", "ack", linka.Cakaj());
  sim.Stop();
}

void Modem() {
  using namespace gsmsim;
  // Each row is one conversation and gives one seed of the same name. check_pin asks for the PIN
  // state before and after entering the code, so both answers are in it; echo_on leaves out the
  // ate0 that the other rows send.
  const struct {
    const char* nazov;
    Sim sim;
    QByteArray prikazy;  // CR-ended lines, one at a time
    QByteArray vytacanie;
  } pripady[] = {
      {"check_ready", Sim::Ready, "at\rat&f\rate0\rat&k0\rat&d0\ratx3\rat+cpin?\rat+clip=1\r", {}},
      {"check_pin", Sim::Pin, "at\rate0\rat+cpin?\rat+cpin=\"1234\"\rat+cpin?\r", {}},
      {"check_puk", Sim::Puk, "at\rate0\rat+cpin?\r", {}},
      {"echo_on", Sim::Ready, "at\rat+cpin?\rat+clip?\ratq9x\r", {}},
      {"dial_connect", Sim::Ready, "ate0\ratd 0905123456\r", "CONNECT"},
      {"dial_busy", Sim::Ready, "ate0\ratd 0905123456\r", "BUSY"},
      {"dial_no_carrier", Sim::Ready, "ate0\ratd 0905123456\r", "NO CARRIER"},
  };
  for (const auto& p : pripady) {
    // A new simulator for each row, so that echo, PIN state and dial result do not carry over from
    // the row before.
    GsmSimulator sim;
    sim.SetSim(p.sim);
    // Must match the code that check_pin enters.
    sim.SetCodes("1234");
    if (!p.vytacanie.isEmpty()) sim.SetDialResult(p.vytacanie);
    Linka linka(sim.StartPty());
    QByteArray prijate;
    // The CR that ends the last command leaves an empty piece after the split, which is skipped:
    // "at\rate0\r" gives "at", "ate0" and "". The CR is put back when sending, and each answer is
    // awaited before the next command.
    for (const QByteArray& riadok : p.prikazy.split('\r')) {
      if (riadok.isEmpty()) continue;
      linka.Posli(riadok + '\r');
      prijate += linka.Cakaj();
    }
    // The first byte sets the size of the pieces the bytes come in.
    Zapis("modem_line", p.nazov, QByteArray(1, '\x07') + prijate);
    sim.Stop();
  }
  // Calls while the modem answers: RING and +CLIP between the answers.
  GsmSimulator sim;
  Linka linka(sim.StartPty());
  // Sent before the first call, because a modem reports the caller's number with +CLIP only once
  // this is switched on.
  linka.Posli("at+clip=1\r");
  QByteArray prijate = linka.Cakaj();
  sim.Ring("+421905123456");
  prijate += linka.Cakaj();
  // No wait between this command and the call, so the answer and the call's lines can arrive
  // together.
  linka.Posli("at\r");
  sim.Ring("0905111222", 129);
  prijate += linka.Cakaj();
  // The same bytes twice, in different pieces: the target computes 1 + 3 % 32 = 4 bytes for this
  // seed and 1 + 31 % 32 = 32, its largest size, for the next.
  Zapis("modem_line", "calls", QByteArray(1, '\x03') + prijate);
  Zapis("modem_line", "calls_whole", QByteArray(1, '\x1f') + prijate);
  sim.Stop();
}

void Zariadenia() {
  using namespace bussim;
  constexpr int kAdresa = 7;
  BusSimulator sim;
  sim.AddDevice(kAdresa, 4);
  sim.SetAsleep(kAdresa, false);
  sim.SetCapacity(kAdresa, 1000);
  const QDateTime kedy(QDate(2026, 3, 14), QTime(8, 30, 5));
  // 25 events 97 seconds apart, the last at 9:08:53, with the characters 0, 1 and 2 taking turns.
  for (int i = 0; i < 25; ++i) sim.AddRandomKeyEvent(kAdresa, kedy.addSecs(i * 97), "012"[i % 3]);
  sim.AddRecord(kAdresa, RecorderRecord(kedy, QByteArray(8, '\xCC'), '0'));  // a status record
  sim.SetKey(kAdresa, 0, "010203040506070f");
  // Two hex digits longer than the key in slot 0, while the key_reader target accepts only 16
  // characters from either slot.
  sim.SetKey(kAdresa, 1, "0a0b0c0d0e0f10be03");
  // The payload of the module's reply to one command.
  const auto odpoved = [&](const QByteArray& prikaz) {
    QByteArray prijate;
    for (const auto& o : sim.Feed(VytvorSpravu(kAdresa, prikaz))) prijate += o.bytes;
    QByteArray text;
    // Without a recognisable reply the payload is empty, and the seed holds just its leading byte.
    if (!VyberOdpovedZariadenia(prijate, kAdresa, text)) return QByteArray();
    return OverOdpovedPoObnoveni(text).payload;
  };
  // The first byte chooses the block asked for.
  Zapis("battery_recorder", "block_0", QByteArray(1, '\0') + odpoved("B00"));
  Zapis("battery_recorder", "block_1", QByteArray(1, '\1') + odpoved("B01"));
  // The command names the block in hexadecimal and the leading byte holds the same number: 0x59 is
  // 89.
  Zapis("battery_recorder", "block_89_empty", QByteArray(1, char(89)) + odpoved("B59"));
  Zapis("battery_recorder", "pointer", QByteArray(1, '\0') + odpoved("P?"));
  Zapis("battery_recorder", "key_count", QByteArray(1, '\0') + odpoved("M?"));

  // Key reader lines, and the read-back of a device's identifiers.
  QByteArray riadky;
  for (const char* predpona : {"K=", "K1=", "K2=", "K0"}) riadky += ReaderLine(predpona, RandomKeyIdentifier());
  // The low bit of the leading byte says whether K0 counts and the rest sets the piece size. 0x11
  // gives K0 on and 1 + 8 = 9 bytes; 0x10 below keeps the 9 bytes with K0 off.
  Zapis("key_reader", "reader_lines", QByteArray(1, '\x11') + riadky);
  Zapis("key_reader", "reader_lines_k0", QByteArray(1, '\x10') + riadky);
  Zapis("key_reader", "reader_line_lower", QByteArray(1, '\x0b') + ReaderLine("k1=", "0a0b0c0d0e0f10be"));
  Zapis("key_reader", "key_count", QByteArray(1, '\x01') + odpoved("M?"));
  Zapis("key_reader", "key_slot_0", QByteArray(1, '\x01') + odpoved("K000?"));
  Zapis("key_reader", "key_slot_1", QByteArray(1, '\x01') + odpoved("K001?"));
  // At capacity 2000 the slot is asked for with four digits, K0000?, where 1000 took three.
  sim.SetCapacity(kAdresa, 2000);
  Zapis("key_reader", "key_slot_0_wide", QByteArray(1, '\x01') + odpoved("K0000?"));
}

// The lock files of the key import's tests.
void SuboryZamkov() {
  const QString subor = QString::fromUtf8(
      "[hlavicka]\r\n"
      "1=ffffffffffffffff ignored section\r\n"
      "[inicializacia]\r\n"
      "PocetKlucov= 6 \r\n"
      "1=  010203040506070F   Ján  Novák  \r\n"
      "1PCK=7\r\n"
      "1P=správca budovy\r\n"
      "1PO=3\r\n"
      "1CB=12\r\n"
      "2=0A0B0C0D0E0F10BE Ľubica Šťastná\r\n"
      "2PCK=2a\r\n"
      "3=aabbccddeeff0021\r\n"
      "4=11223344556677FF Iný Majiteľ\r\n"
      "4PO=9\r\n"
      "5=0a0b0c0d0e0f10be Druhý raz\r\n"
      "6=abc Peter\r\n");
  Zapis("lock_file", "keys_cp1250.zm", platform::toCp1250(subor));
  Zapis("lock_file", "keys_utf8_bom.az", "\xEF\xBB\xBF" + subor.toUtf8());
  Zapis("lock_file", "fewer_lines.zm", "[inicializacia]\nPocetKlucov=3\n1=010203040506070f Eva\n2=0a0b0c0d0e0f10be\n");
  Zapis("lock_file", "count_words.zm", "[INICIALIZACIA]\nPocetKlucov=tri\n1=010203040506070f\n");
  Zapis("lock_file", "count_fraction.zm",
        "[inicializacia]\nPocetKlucov=1.5e0\n1=\"010203040506070f Eva\"\n2PCK=-2147483648\n");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  // Has to precede the writers: with an empty gKoren their paths would start at the file system's
  // root.
  gKoren = QString::fromLocal8Bit(argv[1]);
  Interkom();
  Modem();
  Zariadenia();
  SuboryZamkov();
  return 0;
}
