// A ball's hits: the points chain, kinds that resist or swallow it, its shrink and
// removal, and the wall reaching it while it waits.
#include <algorithm>

#include "BallsFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace balls_test {
namespace {

using BallHits = BallsTest;

TEST_F(BallHits, EachBrickOfItsColourScoresTenMoreThanTheLastWithItsPopUp) {
  // Three loose bricks of colour 2 at the bottom, each held by its own column.
  StartLevel({"222", "2.2", "2.2", "3.3"}, 5);
  ASSERT_TRUE(WaitReady());
  Ball* ball = launcher->BallForShot.Get();
  ball->SetColor(2);
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}}) {
    Brick* brick = At(x, y);
    ASSERT_NE(brick, nullptr);
    Touch(*ball, brick->Owner());
    EXPECT_TRUE(brick->Destroyed);
    // The killed brick is shattered where it hangs.
    EXPECT_EQ(content.SimpleBlast->Owner().Position().XY(), brick->Position().XY());
  }
  EXPECT_EQ(ball->Points(), 30);
  EXPECT_EQ(GameManager::Score, 60);
  EXPECT_EQ(PopUps(), (std::vector<int>{10, 20, 30}));
}

TEST_F(BallHits, Armor2OfItsColourTurnsArmor1AndScoresNothing) {
  StartLevel({"44", "11"}, 5, {"As", "ss"});
  ASSERT_TRUE(WaitReady());
  Ball* ball = launcher->BallForShot.Get();
  ball->SetColor(4);
  Touch(*ball, At(0, 0)->Owner());
  EXPECT_EQ(At(0, 0)->Type, BrickType::Armor1);
  EXPECT_EQ(ball->Points(), 0);
  EXPECT_EQ(GameManager::Score, 0);
  EXPECT_TRUE(PopUps().empty());
  // The next brick it destroys is still its first.
  Touch(*ball, At(1, 0)->Owner());
  EXPECT_EQ(ball->Points(), 10);
}

TEST_F(BallHits, ADestroyerOfAnotherColourSwallowsTheBallWithTwoBursts) {
  StartLevel({"44", "11"}, 5, {"ds", "ss"});
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireTowards({0, 0, 0});
  ASSERT_NE(ball, nullptr);
  ASSERT_FALSE(ball->GetComponent<engine::Rigidbody2D>()->IsKinematic());
  ball->SetColor(2);
  engine::Handle<Ball> handle = ball;
  Touch(*ball, At(0, 0)->Owner());
  EXPECT_TRUE(ball->Destroyed);
  // Two in the ball's colour (beside the brick's own sparks in its colour).
  EXPECT_EQ(Bursts(ball->RealColor()), 2);
  // Stopped and gone from sight in this very frame.
  EXPECT_TRUE(ball->GetComponent<engine::Rigidbody2D>()->IsKinematic());
  EXPECT_TRUE(ball->GetComponent<engine::CircleCollider2D>()->IsTrigger());
  Frames(1);
  EXPECT_FALSE(handle);
  // The launcher reloads: a new ball is growing, one ball is counted off, the brick stays.
  EXPECT_TRUE(launcher->BallForShot);
  EXPECT_EQ(launcher->BallsLeft(), 4);
  EXPECT_FALSE(At(0, 0)->Destroyed);
}

TEST_F(BallHits, ADestroyerOfTheBallsColourIsKilledLikeAnyBrick) {
  StartLevel({"44", "11"}, 5, {"ds", "ss"});
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireAndHold();
  ball->SetColor(4);
  Brick* destroyer = At(0, 0);
  Touch(*ball, destroyer->Owner());
  EXPECT_FALSE(ball->Destroyed);
  EXPECT_TRUE(destroyer->Destroyed);
  EXPECT_EQ(GameManager::Score, 10);
}

TEST_F(BallHits, ABrickAlreadyDestroyedInTheSameStepDoesNotAdvanceTheChain) {
  // A Frozen brick's own contact handler may run before the ball's in one step.
  StartLevel({"33", "11"}, 5, {"fs", "ss"});
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireAndHold();
  ball->SetColor(3);
  Brick* frozen = At(0, 0);
  engine::Collision2D c;
  c.OtherObject = &ball->Owner();
  frozen->OnCollisionEnter2D(c);
  ASSERT_TRUE(frozen->Destroyed);
  const int scoreAfterFrozen = GameManager::Score;
  const auto popUpsAfterFrozen = PopUps().size();
  Touch(*ball, frozen->Owner());
  EXPECT_EQ(ball->Points(), 0);
  EXPECT_EQ(GameManager::Score, scoreAfterFrozen);
  EXPECT_EQ(PopUps().size(), popUpsAfterFrozen);
  // Its next brick is its first.
  Touch(*ball, At(1, 0)->Owner());
  EXPECT_EQ(ball->Points(), 10);
  EXPECT_EQ(GameManager::Score, scoreAfterFrozen + 10);
}

TEST_F(BallHits, AContactWithAnythingButABrickPlaysTheCollisionSoundAtARandomPitch) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireAndHold();
  TakeSounds();
  std::vector<float> pitches;
  for (int i = 0; i < 12; ++i) {
    Touch(*ball, *balls.LeftWall);
    for (auto* source : scene->FindObjectsOfType<engine::AudioSource>()) {
      if (!source->IsPlaying() || !source->Clip() || source->Clip()->Name() != "collision") continue;
      pitches.push_back(source->Pitch());
      source->Stop();
    }
    Frames(1);  // the stopped source goes back to the pool
  }
  ASSERT_EQ(pitches.size(), 12u);
  for (float p : pitches) {
    EXPECT_GE(p, 0.8f);
    EXPECT_LE(p, 1.2f);
  }
  EXPECT_GT(*std::max_element(pitches.begin(), pitches.end()) - *std::min_element(pitches.begin(), pitches.end()),
            0.05f);
}

TEST_F(BallHits, FromItsFirstContactTheBallShrinksAndGoesAtThe101stFrame) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireAndHold();
  engine::Handle<Ball> handle = ball;
  Touch(*ball, *balls.LeftWall);
  EXPECT_EQ(ball->Owner().LocalScale().x, 1.0f);
  Frames(50);
  // A second contact starts another shrink; the earliest one still ends the ball.
  Touch(*ball, *balls.RightWall);
  Frames(50);
  ASSERT_TRUE(handle);
  EXPECT_FALSE(ball->Destroyed);
  EXPECT_GT(ball->Owner().LocalScale().x, 0.5f);
  Frames(1);
  EXPECT_FALSE(handle);
  EXPECT_EQ(launcher->BallsLeft(), 4);
}

TEST_F(BallHits, APausedBallKeepsItsSize) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireAndHold();
  engine::Handle<Ball> handle = ball;
  Touch(*ball, *balls.LeftWall);
  gm->PauseGame();
  Frames(300);
  ASSERT_TRUE(handle);
  EXPECT_EQ(ball->Owner().LocalScale().x, 1.0f);
  gm->ResumeGame();
  Frames(101);
  EXPECT_FALSE(handle);
}

TEST_F(BallHits, DestroyActsOnce) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireAndHold();
  ball->Destroy();
  ball->Destroy();
  EXPECT_EQ(Bursts(ball->RealColor()), 1);
  EXPECT_EQ(launcher->BallsLeft(), 4);
}

// The wall coming down onto the waiting ball ends the game, but only while Playing.
class WallReachesBall : public BallsTest, public ::testing::WithParamInterface<GameState> {};

TEST_P(WallReachesBall, OnlyWhilePlaying) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  if (GetParam() == GameState::Paused) gm->PauseGame();
  Ball* ball = launcher->BallForShot.Get();
  // Lower the field until its bottom row hangs over the ball.
  const float drop = At(0, 0)->Position().y - ball->Position().y;
  const engine::Vector3 p = content.Field->Position();
  content.Field->SetPosition({p.x + (ball->Position().x - At(0, 0)->Position().x), p.y - drop, p.z});
  Frames(1);
  EXPECT_EQ(GameManager::State(), GetParam() == GameState::Playing ? GameState::GameOver : GameState::Paused);
  EXPECT_EQ(Shown("GameOver"), GetParam() == GameState::Playing);
}

INSTANTIATE_TEST_SUITE_P(States, WallReachesBall, ::testing::Values(GameState::Playing, GameState::Paused));

TEST_F(BallHits, AFiredBallPassingAHangingBrickEndsNothing) {
  StartLevel({"11"}, 5);
  ASSERT_TRUE(WaitReady());
  Ball* ball = FireAndHold();
  ball->OnTriggerEnter2D(*At(0, 0)->GetComponent<engine::Collider2D>());
  EXPECT_EQ(GameManager::State(), GameState::Playing);
}

}  // namespace
}  // namespace balls_test
