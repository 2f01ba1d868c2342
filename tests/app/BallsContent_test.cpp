// The balls' scene content under real physics: whichever way a ball is fired it
// stays inside the visible field, meets something soon, and is gone at most 101
// frames after its first contact (or earlier through the collector); no ball rests.
#include <cmath>
#include <numbers>

#include "../balls/BallsFixture.h"

namespace balls_test {
namespace {

struct Flight {
  int contactFrame = -1;  // frame of the first contact after the shot
  int removedFrame = -1;  // frame in which the ball was removed
  float maxAbsX = 0;
  float maxY = -100;
};

class BallFlight : public BallsTest {
 protected:
  /// Fires the waiting ball towards the screen direction `degrees` (0 right, 90 up)
  /// and follows it until it is gone.
  Flight Fire(float degrees, int limit = 600) {
    Flight f;
    EXPECT_TRUE(WaitReady(200));
    engine::Handle<Ball> ball = launcher->BallForShot;
    if (!ball) return f;
    const engine::Vector3 at = Screen(launcher->Owner().Position());
    const float r = degrees * std::numbers::pi_v<float> / 180;
    launcher->Shot({at.x + 500 * std::cos(r), at.y + 500 * std::sin(r), 0});
    EXPECT_FALSE(launcher->BallForShot);
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      if (!ball) {
        f.removedFrame = frame;
        break;
      }
      const engine::Vector3 p = ball->Position();
      f.maxAbsX = std::max(f.maxAbsX, std::fabs(p.x));
      f.maxY = std::max(f.maxY, p.y);
      // A contact sets the scale back to 1 and takes the first step off it a frame later.
      if (f.contactFrame < 0 && ball->Owner().LocalScale().x < 1) f.contactFrame = frame - 1;
    }
    return f;
  }

  void ExpectBounded(const Flight& f, float degrees) {
    ASSERT_GE(f.removedFrame, 0) << degrees << " degrees: the ball is still in play";
    if (f.contactFrame >= 0) {
      EXPECT_LE(f.contactFrame, 90) << degrees;
      EXPECT_LE(f.removedFrame - f.contactFrame, 101) << degrees;
    }
    const float radius = BALL_RADIUS;
    EXPECT_LE(f.maxAbsX, brickfall::VISIBLE_HALF_WIDTH - radius + 0.05f) << degrees;
    EXPECT_LE(f.maxY, brickfall::VISIBLE_TOP - radius + 0.05f) << degrees;
  }

  static constexpr float BALL_RADIUS = brickfall::BALL_DIAMETER / 2;
};

// Upward and sideways, from almost flat to straight up, over a field with a single
// metal brick in a corner, so that most balls meet the walls and the ceiling.
TEST_F(BallFlight, OverAnAlmostEmptyFieldEveryUpwardShotMeetsAWallOrTheCeiling) {
  StartLevel({"0.........", ".........."}, 50, {"m.........", ".........."});
  for (float degrees : {0.0f, 0.3f, 5.0f, 30.0f, 60.0f, 89.0f, 90.0f, 91.0f, 120.0f, 150.0f, 175.0f, 179.7f, 180.0f}) {
    Flight f = Fire(degrees);
    EXPECT_GE(f.contactFrame, 0) << degrees << " degrees: no contact";
    ExpectBounded(f, degrees);
  }
}

TEST_F(BallFlight, IntoTheEndlessWall) {
  GameManager::ContinueEndless = false;
  gm->OnEndlessPressed();
  for (float degrees : {2.0f, 45.0f, 80.0f, 90.0f, 100.0f, 135.0f, 178.0f}) {
    Flight f = Fire(degrees);
    EXPECT_GE(f.contactFrame, 0) << degrees << " degrees: no contact";
    ExpectBounded(f, degrees);
  }
  EXPECT_EQ(GameManager::State(), GameState::Playing);
}

TEST_F(BallFlight, DownwardsAndWithNoPushTheCollectorTakesTheBall) {
  StartLevel({"0.........", ".........."}, 50, {"m.........", ".........."});
  for (float degrees : {-90.0f, -45.0f, -135.0f, -2.0f}) {
    Flight f = Fire(degrees);
    ExpectBounded(f, degrees);
    EXPECT_LE(f.removedFrame, 120) << degrees;
  }
  // A tap on the launcher itself gives no push in the plane: the ball's little
  // gravity brings it down into the collector.
  ASSERT_TRUE(WaitReady());
  engine::Handle<Ball> ball = launcher->BallForShot;
  const engine::Vector3 at = Screen(launcher->Owner().Position());
  launcher->Shot({at.x, at.y, 0});
  EXPECT_FALSE(launcher->BallForShot);
  Frames(200);
  EXPECT_FALSE(ball);
}

}  // namespace
}  // namespace balls_test
