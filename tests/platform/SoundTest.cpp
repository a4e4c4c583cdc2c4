// The sound layer: requests as the program makes them, and the real backend.

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "platform/sound/RecordingSound.h"
#include "platform/sound/Sound.h"
#include "support/Harness.h"

namespace {

TEST(Sound, RequestsReplaceEachOtherAndAnEmptyPathStops) {
  platform::RecordingSound zvuk;
  EXPECT_TRUE(platform::PlaySound(QStringLiteral("/x/sirena.wav"), platform::kSoundAsync | platform::kSoundLoop));
  EXPECT_TRUE(zvuk.looping);
  platform::PlaySound(QStringLiteral("/x/vyzva.wav"), platform::kSoundAsync);
  EXPECT_EQ(zvuk.playing, QStringLiteral("/x/vyzva.wav"));
  EXPECT_FALSE(zvuk.looping);
  EXPECT_FALSE(platform::PlaySound(QString(), platform::kSoundAsync));
  EXPECT_TRUE(zvuk.playing.isEmpty());
}

TEST(Sound, TheRealBackendPlaysThroughThePlayerAndStopsIt) {
  testing_support::TempProgramFolder folder;
  // A player of the test's own, first on the search path: it notes its
  // process and arguments, then plays for a long time.
  folder.write("bin/pw-play", "#!/bin/sh\necho \"$$ $*\" >> \"$(dirname \"$0\")/calls\"\nexec sleep 30\n");
  ASSERT_TRUE(QFile::setPermissions(folder.file("bin/pw-play"), QFile::ReadOwner | QFile::ExeOwner));
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(folder.file("bin")) + ':' + path);
  auto calls = [&] { return QString::fromLocal8Bit(folder.read("bin/calls")).split('\n', Qt::SkipEmptyParts); };

  // A missing file plays nothing and starts no player.
  EXPECT_FALSE(platform::PlaySound(folder.file("nie.wav"), platform::kSoundAsync));
  folder.write("ticho.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
  EXPECT_TRUE(platform::PlaySound(folder.file("ticho.wav"), platform::kSoundAsync | platform::kSoundLoop));
  QElapsedTimer t;
  t.start();
  while (calls().isEmpty() && t.elapsed() < 5000) QThread::msleep(10);
  ASSERT_EQ(calls().size(), 1);
  const QStringList call = calls()[0].split(' ');
  ASSERT_EQ(call.size(), 2);
  EXPECT_EQ(call[1], folder.file("ticho.wav"));
  const pid_t player = call[0].toInt();
  EXPECT_EQ(::kill(player, 0), 0);

  // An empty path stops it, and a looped sound does not start again.
  EXPECT_FALSE(platform::PlaySound(QString(), platform::kSoundAsync));
  EXPECT_NE(::kill(player, 0), 0);
  QCoreApplication::processEvents();
  QThread::msleep(100);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls().size(), 1);
  qputenv("PATH", path);
}

}  // namespace
