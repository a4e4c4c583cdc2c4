#include "support/MalyDisk.h"

#include <sys/mount.h>

#include <QDir>
#include <QFile>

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

void MalyDisk::Zapln() {
  QFile f(cesta_ + QStringLiteral("/ballast"));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  const QByteArray blok(64 * 1024, 'b');
  while (f.write(blok) == blok.size() && f.flush()) {
  }
  const QByteArray bajt(1, 'b');
  while (f.write(bajt) == 1 && f.flush()) {
  }
}

void MalyDisk::Uvolni() { QFile::remove(cesta_ + QStringLiteral("/ballast")); }

MalyDisk::~MalyDisk() {
  if (pripojeny_) ::umount2(QFile::encodeName(cesta_).constData(), MNT_DETACH);
}

}  // namespace testing_support
