/*
 * Pins the exact text of the keys that saved values are stored under, because a changed spelling
 * would leave values already saved out of reach. It also checks the placeholder filling of Format
 * and that the fixed keys do not collide.
 */
#include "state/SaveKeys.h"

#include <gtest/gtest.h>

#include <set>

TEST(SaveKeys, NumberedKeysAreDecimalWithoutPadding) {
  struct Case {
    std::string got, expected;
  };
  for (const Case& c : {
           Case{SaveKeys::Stars(12), "stars12"},
           Case{SaveKeys::Stars(1), "stars1"},
           Case{SaveKeys::BestScore(12), "BestScore12"},
           Case{SaveKeys::BestScore(1), "BestScore1"},
           Case{SaveKeys::PuzzleBrick(3, 0), "P3,0"},
           Case{SaveKeys::EndlessBrick(3, 0), "E3,0"},
           Case{SaveKeys::EndlessBrick(9, 19), "E9,19"},
           Case{SaveKeys::BrickKey(false, 10, 2), "P10,2"},
           Case{SaveKeys::BrickKey(true, 0, 11), "E0,11"},
       })
    EXPECT_EQ(c.got, c.expected);
}

// An index may repeat or come out of order: with {4, 5}, {1} gives 5 and {0} gives 4, hence 5-4-5.
TEST(SaveKeys, FormatFillsNumberedPlaceholdersOnly) {
  EXPECT_EQ(SaveKeys::Format("{1}-{0}-{1}", {4, 5}), "5-4-5");
  EXPECT_EQ(SaveKeys::Format("SCORE:{0}", {-30}), "SCORE:-30");
  EXPECT_EQ(SaveKeys::Format("{2}{}{x}{0", {1}), "{2}{}{x}{0");  // nothing to fill: kept as written
  // Doubled braces are no escape: the inner {0} becomes 7 and the outer pair stays.
  EXPECT_EQ(SaveKeys::Format("{{0}}", {7}), "{7}");
}

// A set drops duplicates, so two keys with equal text would bring the size below the 15 listed.
TEST(SaveKeys, FixedKeysAreDistinct) {
  const std::set<std::string_view> keys = {
      SaveKeys::STATE,         SaveKeys::CONTINUE_ENDLESS,    SaveKeys::CONTINUE_PUZZLE,
      SaveKeys::PUZZLE_SCORE,  SaveKeys::ENDLESS_SCORE,       SaveKeys::ENDLESS_BEST_SCORE,
      SaveKeys::CURRENT_LEVEL, SaveKeys::PLAYER_NAME,         SaveKeys::MAX_LEVEL,
      SaveKeys::SOUND,         SaveKeys::ORTHOGRAPHIC_CAMERA, SaveKeys::BALLS_COUNT,
      SaveKeys::CURR_POS_Y,    SaveKeys::SOUND_VOLUME,        SaveKeys::MUSIC_VOLUME};
  EXPECT_EQ(keys.size(), 15u);
}
