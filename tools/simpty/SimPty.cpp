/*
 * Opens a pseudo-terminal pair and links a caller-chosen name to its slave device.
 */
#include "simpty/SimPty.h"

#include <fcntl.h>
#include <pty.h>

#include <QFile>

namespace simpty {

Pty OtvorPty(speed_t rychlost) {
  Pty p;
  char name[256] = {};
  if (::openpty(&p.master, &p.slave, name, nullptr, nullptr) != 0) return {};
  termios t{};
  if (::tcgetattr(p.slave, &t) == 0) {
    // Otherwise the terminal's default echo would send the simulator's own bytes back to it.
    cfmakeraw(&t);
    cfsetispeed(&t, rychlost);
    cfsetospeed(&t, rychlost);
    ::tcsetattr(p.slave, TCSANOW, &t);
  }
  ::fcntl(p.master, F_SETFL, ::fcntl(p.master, F_GETFL) | O_NONBLOCK);
  ::fcntl(p.master, F_SETFD, FD_CLOEXEC);
  ::fcntl(p.slave, F_SETFD, FD_CLOEXEC);
  p.path = QString::fromLocal8Bit(name);
  return p;
}

bool Prepoj(const QString& path, const QString& link) {
  // QFile::link fails if the name exists; a failed remove, as on first use, is ignored.
  QFile::remove(link);
  return QFile::link(path, link);
}

}  // namespace simpty
