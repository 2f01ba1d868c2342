// The collector: falling bricks score and leave, balls are taken back, and the wall
// reaching it ends the game.
#include "BallsFixture.h"

namespace balls_test {
namespace {

using CollectorTest = BallsTest;

engine::Collider2D& ColliderOf(Brick& brick) { return *brick.GetComponent<engine::Collider2D>(); }

// A falling brick of any kind scores 10 with a pop-up a unit above it and leaves the
// field; the kinds whose kill destroys them also burst.
struct FallenKind {
  char kind;
  bool bursts;
};

class FallenBrick : public BallsTest, public ::testing::WithParamInterface<FallenKind> {};

TEST_P(FallenBrick, ScoresTenAndLeaves) {
  const FallenKind& k = GetParam();
  StartLevel({"11", "22"}, 5, {"ss", std::string(1, k.kind) + "s"});
  Brick* brick = At(0, 1);
  ASSERT_NE(brick, nullptr);
  brick->SetIsKinematic(false);
  const engine::Vector3 at = brick->Position();
  engine::Handle<Brick> handle = brick;
  const int before = GameManager::Score;
  const engine::Vector3 blastBefore = content.SimpleBlast->Owner().Position();
  balls.Collector->OnTriggerEnter2D(ColliderOf(*brick));
  // Bombs, ice and lightning add points of their own for what they take along.
  EXPECT_GE(GameManager::Score - before, 10);
  if (k.kind == 's' || k.kind == 'A' || k.kind == 'm') {
    EXPECT_EQ(GameManager::Score - before, 10);
  }
  ASSERT_FALSE(PopUps().empty());
  EXPECT_EQ(PopUps().front(), 10);
  EXPECT_EQ(scene->FindObjectsOfType<ScoreBrick>().front()->Owner().Position().XY(), (engine::Vector2{at.x, at.y + 1}));
  const bool burst = content.SimpleBlast->Owner().Position() != blastBefore;
  EXPECT_EQ(burst, k.bursts);
  Seconds(6);  // the longest destruction, a lightning brick's
  EXPECT_TRUE(!handle || !handle->Owner().ActiveInHierarchy()) << "still on the field";
  EXPECT_EQ(std::count_if(field->Items().begin(), field->Items().end(),
                          [&](const engine::Handle<Brick>& b) { return b.Get() == handle.Get(); }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FallenBrick,
                         ::testing::Values(FallenKind{'s', true}, FallenKind{'A', false}, FallenKind{'m', false},
                                           FallenKind{'b', true}, FallenKind{'f', true}, FallenKind{'l', true}),
                         [](const auto& info) {
                           return std::string(1, info.param.kind == 'A' ? 'X' : info.param.kind);
                         });

TEST_F(CollectorTest, AFallingBrickIsStillRemovedWhenPointsAreNotCounted) {
  StartLevel({"11", "22"}, 5);
  gm->PauseGame();
  Brick* brick = At(0, 1);
  brick->SetIsKinematic(false);
  engine::Handle<Brick> handle = brick;
  balls.Collector->OnTriggerEnter2D(ColliderOf(*brick));
  EXPECT_EQ(GameManager::Score, 0);
  gm->ResumeGame();
  Seconds(3);
  EXPECT_TRUE(!handle || !handle->Owner().ActiveInHierarchy());
}

TEST_F(CollectorTest, AFallingBrickFallsIntoItAndScores) {
  // Cut off from the base, the lower brick falls through the real scene into the collector.
  StartLevel({"1", "2"}, 5);
  Brick* lower = At(0, 1);
  engine::Handle<Brick> handle = lower;
  At(0, 0)->Kill();
  for (int i = 0; i < 300 && handle && handle->Owner().ActiveInHierarchy(); ++i) Frames(1);
  EXPECT_TRUE(!handle || !handle->Owner().ActiveInHierarchy());
  // Killing a brick scores nothing by itself: the 10 are the collector's.
  EXPECT_EQ(GameManager::Score, 10);
}

class HangingBrick : public BallsTest, public ::testing::WithParamInterface<GameState> {};

TEST_P(HangingBrick, EndsTheGameOnlyWhilePlaying) {
  StartLevel({"11"}, 5);
  if (GetParam() == GameState::Paused) gm->PauseGame();
  balls.Collector->OnTriggerEnter2D(ColliderOf(*At(0, 0)));
  EXPECT_EQ(GameManager::State(), GetParam() == GameState::Playing ? GameState::GameOver : GameState::Paused);
  EXPECT_EQ(Shown("GameOver"), GetParam() == GameState::Playing);
}

INSTANTIATE_TEST_SUITE_P(States, HangingBrick, ::testing::Values(GameState::Playing, GameState::Paused));

TEST_F(CollectorTest, ABallFiredDownIsTakenBackWithOneReloadAndOneCountOff) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  engine::Handle<Ball> ball = FireTowards(launcher->Owner().Position() - engine::Vector3{0, 3, 0});
  ASSERT_TRUE(ball);
  int frames = 0;
  while (ball && frames < 60) {
    Frames(1);
    ++frames;
  }
  EXPECT_FALSE(ball);
  EXPECT_LT(frames, 15);
  EXPECT_EQ(launcher->BallsLeft(), 4);
  EXPECT_EQ(scene->FindObjectsOfType<Ball>().size(), 1u);
  Frames(60);
  EXPECT_NEAR(content.Field->Position().y, -0.25f, 1e-4);  // one step of the wall
  EXPECT_TRUE(launcher->CanShot());
}

TEST_F(CollectorTest, AnythingElseIsIgnored) {
  StartLevel({"11"}, 5);
  balls.Collector->OnTriggerEnter2D(*balls.LeftWall->GetComponent<engine::Collider2D>());
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(GameManager::Score, 0);
}

}  // namespace
}  // namespace balls_test
