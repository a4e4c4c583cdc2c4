#pragma once

// The pseudo-terminal a simulator answers on, opened the way a serial device
// looks to the program: raw bytes at the line's speed.

#include <termios.h>

#include <QString>

namespace simpty {

struct Pty {
  int master = -1;  // the simulator's end, non-blocking
  int slave = -1;   // held open by the simulator, so the master never sees a hang-up
  QString path;     // the device the program opens; empty when none could be had
};

// Opens a raw pair at `rychlost` (a termios speed); both ends close on exec.
Pty OtvorPty(speed_t rychlost = B9600);

// Points `link` at `path`, replacing whatever stood there; false when the
// link cannot be made.
bool Prepoj(const QString& path, const QString& link);

}  // namespace simpty
