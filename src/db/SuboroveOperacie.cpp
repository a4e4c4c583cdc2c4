/*
 * Wraps the POSIX calls that rename, delete and set rights on database files. Paths are turned
 * into file-system bytes with QFile::encodeName first, and a failed move or delete puts the errno
 * text into chyba when the caller passed one. Both moves sync the target's folder only after the
 * name has changed.
 */
#include "db/SuboroveOperacie.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "platform/FolderSync.h"

namespace db {
namespace {

QString Popis(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

bool PresunBezNahradenia(const QString& z, const QString& na, QString* chyba) {
  const QByteArray zB = QFile::encodeName(z);
  const QByteArray naB = QFile::encodeName(na);
  if (::renameat2(AT_FDCWD, zB.constData(), AT_FDCWD, naB.constData(), RENAME_NOREPLACE) == 0) {
    platform::SyncFolderOf(na);
    return true;
  }
  int err = errno;
  // These two mean the no-replace flag or the call itself is not supported; other errors, such as
  // EEXIST, go straight to the report.
  if (err == EINVAL || err == ENOSYS) {
    // A file system without no-replace renames: a hard link refuses an
    // existing name just as well.
    if (::link(zB.constData(), naB.constData()) == 0) {
      ::unlink(zB.constData());
      platform::SyncFolderOf(na);
      return true;
    }
    err = errno;
  }
  if (chyba) *chyba = Popis(err);
  return false;
}

bool PresunSNahradenim(const QString& z, const QString& na, QString* chyba) {
  if (::rename(QFile::encodeName(z).constData(), QFile::encodeName(na).constData()) != 0) {
    if (chyba) *chyba = Popis(errno);
    return false;
  }
  platform::SyncFolderOf(na);
  return true;
}

QString KonecnyCiel(const QString& cesta) {
  const QFileInfo info(cesta);
  if (!info.isSymLink()) return cesta;
  const QString ciel = info.canonicalFilePath();
  return ciel.isEmpty() ? cesta : ciel;  // a dangling link stays as it is
}

bool PrenesPravaSuboru(const QString& vzor, const QString& kopia) {
  struct stat st {};
  if (::stat(QFile::encodeName(vzor).constData(), &st) != 0) return false;
  const QByteArray k = QFile::encodeName(kopia);
  // Owner first: a change of owner may clear the set-id bits the mode restores.
  if (::chown(k.constData(), st.st_uid, st.st_gid) != 0) {
    // A uid of -1 leaves the owner alone, so the group is still tried when the owner may not be
    // changed. The outcome is ignored because only the mode decides the result.
    [[maybe_unused]] const int groupOnly = ::chown(k.constData(), static_cast<uid_t>(-1), st.st_gid);
  }
  // The mask drops the file type and keeps the set-id and sticky bits: 0100640 becomes 0640.
  return ::chmod(k.constData(), st.st_mode & 07777) == 0;
}

bool ZmazSubor(const QString& cesta, QString* chyba) {
  const QByteArray b = QFile::encodeName(cesta);
  if (::unlink(b.constData()) == 0 || errno == ENOENT) return true;
  if (chyba) *chyba = Popis(errno);
  return false;
}

void ZmazDatabazovySubor(const QString& cesta) {
  for (const char* pripona : {"-wal", "-shm", "-journal"}) ZmazSubor(cesta + QString::fromLatin1(pripona));
  ZmazSubor(cesta);
}

}  // namespace db
