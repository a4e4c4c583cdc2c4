#pragma once

// A real small file system (tmpfs) mounted on a folder for one test: one that
// fills up, or one mounted read-only. Needs the right to mount (root); a test
// skips when mounting is refused.

#include <QString>

namespace testing_support {

class MalyDisk {
 public:
  // Mounts a tmpfs of `kib` KiB on `priecinok` (created when missing),
  // read-only when asked. False when the system refuses.
  bool Pripoj(const QString& priecinok, int kib, bool lenNaCitanie = false);
  // Fills the file system with a ballast file to its last byte, or until
  // only `nechajVolnych` bytes are left free.
  void Zapln(qint64 nechajVolnych = 0);
  // Removes the ballast: room again.
  void Uvolni();
  ~MalyDisk();

  const QString& cesta() const { return cesta_; }

 private:
  QString cesta_;
  bool pripojeny_ = false;
};

}  // namespace testing_support
