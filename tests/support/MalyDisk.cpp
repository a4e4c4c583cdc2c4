/*
 * Puts a tmpfs of limited size on a folder, fills it through one ballast file and detaches it at
 * the end. The folder is remembered only once the mount succeeds, so Zapln and Uvolni come after a
 * Pripoj that returned true.
 */
#include "support/MalyDisk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <algorithm>

namespace testing_support {

bool MalyDisk::Pripoj(const QString& priecinok, int kib, bool lenNaCitanie) {
  if (!QDir().mkpath(priecinok)) return false;
  const QByteArray volby = "size=" + QByteArray::number(kib) + "k";
  if (::mount("tmpfs", QFile::encodeName(priecinok).constData(), "tmpfs", lenNaCitanie ? MS_RDONLY : 0,
              volby.constData()) != 0)
    return false;
  cesta_ = priecinok;
  pripojeny_ = true;
  return true;
}

void MalyDisk::Zapln(qint64 nechajVolnych) {
  QFile f(cesta_ + QStringLiteral("/ballast"));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  const QByteArray blok(64 * 1024, 'b');
  if (nechajVolnych > 0) {
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(cesta_).constData(), &s) != 0) return;
    // With 102400 bytes free and 10240 to leave, this writes 65536 bytes and then 26624.
    for (qint64 zostava = qint64(s.f_bavail) * qint64(s.f_frsize) - nechajVolnych; zostava > 0; zostava -= blok.size())
      if (f.write(blok.constData(), std::min<qint64>(zostava, blok.size())) <= 0 || !f.flush()) return;
    return;
  }
  while (f.write(blok) == blok.size() && f.flush()) {
  }
  const QByteArray bajt(1, 'b');
  while (f.write(bajt) == 1 && f.flush()) {
  }
}

void MalyDisk::Uvolni() { QFile::remove(cesta_ + QStringLiteral("/ballast")); }

MalyDisk::~MalyDisk() {
  // MNT_DETACH takes the mount off the folder even while a file on it is still open.
  if (pripojeny_) ::umount2(QFile::encodeName(cesta_).constData(), MNT_DETACH);
}

}  // namespace testing_support
