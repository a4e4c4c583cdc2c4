#pragma once

// A sound backend that plays nothing and remembers every request, for tests
// and for machines without a sound device.

#include <QString>
#include <vector>

#include "platform/sound/Sound.h"

namespace platform {

class RecordingSound final : public SoundService {
 public:
  struct Request {
    QString path;  // empty: stop
    bool loop = false;
  };

  // Installs itself as the program's sound service; the real one comes back
  // when the object goes.
  RecordingSound() { SetSoundService(this); }
  ~RecordingSound() override { SetSoundService(nullptr); }
  RecordingSound(const RecordingSound&) = delete;
  RecordingSound& operator=(const RecordingSound&) = delete;

  bool play(const QString& path, bool loop) override {
    requests.push_back({path, loop});
    playing = path;
    looping = loop;
    return true;
  }
  void stop() override {
    requests.push_back({QString(), false});
    playing.clear();
    looping = false;
  }

  std::vector<Request> requests;
  QString playing;  // what plays now (empty: silence)
  bool looping = false;
};

}  // namespace platform
