#include "platform/FolderSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace platform {

bool SyncFolderOf(const QString& filePath) {
  const QByteArray folder = QFile::encodeName(QFileInfo(filePath).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A file system that offers no flush of a folder (EINVAL) keeps its names
  // by its own means: nothing is left to flush there.
  const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
  const int why = errno;
  ::close(fd);
  errno = why;
  return flushed;
}

}  // namespace platform
