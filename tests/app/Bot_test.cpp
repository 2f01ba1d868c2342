/*
 * Lets the bot play in a built game scene and compares what it did with the state of launcher,
 * wall and input. Each test starts a level, either by number or from colour rows written in the
 * test, then steps frames by hand. Some tests let the bot tap by itself and watch its tap counter;
 * others call its planner or its tap calculation directly. Where the wall must change only by the
 * test's own hand, the bot is switched off first, since a shot of its own would disturb the
 * counts.
 */
#include "Bot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "game/GameSceneFixture.h"

namespace {

using brickfall::Bot;

class BotTest : public game_test::GameSceneTest {
 protected:
  void SetUp() override {
    // The scene has to be built first, because the bot is created in it. The raw pointer is only
    // borrowed: the fixture never deletes it.
    Build(11);
    bot = Bot::CreateFor(*scene);
  }

  // The height below which a tap counts as a shot, in screen pixels with y growing upwards; the
  // tests expect taps strictly under it.
  float TapLimit() const { return static_cast<float>(scene->GetScreen().height) / Balls::SHOT_LIMIT_DIVISOR; }

  /// Starts a level made of `rows` (the level files' colour words) with `balls` balls.
  void StartScripted(const std::vector<std::string>& rows, int balls) {
    auto profile = std::make_shared<LevelProfile>();
    profile->level = 1;
    // Cells are single characters with one separator between them, so "0 1 1 1 0" has 9 characters
    // and gives (9 + 1) / 2 = 5 columns. The first row sets the width, and the later ones must be
    // at least as long.
    profile->width = static_cast<int>((rows[0].size() + 1) / 2);
    profile->height = static_cast<int>(rows.size());
    profile->BrickSize = 0.5f;
    profile->BallsCount = balls;
    for (int y = 0; y < profile->height; ++y)
      for (int x = 0; x < profile->width; ++x) profile->SetBrickColor(x, y, rows[y][2 * x] - '0');
    // Holding a share of the profile here keeps it alive for the rest of the test.
    scripted = profile;
    GameManager::Required().Profile = profile;
    Gm().LoadLevel();
  }

  /// Plays such a level until it ends (or 5000 frames pass).
  void PlayScripted(const std::vector<std::string>& rows, int balls) {
    StartScripted(rows, balls);
    // The frame limit turns a level that never ends into a failed state check in the caller
    // instead of a hang.
    for (int i = 0; i < 5000 && GameManager::State() == GameState::Playing; ++i) Frames(1);
  }

  Bot* bot = nullptr;
  std::shared_ptr<LevelProfile> scripted;
};

TEST_F(BotTest, TapsOnlyWhilePlayingWithABallReadyAndBelowTheNoShotLine) {
  Frames(120);
  EXPECT_EQ(bot->Taps(), 0) << "no taps in the main menu";

  StartLevel(1);
  int taps = 0, fired = 0;
  for (int frame = 0; frame < 3000 && GameManager::State() == GameState::Playing; ++frame) {
    // The pause comes in the middle of play, when the counter is already in step with the bot, so
    // a single tap during the 200 paused frames shows up as a difference.
    if (frame == 400) {
      // Paused: the ball may be ready, the bot waits.
      Gm().PauseGame();
      Frames(200);
      EXPECT_EQ(bot->Taps(), taps) << "tapped while paused";
      Gm().ResumeGame();
    }
    Frames(1);
    // Frames without a new tap need no checks. The local counter rises by one per observed tap, so
    // it stays comparable with the bot's own.
    if (bot->Taps() == taps) continue;
    ++taps;
    EXPECT_EQ(GameManager::State(), GameState::Playing);
    EXPECT_TRUE(Launcher().CanShot()) << "tapped while the ball was not ready";
    // The tap is counted in one frame and reaches the input in the next, so the pointer and the
    // launcher are looked at only after this extra frame.
    Frames(1);
    const engine::Input& input = scene->GetInput();
    ASSERT_TRUE(input.GetPointerDown());
    EXPECT_LT(input.PointerPosition().y, TapLimit());
    EXPECT_GE(input.PointerPosition().x, 0);
    EXPECT_LT(input.PointerPosition().x, static_cast<float>(scene->GetScreen().width));
    if (!Launcher().BallForShot) ++fired;
  }
  EXPECT_GE(taps, 5);
  EXPECT_EQ(fired, taps) << "every tap fires the waiting ball";
}

TEST_F(BotTest, TapPointKeepsTheDirectionAndStaysUnderTheLine) {
  engine::Camera& camera = *Gm().GameCamera;
  engine::Vector3 from = Launcher().Owner().Position();
  engine::Vector3 s = camera.WorldToScreenPoint(from);
  for (float degrees : {8.0f, 30.0f, 60.0f, 89.0f, 90.0f, 91.0f, 135.0f, 172.0f}) {
    float r = degrees * std::numbers::pi_v<float> / 180;
    engine::Vector2 d{std::cos(r), std::sin(r)};
    engine::Vector2 tap = bot->TapFor(d);
    EXPECT_LT(tap.y, TapLimit()) << degrees;
    EXPECT_GE(tap.x, 0) << degrees;
    EXPECT_LE(tap.x, static_cast<float>(scene->GetScreen().width) - 1) << degrees;
    // The launcher turns the tap back into this direction.
    engine::Vector3 shot = Launcher().GetShotDirection({tap.x, tap.y, 0});
    // The shot's length depends on how far out the tap lies, so it is divided out and only the
    // direction is compared. For 30 degrees the expected pair is about (0.866, 0.5).
    float m = std::hypot(shot.x, shot.y);
    EXPECT_NEAR(shot.x / m, d.x, 1e-3f) << degrees;
    EXPECT_NEAR(shot.y / m, d.y, 1e-3f) << degrees;
    // As far out as the screen allows, so the shot keeps nearly all its push.
    EXPECT_GT(std::hypot(tap.x - s.x, tap.y - s.y), 400) << degrees;
  }
}

TEST_F(BotTest, ClearsThreeBricksWithThreeBalls) {
  // Zeros are empty cells, so the row holds three bricks and not one of the three balls may miss.
  PlayScripted({"0 1 1 1 0"}, 3);
  EXPECT_EQ(GameManager::State(), GameState::LevelComplete) << "every ball has to kill a brick";
}

TEST_F(BotTest, GetsAroundBricksOfAnotherColourInTheStraightLine) {
  // The one brick of colour 0 hangs at the top left; the straight line from the
  // launcher to it runs into the block of colour 1 beside and below it.
  StartScripted({"1 2 2 2 2 2 2", "0 2 2 2 2 2 2", "0 2 2 2 2 2 2"}, 5);
  ASSERT_TRUE(WaitReady());
  // With the ball forced to colour 0, just one brick in the wall matches it. The word 1 in the
  // rows becomes colour number 0.
  Launcher().BallForShot->SetColor(0);
  Brick* target = nullptr;
  for (const auto& b : Field().Items())
    if (b && b->ColorNum == 0) target = b.Get();
  ASSERT_NE(target, nullptr);
  // The raw pointer must not be followed once the brick is gone; the handle turns empty then and
  // can still be asked.
  engine::Handle<Brick> hidden = target;
  Bot::Plan plan = bot->PlanShot();
  EXPECT_TRUE(plan.ClearLine);
  EXPECT_EQ(plan.Target.Get(), target);

  for (int i = 0; i < 10 && bot->Taps() == 0; ++i) Frames(1);
  ASSERT_EQ(bot->Taps(), 1);
  Frames(2);
  ASSERT_FALSE(Launcher().BallForShot) << "the tap fired the ball";
  // A new waiting ball marks the end of the shot, as the launcher stays empty until then.
  for (int i = 0; i < 200 && !Launcher().BallForShot; ++i) Frames(1);
  // The brick may be removed already or still be in its destruction; the empty handle is tested
  // first so that it is never followed.
  EXPECT_TRUE(!hidden || hidden->Destroyed) << "the one ball killed the hidden brick";
}

TEST_F(BotTest, PlansAClearLineOrABlindShotAtTheBallsColour) {
  StartLevel(1);
  ASSERT_TRUE(WaitReady());
  Bot::Plan plan = bot->PlanShot();
  ASSERT_TRUE(plan.ClearLine);
  ASSERT_TRUE(plan.Target);
  EXPECT_EQ(plan.Target->ColorNum, Launcher().BallForShot->ColorNum);
  EXPECT_NEAR(std::hypot(plan.Direction.x, plan.Direction.y), 1, 1e-4f);
  EXPECT_GT(plan.Direction.y, 0);
}

TEST_F(BotTest, FieldCountsEveryChangeOfTheWallAndNoneWhileItStandsStill) {
  StartLevel(1);
  ASSERT_TRUE(WaitReady());
  bot->SetEnabled(false);
  // Runs a change and tells whether the counter moved at all. By how much it moved does not
  // matter.
  auto counted = [&](auto change) {
    const std::uint64_t before = Field().Changes();
    change();
    return Field().Changes() != before;
  };
  EXPECT_FALSE(counted([&] { Frames(30); })) << "a still wall counts nothing";

  std::vector<Brick*> bricks;
  // Each change below gets a brick of its own, so an earlier one, such as a kill, cannot hide the
  // effect of the next.
  for (const auto& h : Field().Items())
    if (h && !h->Destroyed) bricks.push_back(h.Get());
  ASSERT_GE(bricks.size(), 4u);
  // Adding one modulo 7 always gives another colour: 2 becomes 3, and 6 wraps to 0.
  EXPECT_TRUE(counted([&] { bricks[0]->SetColor((bricks[0]->ColorNum + 1) % 7); })) << "colour";
  EXPECT_TRUE(counted([&] { bricks[1]->SetType(BrickType::Armor1); })) << "kind";
  EXPECT_TRUE(counted([&] { bricks[2]->Kill(); })) << "destruction begun";
  EXPECT_TRUE(counted([&] { bricks[3]->Destroy(); })) << "brick removed";
  EXPECT_TRUE(counted([&] { Field().CreateBrick(0, 30, 0, 0, {0, 30}, Field().Scale()); })) << "brick added";
  Frames(200);  // the killed brick's destruction ends
  Field().StartMoving(true);
  int moved = 0;
  // Each frame that changed the wall adds 1. The 60 frames outlast the step, so the count also
  // contains still frames, and the wall stands again afterwards.
  for (int i = 0; i < 60; ++i) moved += counted([&] { Frames(1); });
  EXPECT_GE(moved, 25) << "every frame of a wall step counts";
  EXPECT_FALSE(counted([&] { Frames(30); })) << "still again";
}

TEST_F(BotTest, WaitsForTheSlidingWallAndPlansAgainAfterAChange) {
  StartLevel(1);
  ASSERT_TRUE(WaitReady());
  bot->SetEnabled(false);
  Frames(5);
  Bot::Plan first = bot->PlanShot();
  ASSERT_TRUE(first.ClearLine);
  ASSERT_TRUE(first.Target);
  // The target turns to another colour: the next plan must see the change.
  Brick* target = first.Target.Get();
  const int ball = Launcher().BallForShot->ColorNum;
  // One past the ball's colour, modulo 7, can never equal it, so this brick stops being a valid
  // target.
  target->SetColor((ball + 1) % 7);
  Bot::Plan second = bot->PlanShot();
  EXPECT_NE(second.Target.Get(), target) << "planned on the wall as it was";

  // While the wall slides the bot holds its tap; once it stands it taps.
  bot->SetEnabled(true);
  // No frame runs between switching the bot on and starting the slide, so it gets no chance to tap
  // at the wall while it still stands.
  Field().StartMoving(true);
  int frames = 0, tappedAt = -1;
  for (; frames < 120 && tappedAt < 0; ++frames) {
    const std::uint64_t before = Field().Changes();
    Frames(1);
    if (bot->Taps() > 0) tappedAt = frames;
    // A changed counter means the wall moved during this very frame, and by then there must be no
    // tap yet.
    if (Field().Changes() != before) {
      EXPECT_EQ(bot->Taps(), 0) << "tapped at a moving wall, frame " << frames;
    }
  }
  EXPECT_GE(tappedAt, 25) << "the step lasts about 32 frames";
  EXPECT_GE(tappedAt, 0) << "never tapped once the wall stood";
}

}  // namespace
