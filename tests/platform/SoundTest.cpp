// The sound layer: requests as the program makes them, and the real backend.

#include <gtest/gtest.h>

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

TEST(Sound, TheRealBackendNeverFailsOnAMissingFileOrDevice) {
  testing_support::TempProgramFolder folder;
  // A missing file plays nothing.
  EXPECT_FALSE(platform::PlaySound(folder.file("nie.wav"), platform::kSoundAsync));
  // An existing file starts when a player exists, and stops on request either way.
  folder.write("ticho.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
  platform::PlaySound(folder.file("ticho.wav"), platform::kSoundAsync | platform::kSoundLoop);
  platform::PlaySound(QString(), platform::kSoundAsync);
  SUCCEED();
}

}  // namespace
