#include "platform/ui/MediaPlayer.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// The player comes from the media module, which the first player loads: without a file it is
// Unavailable, with one it is Stopped until played, and the volume stays within 0 to 1.
TEST(MediaPlayerTest, PlayerFromTheMediaModuleFollowsItsFile) {
  TMediaPlayer player;
  EXPECT_EQ(player.State(), TMediaState::Unavailable);
  player.SetVolume(2.0f);
  EXPECT_FLOAT_EQ(player.Volume(), 1.0f);
  player.SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(player.Volume(), 0.0f);
  player.SetFileName(QStringLiteral("/nonexistent/sound.wav"));
  EXPECT_EQ(player.FileName(), QStringLiteral("/nonexistent/sound.wav"));
  EXPECT_EQ(player.State(), TMediaState::Stopped);
  player.Clear();
  EXPECT_TRUE(player.FileName().isEmpty());
  EXPECT_EQ(player.State(), TMediaState::Unavailable);
}

}  // namespace
}  // namespace zt
