/*
 * Brings one kind of trouble on the simulated bus or the program folder and takes it away again,
 * in episodes timed by polling. Krok compares a monotonic clock with the next change and calls
 * Zacni or Skonci, which undo each other kind by kind; Ukonci closes an open episode early. All
 * random draws come from one seeded generator. For the disk kind, PripravDisk has to succeed
 * before the first Krok, because the ballast goes into the folder it mounted.
 */
#include "Poruchy.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "bussim/BusSimulator.h"

namespace kampan {

namespace {

constexpr int kPodielSumu = 30;  // percent of the replies bent in a garble episode
const QString kBalast = QStringLiteral("/.ballast");

// Monotonic, so setting the system clock neither stretches nor cuts an episode; it counts from the
// first call.
qint64 Teraz() {
  static QElapsedTimer hodiny;
  if (!hodiny.isValid()) hodiny.start();
  return hodiny.elapsed();
}

}  // namespace

std::optional<DruhPoruchy> DruhPoruchyZNazvu(const QString& nazov) {
  if (nazov == QLatin1String("cable")) return DruhPoruchy::Kabel;
  if (nazov == QLatin1String("device")) return DruhPoruchy::Zariadenie;
  if (nazov == QLatin1String("garble")) return DruhPoruchy::Sum;
  if (nazov == QLatin1String("disk")) return DruhPoruchy::Disk;
  return std::nullopt;
}

// The xor sets this random sequence apart from the one in Programovanie, which mixes in another
// constant, even if both get the same seed.
Poruchy::Poruchy(DruhPoruchy druh, bussim::BusSimulator& sim, QString link, quint32 seed, int diskMiB)
    : druh_(druh), sim_(sim), link_(std::move(link)), rng_(seed ^ 0xFA17u), diskMiB_(diskMiB) {}

Poruchy::~Poruchy() {
  Ukonci();
  OdpojDisk({});
}

bool Poruchy::PripravDisk(const QString& home, QString* chyba) {
  if (!QDir().mkpath(home)) {
    *chyba = "cannot create " + home;
    return false;
  }
  const QByteArray volby = "size=" + QByteArray::number(diskMiB_) + "m,mode=0700";
  if (::mount("tmpfs", QFile::encodeName(home).constData(), "tmpfs", 0, volby.constData()) != 0) {
    *chyba = "cannot mount a small file system on " + home + " (" + QString::fromLocal8Bit(std::strerror(errno)) +
             "; the disk fault needs root)";
    return false;
  }
  // Set only after the mount worked; without it OdpojDisk returns at once and unmounts nothing.
  disk_ = home;
  pripojeny_ = true;
  return true;
}

// Copies only the files directly in the folder, hidden ones included, so Ukonci should come first
// or the ballast is copied too. The detaching unmount succeeds even while a file there is still
// open.
void Poruchy::OdpojDisk(const QString& kopia) {
  if (!pripojeny_) return;
  if (!kopia.isEmpty() && QDir().mkpath(kopia))
    for (const QString& f : QDir(disk_).entryList(QDir::Files | QDir::Hidden | QDir::System))
      QFile::copy(disk_ + '/' + f, kopia + '/' + f);
  ::umount2(QFile::encodeName(disk_).constData(), MNT_DETACH);
  pripojeny_ = false;
}

bool Poruchy::Zaplnene() const {
  struct statvfs s {};
  return ::statvfs(QFile::encodeName(disk_).constData(), &s) == 0 && s.f_bavail == 0;
}

void Poruchy::Zacni() {
  switch (druh_) {
    case DruhPoruchy::Kabel: {
      bussim::Fault f;
      f.kind = bussim::FaultKind::NoAnswer;
      f.count = -1;
      sim_.AddFault(f);
      break;
    }
    case DruhPoruchy::Zariadenie:
      sim_.Stop();  // the name goes with the line
      break;
    case DruhPoruchy::Sum:
      // Each episode draws a new seed, so the noise differs between episodes yet repeats with the
      // campaign's seed.
      sim_.SetRandomFaults(kPodielSumu, rng_());
      break;
    case DruhPoruchy::Disk: {
      QFile f(disk_ + kBalast);
      if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QByteArray blok(64 * 1024, 'b');
        // The flush matters: QFile buffers writes, and a full disk shows only when the data
        // reaches it. Whole blocks go first, then single bytes fill what is too small for a block.
        while (f.write(blok) == blok.size() && f.flush()) {
        }
        const QByteArray bajt(1, 'b');
        while (f.write(bajt) == 1 && f.flush()) {
        }
      }
      if (Zaplnene()) ++plnych_;
      break;
    }
  }
  trva_ = true;
  ++epizod_;
  zaciatokMs_ = Teraz();
}

void Poruchy::Skonci() {
  switch (druh_) {
    case DruhPoruchy::Kabel:
      sim_.ClearFaults();
      break;
    case DruhPoruchy::Zariadenie:
      // A new line under the same name; the devices keep their records.
      sim_.StartPty(link_);
      break;
    case DruhPoruchy::Sum:
      sim_.SetRandomFaults(0);
      break;
    case DruhPoruchy::Disk:
      QFile::remove(disk_ + kBalast);
      break;
  }
  trva_ = false;
  trvanieMs_ += Teraz() - zaciatokMs_;
}

// At most one change per call. If the first call at 0 draws 2500, the fault starts with the first
// call from 2500 on; a draw of 4000 there ends it 4000 ms after that call.
void Poruchy::Krok() {
  const qint64 t = Teraz();
  if (dalsiaZmenaMs_ < 0) {
    dalsiaZmenaMs_ = t + std::uniform_int_distribution<int>(1000, 4000)(rng_);
    return;
  }
  if (t < dalsiaZmenaMs_) return;
  if (trva_) {
    Skonci();
    dalsiaZmenaMs_ = t + std::uniform_int_distribution<int>(1000, 4000)(rng_);
  } else {
    Zacni();
    dalsiaZmenaMs_ = t + std::uniform_int_distribution<int>(1000, 6000)(rng_);
  }
}

void Poruchy::Ukonci() {
  if (trva_) Skonci();
  dalsiaZmenaMs_ = -1;  // the next start first runs a while without trouble
}

// The names are picked by enum value, so their order must follow DruhPoruchy. An episode still
// open adds no time yet.
QString Poruchy::Riadok() const {
  static const char* const kNazvy[] = {"cable", "device", "garble", "disk"};
  QString r = QString("faults: %1, %2 episodes, %3 s in all")
                  .arg(QLatin1String(kNazvy[int(druh_)]))
                  .arg(epizod_)
                  .arg(trvanieMs_ / 1000.0, 0, 'f', 1);
  if (druh_ == DruhPoruchy::Sum) r += QString(", %1 replies bent").arg(sim_.RandomFaultsDone());
  if (druh_ == DruhPoruchy::Disk) r += QString(", %1 of them with the disk full to its last byte").arg(plnych_);
  return r;
}

}  // namespace kampan
