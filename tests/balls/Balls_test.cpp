// The launcher: aiming and the tap limit, growing, the supply and its texts, the
// last ball, and starting a new game over the balls of the one being left.
#include <set>

#include "BallsFixture.h"

namespace balls_test {
namespace {

using Launcher = BallsTest;

std::string SupplyText(const Balls& launcher) { return launcher.BallsCountText->GetText(); }

TEST_F(Launcher, ATapAtTheTopSixthLimitDoesNotShootOnePixelLowerDoes) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  const float limit = static_cast<float>(scene->GetScreen().height) / 1.2f;
  ASSERT_NEAR(limit, 1600.0f, 0.01f);
  for (float y : {static_cast<float>(scene->GetScreen().height), 1600.0f, limit}) {
    launcher->Shot({540, y, 0});
    EXPECT_TRUE(launcher->BallForShot) << y;
  }
  launcher->Shot({540, limit - 1, 0});
  EXPECT_FALSE(launcher->BallForShot);
}

TEST_F(Launcher, APointerPressFiresOnlyWhilePlaying) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  // The state alone decides (no pause screen here to catch the press).
  for (GameState state : {GameState::Paused, GameState::GameOver, GameState::MainMenu}) {
    GameManager::SetState(state);
    scene->GetInput().QueuePointerPress({540, 1000});
    Frames(1);
    EXPECT_TRUE(launcher->BallForShot);
  }
  GameManager::SetState(GameState::Playing);
  scene->GetInput().QueuePointerPress({540, 1000});
  Frames(1);
  EXPECT_FALSE(launcher->BallForShot);
}

TEST_F(Launcher, AGrowingBallCannotBeFiredUntilItsScaleIsExactlyOne) {
  StartLevel({"11"}, 5);
  Ball* ball = launcher->BallForShot.Get();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->Owner().LocalScale().x, 0.0f);
  for (int frame = 1; frame <= 10; ++frame) {
    Frames(1);
    EXPECT_FLOAT_EQ(ball->Owner().LocalScale().x, static_cast<float>(frame) / 10) << frame;
    if (frame < 10) {
      launcher->Shot({540, 1000, 0});
      ASSERT_EQ(launcher->BallForShot.Get(), ball) << "fired at frame " << frame;
    }
  }
  EXPECT_EQ(ball->Owner().LocalScale().x, 1.0f);
  launcher->Shot({540, 1000, 0});
  EXPECT_FALSE(launcher->BallForShot);
}

TEST_F(Launcher, ATapStraightAboveFiresStraightUpAtNearlyTwenty) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  Ball* ball = launcher->BallForShot.Get();
  const engine::Vector3 at = Screen(launcher->Owner().Position());
  launcher->Shot({at.x, 1500, 0});
  EXPECT_FALSE(ball->IsKinematic);
  auto* body = ball->GetComponent<engine::Rigidbody2D>();
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_FALSE(ball->GetComponent<engine::CircleCollider2D>()->IsTrigger());
  const engine::Vector2 v = body->Velocity() * body->Mass();
  EXPECT_NEAR(v.x, 0, 1e-4);
  EXPECT_LT(v.y, 20.0f);  // the depth takes its share of the unit direction
  EXPECT_GT(v.y, 19.9f);
}

TEST_F(Launcher, TheAimIncludesTheDepthSoCloseTapsGiveAShortDirection) {
  StartLevel({"11"}, 5);
  const engine::Vector3 at = Screen(launcher->Owner().Position());
  ASSERT_GT(at.z, 0);
  const engine::Vector3 far = launcher->GetShotDirection({at.x + 300, at.y + 400, 0});
  EXPECT_NEAR(far.Magnitude(), 1.0f, 1e-5);
  EXPECT_GT(far.XY().Magnitude(), 0.99f);
  EXPECT_NEAR(far.x / far.y, 0.75f, 1e-4);
  const engine::Vector3 close = launcher->GetShotDirection({at.x + 3, at.y + 4, 0});
  EXPECT_LT(close.XY().Magnitude(), 0.5f);
  EXPECT_LT(close.z, 0);
}

TEST_F(Launcher, ThePuzzleSupplyCountsRemovedBallsNotFiredOnes) {
  StartLevel({"11"}, 5);
  EXPECT_EQ(SupplyText(*launcher), "BALLS:5");
  EXPECT_EQ(gm->BallsCount.Get(), 5);
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireAndHold();
  EXPECT_EQ(launcher->BallsLeft(), 5);
  ball->Destroy();
  EXPECT_EQ(SupplyText(*launcher), "BALLS:4");
  EXPECT_EQ(gm->BallsCount.Get(), 4);
  EXPECT_EQ(scene->Store().GetInt(std::string(SaveKeys::BALLS_COUNT), -1), 4);
}

TEST_F(Launcher, TheEndlessSupplyIsUnlimited) {
  GameManager::ContinueEndless = false;
  gm->OnEndlessPressed();
  EXPECT_EQ(SupplyText(*launcher), "BALLS:∞");
  EXPECT_FALSE(launcher->LimitedBalls());
  EXPECT_EQ(launcher->BallsLeft(), 0);
  // CanShot does not look at the count.
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireAndHold();
  ball->Destroy();
  launcher->DecreseBalls();
  EXPECT_EQ(launcher->BallsLeft(), 0);
  EXPECT_EQ(SupplyText(*launcher), "BALLS:∞");
  EXPECT_TRUE(WaitReady());
}

TEST_F(Launcher, EveryNewBallTakesTheColourOfOneOfTheLowestBricks) {
  // Lowest bricks per column: colours 3, 5 and 6 (column 1's upper brick is not lowest).
  StartLevel({"010", "3.6", "...", ".5."}, 50);
  // Row 3 hangs from nothing and falls away; wait for the wall to settle.
  Frames(5);
  std::set<int> lower;
  for (Brick* b : field->GetLowerBricks()) lower.insert(b->ColorNum);
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) seen.insert(launcher->GetNesesaryColorNum());
  EXPECT_EQ(seen, lower);
}

TEST_F(Launcher, AnEmptyFieldGivesColourZero) {
  StartLevel({"44"}, 5);
  field->DestroyBricks();
  EXPECT_TRUE(field->GetLowerBricks().empty());
  EXPECT_EQ(launcher->GetNesesaryColorNum(), 0);
}

TEST_F(Launcher, ARemovalWithNoBallWaitingStepsTheWallDownOnce) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireAndHold();
  ball->Destroy();
  Frames(60);
  EXPECT_NEAR(content.Field->Position().y, -0.25f, 1e-4);
  // A removal while a ball waits makes no ball and moves nothing.
  ASSERT_TRUE(WaitReady());
  Ball* waiting = launcher->BallForShot.Get();
  launcher->Reload();
  Frames(60);
  EXPECT_EQ(launcher->BallForShot.Get(), waiting);
  EXPECT_NEAR(content.Field->Position().y, -0.25f, 1e-4);
}

// The last counted ball: its removal still makes a ball, which cannot be fired; once
// it has grown the balls have run out, unless the level is already won.
struct LastBallCase {
  const char* name;
  bool clearField;
  GameState stateAtRemoval;
  bool noBalls;
};

class LastBall : public BallsTest, public ::testing::WithParamInterface<LastBallCase> {};

TEST_P(LastBall, RunsOutOnlyWhileBricksRemainAndPlaying) {
  const LastBallCase& c = GetParam();
  StartLevel({"11", "22"}, 1);
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireAndHold();
  Frames(5);
  EXPECT_EQ(SupplyText(*launcher), "BALLS:1");
  EXPECT_EQ(launcher->BallsLeft(), 1);
  if (c.clearField)
    for (const auto& b : field->Items())
      if (b) b->Kill();
  if (c.stateAtRemoval != GameState::Playing) GameManager::SetState(c.stateAtRemoval);
  ball->Destroy();
  EXPECT_EQ(SupplyText(*launcher), "BALLS:0");
  ASSERT_TRUE(launcher->BallForShot);
  Frames(10);
  EXPECT_EQ(launcher->BallForShot->Owner().LocalScale().x, 1.0f);
  EXPECT_FALSE(launcher->CanShot());
  EXPECT_EQ(GameManager::State(), c.stateAtRemoval);  // not yet: the growing ends next frame
  Frames(1);
  EXPECT_EQ(Shown("NoBallsMenu"), c.noBalls);
  EXPECT_EQ(GameManager::State(), c.noBalls ? GameState::GameOver : c.stateAtRemoval);
  launcher->Shot({540, 1000, 0});
  EXPECT_TRUE(launcher->BallForShot);
}

INSTANTIATE_TEST_SUITE_P(Cases, LastBall,
                         ::testing::Values(LastBallCase{"BricksRemain", false, GameState::Playing, true},
                                           LastBallCase{"AllBricksDestroyed", true, GameState::Playing, false},
                                           LastBallCase{"LevelComplete", false, GameState::LevelComplete, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The moment the last ball finishes growing can pass outside play; the balls have
// still run out once play goes on, so the level cannot stay stuck with nothing to fire.
TEST_F(Launcher, RunningOutIsNotMissedByAPauseDuringTheLastGrowth) {
  StartLevel({"11", "22"}, 1);
  ASSERT_TRUE(WaitReady());
  FireAndHold()->Destroy();
  gm->PauseGame();
  Frames(30);  // the growth is held: time stands still
  gm->ResumeGame();
  Frames(12);
  EXPECT_TRUE(Shown("NoBallsMenu"));
  EXPECT_EQ(GameManager::State(), GameState::GameOver);
}

TEST_F(Launcher, ALevelContinuedWithNoBallLeftRunsOut) {
  StartLevel({"11", "22"}, 1);
  ASSERT_TRUE(WaitReady());
  FireAndHold()->Destroy();
  gm->OnShowMainMenuPressed();  // left while the last ball grows
  Frames(3);
  ASSERT_EQ(GameManager::CurrentLevel, 3);
  GameManager::ContinuePuzzle = true;  // as Continue does, through the level's button
  gm->LoadLevel();
  EXPECT_EQ(launcher->BallsLeft(), 0);
  EXPECT_FALSE(Shown("NoBallsMenu"));  // the launcher's own check ran before Playing
  Frames(1);
  EXPECT_TRUE(Shown("NoBallsMenu"));
  EXPECT_EQ(GameManager::CurrentLevel, 0);
}

TEST_F(Launcher, AnEmptySupplyMakesNoBallButStillReportsRunningOut) {
  MakeLevel({"11"})->BallsCount = 0;
  GameManager::ContinuePuzzle = false;
  gm->LoadLevel();
  EXPECT_FALSE(launcher->BallForShot);
  // The check ran before the state became Playing; the state decides.
  EXPECT_FALSE(Shown("NoBallsMenu"));
  launcher->StartNew();
  EXPECT_FALSE(launcher->BallForShot);
  EXPECT_TRUE(Shown("NoBallsMenu"));
}

// Starting a game over the balls of the one being left.
TEST_F(Launcher, ContinuingALevelWithABallWaitingKeepsEveryBall) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  gm->OnShowMainMenuPressed();
  Frames(3);
  GameManager::ContinuePuzzle = true;
  gm->LoadLevel();
  EXPECT_EQ(launcher->BallsLeft(), 5);
  EXPECT_EQ(gm->BallsCount.Get(), 5);
  EXPECT_EQ(SupplyText(*launcher), "BALLS:5");
  EXPECT_EQ(scene->FindObjectsOfType<Ball>().size(), 1u);
}

TEST_F(Launcher, RestartingWithABallInFlightNeitherMovesTheNewWallNorDoublesTheBall) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  FireAndHold();
  gm->OnRestartGamePressed();
  Frames(60);
  EXPECT_EQ(content.Field->Position().y, 0.0f);
  EXPECT_EQ(launcher->BallsLeft(), 5);
  EXPECT_EQ(scene->FindObjectsOfType<Ball>().size(), 1u);
  EXPECT_TRUE(launcher->CanShot());
}

TEST_F(Launcher, ANewGameStartedMidGrowthGrowsItsBallInItsOwnTenFrames) {
  StartLevel({"11"}, 1);
  Frames(5);  // the first ball half grown
  StartLevel({"22"}, 3);
  Ball* fresh = launcher->BallForShot.Get();
  ASSERT_NE(fresh, nullptr);
  // Only the new charge scales the new ball: it grows in its own ten frames.
  for (int frame = 1; frame <= 10; ++frame) {
    Frames(1);
    EXPECT_FLOAT_EQ(fresh->Owner().LocalScale().x, static_cast<float>(frame) / 10) << frame;
  }
}

TEST_F(Launcher, TheOldGamesLastBallRunningOutDoesNotEndTheNewGame) {
  // The last ball's removal starts a charge that reports running out after its growth.
  StartLevel({"11", "22"}, 1);
  ASSERT_TRUE(WaitReady());
  FireAndHold()->Destroy();
  Frames(3);
  StartLevel({"11", "22"}, 4);
  Frames(20);
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_FALSE(Shown("NoBallsMenu"));
  EXPECT_TRUE(launcher->CanShot());
}

}  // namespace
}  // namespace balls_test
