// The game manager's scoring and progress: points only while playing, best scores
// and stars that never decrease, the progress of a completed level.
#include "game/GameManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

#include "UiContent.h"
#include "engine/core/Scene.h"
#include "field/LevelProfile.h"

namespace {

// Checks how the game manager counts points, keeps bests and stars, and records level progress.
// Each test gets a fresh scene with the manager and its UI, two start-up frames already run, and
// level 4 as the current profile. The tests set the mode and state through the static accessors,
// call the manager, then read results back through the accessors or straight from the store's
// keys, so both views have to agree.
class GameManagerTest : public ::testing::Test {
 protected:
  GameManagerTest() {
    scene = std::make_unique<engine::Scene>(3);
    current.emplace(*scene);
    gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
    brickfall::BuildUi(*scene, gm, {});
    scene->RunFrames(2);  // start-up, with the menus it needs
    level = std::make_shared<LevelProfile>();
    level->level = 4;
    GameManager::Required().Profile = level;
  }

  std::unique_ptr<engine::Scene> scene;
  // Declared after the scene because members are destroyed in reverse order: the scope ends while
  // the scene it refers to still exists.
  std::optional<engine::Scene::CurrentScope> current;
  GameManager* gm = nullptr;
  // Held here so a test can switch the current level by changing its number; left alone, results
  // land under level 4, as in "BestScore4".
  std::shared_ptr<LevelProfile> level;
};

TEST_F(GameManagerTest, PointsCountOnlyWhilePlaying) {
  for (GameState state :
       {GameState::MainMenu, GameState::Paused, GameState::GameOver, GameState::LevelList, GameState::LevelComplete}) {
    GameManager::SetState(state);
    gm->AddPoints(10);
    EXPECT_EQ(GameManager::Score, 0) << static_cast<int>(state);
    EXPECT_EQ(GameManager::PuzzleScore, 0);
    EXPECT_EQ(gm->GetBestScore(4), 0);
  }
  // The score is still 0 here, so exactly 10 also shows that points refused in the other states
  // were not saved up.
  GameManager::SetState(GameState::Playing);
  gm->AddPoints(10);
  EXPECT_EQ(GameManager::Score, 10);
}

TEST_F(GameManagerTest, PuzzlePointsRaiseTheLevelsBestOnlyWhenBeaten) {
  GameManager::SetState(GameState::Playing);
  gm->UpdateBestScore(4, 25);
  // The level's stored best and the best on display are separate values, so both start at 25.
  // Running scores of 10 and 20 leave them alone; 30 raises both.
  GameManager::BestScore = 25;
  gm->AddPoints(10);
  gm->AddPoints(10);
  EXPECT_EQ(GameManager::PuzzleScore, 20);
  EXPECT_EQ(gm->GetBestScore(4), 25);
  EXPECT_EQ(GameManager::BestScore, 25);
  gm->AddPoints(10);
  EXPECT_EQ(gm->GetBestScore(4), 30);
  EXPECT_EQ(GameManager::BestScore, 30) << "the best shown follows the running score";
  EXPECT_EQ(GameManager::EndlessScore, 0);
}

TEST_F(GameManagerTest, EndlessPointsKeepTheEndlessBest) {
  GameManager::Endless = true;
  GameManager::SetState(GameState::Playing);
  // BestScore is not seeded, so the 15 expected after the first 10 points has to come from this
  // value; the next 10 make 20 and beat it.
  GameManager::EndlessBestScore = 15;
  gm->AddPoints(10);
  EXPECT_EQ(GameManager::EndlessScore, 10);
  EXPECT_EQ(GameManager::EndlessBestScore, 15);
  EXPECT_EQ(GameManager::BestScore, 15);
  gm->AddPoints(10);
  EXPECT_EQ(GameManager::EndlessBestScore, 20);
  EXPECT_EQ(GameManager::BestScore, 20);
  EXPECT_EQ(gm->GetBestScore(4), 0) << "puzzle bests are untouched";
}

TEST_F(GameManagerTest, BestScoresAndStarsNeverDecrease) {
  gm->UpdateBestScore(4, 100);
  // A marker unrelated to either score: the rejected 90 must leave the displayed best alone too.
  GameManager::BestScore = 7;
  gm->UpdateBestScore(4, 90);
  EXPECT_EQ(gm->GetBestScore(4), 100);
  EXPECT_EQ(GameManager::BestScore, 7);
  EXPECT_EQ(scene->Store().GetInt("BestScore4"), 100);

  gm->SetStarsCount(4, 3);
  gm->SetStarsCount(4, 2);
  EXPECT_EQ(gm->GetStarsCount(4), 3);
  EXPECT_EQ(scene->Store().GetInt("stars4"), 3);
  EXPECT_EQ(gm->GetStarsCount(5), 0);
}

TEST_F(GameManagerTest, ACompletedLevelUnlocksTheNextButNeverLocksOne) {
  struct Case {
    int level, maxBefore, maxAfter;
  };
  // Replaying level 3 with 7 open keeps 7, while finishing the highest open level, 7 or 1, opens
  // the one after it.
  for (const Case& c : {Case{3, 7, 7}, Case{7, 7, 8}, Case{1, 1, 2}}) {
    level->level = c.level;
    GameManager::MaxLevel = c.maxBefore;
    GameManager::CurrentLevel = c.level;
    GameManager::ContinuePuzzle = true;
    // Completing a level leaves the state at LevelComplete, so each case has to return to Playing.
    GameManager::SetState(GameState::Playing);
    gm->OnLevelComplete();
    EXPECT_EQ(GameManager::MaxLevel, c.maxAfter) << c.level;
    EXPECT_EQ(GameManager::CurrentLevel, 0);
    EXPECT_FALSE(GameManager::ContinuePuzzle);
    EXPECT_EQ(GameManager::State(), GameState::LevelComplete);
  }
}

// Progress stored as another type (a hand-edited store): read as its number, and
// never replaced by a smaller value because a read missed it.
TEST_F(GameManagerTest, ProgressOfAnotherTypeIsReadAndNeverReplacedBySmaller) {
  engine::KeyValueStore& store = scene->Store();
  store.SetString("MaxLevel", "10");
  store.SetFloat("EndlessBestScore", 99999.f);
  store.SetString("BestScore4", "500");
  EXPECT_EQ(GameManager::MaxLevel, 10);

  // Finishing level 1 would open only level 2, below the stored 10. The key still reading as a
  // string shows that nothing was written over it.
  level->level = 1;
  GameManager::SetState(GameState::Playing);
  gm->OnLevelComplete();
  EXPECT_EQ(GameManager::MaxLevel, 10);
  EXPECT_EQ(store.GetString("MaxLevel"), "10") << "not rewritten";

  level->level = 4;
  GameManager::SetState(GameState::Playing);
  gm->AddPoints(10);
  EXPECT_EQ(gm->GetBestScore(4), 500);
  EXPECT_EQ(store.GetString("BestScore4"), "500");

  GameManager::Endless = true;
  gm->AddPoints(10);
  EXPECT_EQ(GameManager::EndlessBestScore, 99999);
  EXPECT_EQ(GameManager::BestScore, 99999);
  EXPECT_EQ(store.GetFloat("EndlessBestScore"), 99999.f) << "not rewritten";
}

// Scores near the top of int's range stop there instead of wrapping negative.
TEST_F(GameManagerTest, ScoresStopAtTheTopOfTheirRange) {
  const int top = std::numeric_limits<int>::max();
  for (bool endless : {false, true}) {
    SCOPED_TRACE(endless ? "endless" : "puzzle");
    GameManager::Endless = endless;
    GameManager::SetState(GameState::Playing);
    // Only the running score is seeded, so the mode's score and best must follow it to the top.
    // The first 10 points have room for 5; the second 10 start at the limit and must stay there.
    GameManager::Score = top - 5;
    gm->AddPoints(10);
    gm->AddPoints(10);
    EXPECT_EQ(GameManager::Score, top);
    EXPECT_EQ(endless ? GameManager::EndlessScore : GameManager::PuzzleScore, top);
    EXPECT_EQ(endless ? GameManager::EndlessBestScore : gm->GetBestScore(4), top);
    EXPECT_EQ(GameManager::BestScore, top);
  }
  // The stored value's own += is limited as well, without AddPoints, and at both ends: adding -10
  // to one above the minimum stops at the minimum.
  GameManager::PuzzleScore = top - 1;
  GameManager::PuzzleScore += 10;
  EXPECT_EQ(GameManager::PuzzleScore, top);
  GameManager::PuzzleScore = std::numeric_limits<int>::min() + 1;
  GameManager::PuzzleScore += -10;
  EXPECT_EQ(GameManager::PuzzleScore, std::numeric_limits<int>::min());
}

TEST_F(GameManagerTest, StateAndProgressLiveInTheStore) {
  EXPECT_EQ(GameManager::State(), GameState::MainMenu);
  EXPECT_EQ(GameManager::MaxLevel, 1);
  // Written behind the manager's back: the state must be read from the store, where 5 means
  // LevelComplete.
  scene->Store().SetInt("state", 5);
  EXPECT_EQ(GameManager::CurrentState(), GameState::LevelComplete);
  GameManager::ContinueEndless = true;
  EXPECT_EQ(scene->Store().GetInt("continueEndless"), 1);
}

}  // namespace
