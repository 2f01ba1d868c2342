// A screen opened over a game still on the field covers it: the board opened from
// the game-over screen shows none of the wall's colours through its list and title.
#include <gtest/gtest.h>

#include <algorithm>

#include "WindowFixture.h"

namespace window_test {
namespace {

class ScreenBackdropTest : public WindowTest {
 protected:
  // Pixels of a strong colour (a brick's), as a share of the frame.
  double ColouredShare() const {
    int coloured = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        Rgb c = At(x, y);
        if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 80) ++coloured;
      }
    return static_cast<double>(coloured) / (static_cast<double>(width) * height);
  }
};

TEST_F(ScreenBackdropTest, TheBoardOpenedFromGameOverHidesTheWall) {
  BuildToMainMenu();
  Open(270, 480);
  Gm().OnEndlessPressed();
  Frames(60);
  Draw();
  ASSERT_GT(ColouredShare(), 0.1) << "the wall is in view before the game ends";
  Gm().GameOver();
  Frames(30);
  Gm().OnShowLederboardPressed();
  Frames(60);
  ASSERT_TRUE(Shown("Leaderboard"));
  Draw();
  EXPECT_LT(ColouredShare(), 0.002);
}

}  // namespace
}  // namespace window_test
