#pragma once

// WAV playback as the program uses it: one sound at a time, started
// asynchronously, optionally looped; a new sound replaces the one playing and
// an empty path stops it. A missing file or sound device plays nothing and is
// never an error for the caller.

#include <QString>

namespace platform {

// Flag values of a playback request.
enum SoundFlag : int {
  kSoundAsync = 1,  // return at once (every request here is asynchronous)
  kSoundLoop = 8,   // repeat until replaced or stopped
};

class SoundService {
 public:
  virtual ~SoundService() = default;
  // Starts the file (stopping whatever plays); false when nothing could start.
  virtual bool play(const QString& path, bool loop) = 0;
  virtual void stop() = 0;
};

SoundService& sound();
void SetSoundService(SoundService* service);  // nullptr restores the real one

// The request as the callers make it: path and flags (kSoundAsync,
// kSoundLoop). An empty path stops the sound. True when playback started.
bool PlaySound(const QString& path, int flags);

}  // namespace platform
