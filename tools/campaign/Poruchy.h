#pragma once

// Fault runs of the campaign: while the program runs, trouble comes and goes
// in episodes (a pause of 1 to 4 s, then the fault for 1 to 6 s), of one kind:
//
//   cable   the bus cable pulled: no device answers; then back
//   device  the serial device removed (the simulator's pseudo-terminal
//           closed and its name gone), then a new one under the same name
//   garble  30 % of the replies bent at random: a byte changed, the frame
//           cut in two, noise before it, a wrong checksum, late or missing
//   disk    the program folder, a small file system of its own (tmpfs),
//           filled up to its last byte; then the ballast removed
//
// An episode under way ends before every restart of the program and before
// the last start, which reads everything the devices hold.

#include <QString>
#include <optional>
#include <random>

namespace bussim {
class BusSimulator;
}

namespace kampan {

enum class DruhPoruchy { Kabel, Zariadenie, Sum, Disk };

// The disk fault's file system unless told otherwise (--disk-mib): room for
// the database, the INI file, the write-ahead log and the start-up's
// compaction copy (made only with 32 MiB and more free).
constexpr int kVelkostDiskuMiB = 64;

std::optional<DruhPoruchy> DruhPoruchyZNazvu(const QString& nazov);

class Poruchy {
 public:
  // diskMiB: the size of the disk fault's file system.
  Poruchy(DruhPoruchy druh, bussim::BusSimulator& sim, QString link, quint32 seed, int diskMiB);
  ~Poruchy();
  Poruchy(const Poruchy&) = delete;
  Poruchy& operator=(const Poruchy&) = delete;

  // The disk fault: mounts a small tmpfs on the (empty) program folder.
  // False with the reason when this system does not allow it (not root).
  bool PripravDisk(const QString& home, QString* chyba);
  // Unmounts it again; the files of the folder are copied to `kopia` first,
  // so that a failing run keeps them.
  void OdpojDisk(const QString& kopia);

  // Called often while the program runs: starts and ends the episodes.
  void Krok();
  // Ends an episode under way (the line plugged in, the disk freed).
  void Ukonci();

  // "faults: <kind>, <episodes> episodes, <seconds> s in all[, <bent> replies bent]"
  QString Riadok() const;

 private:
  void Zacni();
  void Skonci();
  bool Zaplnene() const;

  DruhPoruchy druh_;
  bussim::BusSimulator& sim_;
  QString link_;
  std::mt19937 rng_;
  int diskMiB_;
  QString disk_;  // the mounted folder
  bool pripojeny_ = false;
  bool trva_ = false;
  qint64 dalsiaZmenaMs_ = -1;  // when the next episode starts or the current one ends
  int epizod_ = 0;
  qint64 trvanieMs_ = 0;
  qint64 zaciatokMs_ = 0;
  int plnych_ = 0;  // episodes whose ballast filled the disk to its last byte
};

}  // namespace kampan
