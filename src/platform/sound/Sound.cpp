/*
 * Turns a playback request into a child process that runs the first command-line player found, and
 * routes requests to the service in force. PlaySound asks sound() for that service: the installed
 * one, or else a player object built on first use. The player object keeps one current process in
 * process_, and play stops the old sound before it checks the new file, so a failed request also
 * leaves silence.
 */
#include "platform/sound/Sound.h"

#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace platform {
namespace {

// Plays through the desktop's command-line WAV player (PipeWire, PulseAudio
// or ALSA, whichever is installed), started with an argument list, never
// through a shell. Looping restarts the player when it ends.
class PlayerProcessSound final : public SoundService {
 public:
  ~PlayerProcessSound() override { stop(); }

  bool play(const QString& path, bool loop) override {
    stop();
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    const QString player = Player();
    if (player.isEmpty()) return false;
    path_ = path;
    loop_ = loop;
    return Start(player);
  }

  void stop() override {
    loop_ = false;
    if (process_) {
      QProcess* p = process_;
      process_ = nullptr;
      // With its connections dropped, the finished signal raised during the wait below reaches no
      // handler, so a killed loop is not started again.
      p->disconnect();
      p->kill();
      p->waitForFinished(200);
      p->deleteLater();
    }
  }

 private:
  static QString Player() {
    for (const char* name : {"pw-play", "paplay", "aplay"}) {
      const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
      if (!found.isEmpty()) return found;
    }
    return {};
  }

  bool Start(const QString& player) {
    auto* p = new QProcess();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->setStandardOutputFile(QProcess::nullDevice());
    QStringList args;
    if (QFileInfo(player).fileName() == QLatin1String("aplay")) args << QStringLiteral("-q");
    // A relative name beginning with "-" must not read as an option.
    args << (path_.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + path_ : path_);
    // Each round of a loop is a new process. The comparison with process_ ignores an end reported
    // by a process that is no longer the current one.
    QObject::connect(p, &QProcess::finished, p, [this, p, player](int, QProcess::ExitStatus) {
      if (process_ != p) return;
      process_ = nullptr;
      p->deleteLater();
      if (loop_) Start(player);
    });
    process_ = p;
    p->start(player, args);
    if (!p->waitForStarted(1000)) {
      process_ = nullptr;
      p->deleteLater();
      return false;
    }
    return true;
  }

  QPointer<QProcess> process_;
  QString path_;
  bool loop_ = false;
};

// Not owned: whoever installs a service must reset this before the object is destroyed.
SoundService* gService = nullptr;

}  // namespace

SoundService& sound() {
  if (gService) return *gService;
  static PlayerProcessSound real;
  return real;
}

void SetSoundService(SoundService* service) { gService = service; }

bool PlaySound(const QString& path, int flags) {
  if (path.isEmpty()) {
    sound().stop();
    return false;
  }
  return sound().play(path, (flags & kSoundLoop) != 0);
}

}  // namespace platform
