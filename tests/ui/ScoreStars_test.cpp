// The level-complete count-up: the counted score, the star marks, the ball bonus
// and the stored stars.
#include "ui/ScoreStars.h"

#include <gtest/gtest.h>

#include <limits>

#include "MenuFixture.h"

namespace ui_test {
namespace {

class ScoreStarsTest : public MenuTest {
 protected:
  ScoreStarsTest() { Frames(1); }

  /// Completes level `n` (thresholds 100/200/300) with `score` points and `balls` left.
  void Complete(int n, int score, int balls) {
    auto level = std::make_shared<LevelProfile>();
    level->level = n;
    level->firstStarScore = 100;
    level->secondStarScore = 200;
    level->thirdStarScore = 300;
    GameManager::Required().Profile = level;
    GameManager::SetState(GameState::Playing);
    GameManager::PuzzleScore = score;
    gm->BallsCount = balls;
    gm->OnLevelComplete();
  }

  int ShownScore() const { return std::stoi(stars->ScoreText->GetText().substr(6)); }
  int Lit() const {
    return int(stars->First->ActiveSelf()) + int(stars->Second->ActiveSelf()) + int(stars->Third->ActiveSelf());
  }
  bool EndButtons() const { return stars->MainMenuButton->ActiveSelf() && stars->NextLevelButton->ActiveSelf(); }

  /// Runs frames until the end buttons appear (at most `limit`); the frames it took.
  int RunToEnd(int limit = 400) {
    for (int f = 1; f <= limit; ++f) {
      Frames(1);
      if (EndButtons()) return f;
    }
    return -1;
  }
};

TEST_F(ScoreStarsTest, TwoThresholdsPassedLightTwoStarsAsTheScoreExceedsThem) {
  Complete(1, 250, 0);
  EXPECT_EQ(stars->ScoreText->GetText(), "SCORE:0");
  EXPECT_FALSE(EndButtons());
  int litAt100 = -1, litAt200 = -1;
  for (int f = 0; f < 400 && !EndButtons(); ++f) {
    int before = Lit();
    Frames(1);
    if (Lit() > before && litAt100 < 0)
      litAt100 = ShownScore();
    else if (Lit() > before)
      litAt200 = ShownScore();
  }
  ASSERT_TRUE(EndButtons());
  // Each mark lights in the step that first shows a score above its threshold.
  EXPECT_EQ(litAt100, 102);
  EXPECT_EQ(litAt200, 202);
  EXPECT_EQ(stars->StarsCount(), 2);
  EXPECT_FALSE(stars->Third->ActiveSelf());
  EXPECT_EQ(stars->ScoreText->GetText(), "SCORE:250");
  EXPECT_EQ(gm->GetStarsCount(1), 2);
}

TEST_F(ScoreStarsTest, StoredStarsNeverDrop) {
  scene->Store().SetInt(SaveKeys::Stars(1), 3);
  Complete(1, 250, 0);
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_EQ(stars->StarsCount(), 2);
  EXPECT_EQ(gm->GetStarsCount(1), 3);
}

TEST_F(ScoreStarsTest, TheBallBonusLightsTheThirdStarAfterItsWait) {
  Complete(2, 280, 1);
  // Count to 280, then the pause: the bonus step has not come yet.
  while (ShownScore() < 280) Frames(1);
  EXPECT_EQ(Lit(), 2);
  while (ShownScore() == 280) Frames(1);
  EXPECT_EQ(stars->ScoreText->GetText(), "SCORE:330");
  EXPECT_EQ(gm->BallsCount, 0);
  EXPECT_FALSE(stars->Third->ActiveSelf()) << "checked only after the step's 0.1 s wait";
  EXPECT_GE(gm->GetBestScore(2), 330);
  EXPECT_EQ(stars->BestScoreText->GetText(), "BEST:" + std::to_string(gm->GetBestScore(2)));
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_TRUE(stars->Third->ActiveSelf());
  EXPECT_EQ(gm->GetStarsCount(2), 3);
  EXPECT_EQ(GameManager::PuzzleScore, 280) << "the bonus goes to the shown and the best score only";
}

TEST_F(ScoreStarsTest, AScoreEqualToTheThresholdEarnsNothing) {
  Complete(1, 100, 0);
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_EQ(Lit(), 0);
  EXPECT_EQ(stars->StarsCount(), 0);
  EXPECT_EQ(gm->GetStarsCount(1), 0);
}

TEST_F(ScoreStarsTest, TenBallsAddFiveHundredInTenSteps) {
  Complete(1, 0, 10);
  while (gm->BallsCount == 10) Frames(1);
  std::vector<int> shown{ShownScore()}, balls{gm->BallsCount};
  while (!EndButtons()) {
    Frames(1);
    if (ShownScore() != shown.back()) {
      shown.push_back(ShownScore());
      balls.push_back(gm->BallsCount);
    }
  }
  EXPECT_EQ(shown, (std::vector<int>{50, 100, 150, 200, 250, 300, 350, 400, 450, 500}));
  EXPECT_EQ(balls, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(gm->GetBestScore(1), 500);
  EXPECT_EQ(stars->StarsCount(), 3);
  Frames(1);
  EXPECT_EQ(levelComplete->BallsCountText->GetText(), "BALLS:0");
}

// A score at the top of int's range (a hand-edited store) counts up to that top, and
// the ball bonus stays there: never a wrapped, negative score or best.
TEST_F(ScoreStarsTest, AScoreAtTheTopOfTheRangeCountsUpWithoutWrapping) {
  const int top = std::numeric_limits<int>::max();
  Complete(3, top, 2);
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_EQ(ShownScore(), top);
  EXPECT_EQ(gm->GetBestScore(3), top);
  EXPECT_EQ(stars->StarsCount(), 3);
}

TEST_F(ScoreStarsTest, ASecondShowOfTheShownScreenStartsNoSecondCountUp) {
  Complete(1, 0, 4);
  Frames(10);
  levelComplete->Show();
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_EQ(gm->BallsCount, 0);
  EXPECT_EQ(gm->GetBestScore(1), 200);
  Frames(60);
  EXPECT_EQ(gm->BallsCount, 0);
}

TEST_F(ScoreStarsTest, EachCompletedLevelCountsItsOwnStars) {
  Complete(1, 350, 0);
  ASSERT_GT(RunToEnd(), 0);
  ASSERT_EQ(stars->StarsCount(), 3);
  Complete(2, 150, 0);
  EXPECT_EQ(Lit(), 0) << "marks are put out when the next count-up starts";
  ASSERT_GT(RunToEnd(), 0);
  EXPECT_EQ(stars->StarsCount(), 1);
  EXPECT_EQ(gm->GetStarsCount(1), 3);
  EXPECT_EQ(gm->GetStarsCount(2), 1);
}

TEST_F(ScoreStarsTest, TheCountUpTakesItsWaits) {
  Complete(1, 50, 2);
  // 101 steps of at least one frame each, 0.2 s, then 0.1 s per ball.
  int frames = RunToEnd();
  EXPECT_GE(frames, 101 + 12 + 2 * 6);
  EXPECT_LE(frames, 101 + 12 + 2 * 6 + 6);
}

TEST_F(ScoreStarsTest, AHugeSupplyIsCountedInBoundedTimeWithTheFullBonus) {
  // 100,000 balls at a tenth of a second each would count for hours.
  Complete(1, 0, 100000);
  const int frames = RunToEnd(101 + 12 + ScoreStars::MAX_COUNT_STEPS * 6 + 12);
  ASSERT_GT(frames, 0);
  EXPECT_EQ(gm->BallsCount, 0);
  EXPECT_EQ(gm->GetBestScore(1), 100000 * 50);
  EXPECT_EQ(stars->StarsCount(), 3) << "one batch passes every threshold; each still lights";
}

TEST_F(ScoreStarsTest, CountsOnlyInLevelComplete) {
  GameManager::SetState(GameState::Playing);
  stars->ScoreText->SetText("untouched");
  stars->StartCountScore();
  Frames(5);
  EXPECT_EQ(stars->ScoreText->GetText(), "untouched");
}

TEST_F(ScoreStarsTest, LeavingTheScreenStopsTheCountAndStoresNoStars) {
  Complete(1, 250, 0);
  Frames(60);
  ASSERT_GE(Lit(), 1);
  levelComplete->Hide();
  Frames(200);
  EXPECT_EQ(gm->GetStarsCount(1), 0);
  EXPECT_FALSE(EndButtons());
}

}  // namespace
}  // namespace ui_test
