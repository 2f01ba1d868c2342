// The aim guide against real shots in the whole game: it ends where the fired ball
// first touches something, shows only while a pointer is over the field in play and
// the setting is on, and the ball flies the same with or without it.
#include <gtest/gtest.h>

#include <optional>

#include "balls/AimGuide.h"
#include "balls/Ball.h"
#include "balls/Balls.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Toggle.h"
#include "game/ComfortSettings.h"
#include "game/GameSceneFixture.h"
#include "ui/SettingsMenu.h"

namespace {

// The point of the ball's first solid contact, as the physics reports it (a bullet's
// contact is found at its time of impact; by the frame's end it has bounced off).
class FirstContact : public engine::Component {
 public:
  std::optional<engine::Vector2> at;
  engine::Collider2D* other = nullptr;
  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    if (at || c.ContactPoints.empty()) return;
    at = c.ContactPoints[0];
    other = c.OtherCollider;
  }
};

class AimGuideTest : public game_test::GameSceneTest {
 protected:
  void StartEndless() {
    Build(5);
    Gm().OnEndlessPressed();
    ASSERT_TRUE(WaitReady(400));
  }
  AimGuide& Guide() const { return *scene->FindObjectOfType<AimGuide>(); }
  /// The screen point the camera shows `offset` from the launcher at.
  engine::Vector2 Screen(engine::Vector2 offset) const {
    engine::Vector3 l = Launcher().Owner().Position();
    return Gm().GameCamera->WorldToScreenPoint({l.x + offset.x, l.y + offset.y, 0}).XY();
  }
  void Hover(engine::Vector2 p) {
    scene->GetInput().QueuePointerMove(p, true);
    Frames(1);
  }
  /// Fires at `p` and follows the ball until its first contact.
  FirstContact& FireAndWatch(engine::Vector2 p) {
    auto* watch = Launcher().BallForShot->Owner().AddComponent<FirstContact>();
    scene->GetInput().QueuePointerPress(p);
    for (int i = 0; i < 400 && !watch->at; ++i) Frames(1);
    return *watch;
  }
};

TEST_F(AimGuideTest, EndsWhereTheRealShotFirstTouches) {
  // Up into the wall of bricks (off the seams, where two bricks are met at the same
  // instant and either may be reported), into either side wall, and steep side shots.
  const engine::Vector2 aims[] = {{0.4f, 8}, {-5, 2}, {5, 3}, {-2, 9}, {3.5f, 1}};
  StartEndless();
  for (engine::Vector2 aim : aims) {
    SCOPED_TRACE(::testing::Message() << "aim " << aim.x << "," << aim.y);
    ASSERT_TRUE(WaitReady(600));
    Frames(90);  // the wall's step down after the last shot is over
    engine::Vector2 p = Screen(aim);
    Hover(p);
    ASSERT_TRUE(Guide().Showing());
    std::optional<AimGuide::Path> path = Guide().Predict({p.x, p.y, 0});
    ASSERT_TRUE(path && path->Hit);
    // What is drawn is the prediction.
    const engine::LineRenderer& line = *Guide().Line;
    ASSERT_EQ(line.PositionCount(), static_cast<int>(path->Points.size()));
    EXPECT_EQ(line.GetPosition(line.PositionCount() - 1).XY(), path->End);

    FirstContact& contact = FireAndWatch(p);
    EXPECT_FALSE(Guide().Showing()) << "no ball waits while one flies";
    ASSERT_TRUE(contact.at);
    EXPECT_EQ(contact.other, path->Hit);
    EXPECT_LT((*contact.at - path->Contact).Magnitude(), 0.05f)
        << "guide " << path->Contact.x << "," << path->Contact.y << " shot " << contact.at->x << "," << contact.at->y;
    for (int i = 0; i < 900 && GameManager::State() == GameState::Playing && !Launcher().CanShot(); ++i) Frames(1);
    ASSERT_EQ(GameManager::State(), GameState::Playing);
  }
}

TEST_F(AimGuideTest, ShowsOnlyOverTheFieldInPlayWithTheSettingOn) {
  StartEndless();
  engine::Input& input = scene->GetInput();
  Frames(1);
  EXPECT_FALSE(Guide().Showing()) << "no pointer over the game yet";
  Hover(Screen({1, 5}));
  EXPECT_TRUE(Guide().Showing());
  EXPECT_TRUE(Guide().Line->Owner().ActiveSelf());

  // Above the tap limit nothing would fire, so nothing is predicted.
  Hover({Screen({1, 5}).x, static_cast<float>(scene->GetScreen().height) - 5});
  EXPECT_FALSE(Guide().Showing());
  Hover(Screen({1, 5}));
  input.QueuePointerLeave();
  Frames(1);
  EXPECT_FALSE(Guide().Showing());
  EXPECT_FALSE(Guide().Line->Owner().ActiveSelf());

  // A finger held down shows it too; lifted, it goes (a finger does not hover).
  input.QueuePointerDown(Screen({-1, 4}));
  Frames(1);
  input.QueuePointerUp(Screen({-1, 4}));
  Frames(1);
  EXPECT_FALSE(Guide().Showing());

  ASSERT_TRUE(WaitReady(600));
  Hover(Screen({1, 5}));
  ASSERT_TRUE(Guide().Showing());
  ComfortSettings::Find(*scene)->SetAimGuide(false);
  Frames(1);
  EXPECT_FALSE(Guide().Showing());
  EXPECT_FALSE(ComfortSettings::AimGuideOn);
  ComfortSettings::Find(*scene)->SetAimGuide(true);
  Frames(1);
  EXPECT_TRUE(Guide().Showing());
  Gm().PauseGame();
  Frames(1);
  EXPECT_FALSE(Guide().Showing());
}

TEST_F(AimGuideTest, TheSettingsScreensToggleAppliesToTheNextGameOfTheSameRun) {
  Build(5);
  auto* settings = dynamic_cast<SettingsMenu*>(Menus().GetScreen("Settings"));
  ASSERT_TRUE(settings && settings->AimGuideToggle);
  engine::Toggle* toggle = settings->AimGuideToggle.Get();
  for (bool on : {false, true, false}) {
    SCOPED_TRACE(on ? "switched on" : "switched off");
    Gm().OnShowSettingsPressed();
    Frames(30);
    toggle->SetIsOn(on);
    Gm().OnShowMainMenuPressed();
    Frames(30);
    Gm().OnEndlessPressed();
    ASSERT_TRUE(WaitReady(400));
    Hover(Screen({1, 5}));
    EXPECT_EQ(Guide().Showing(), on);
    Gm().OnShowMainMenuPressed();
    Frames(30);
  }
}

TEST_F(AimGuideTest, TheBallFliesTheSameWithOrWithoutTheGuide) {
  auto flight = [&](bool guide) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    StartEndless();
    ComfortSettings::Find(*scene)->SetAimGuide(guide);
    engine::Vector2 p = Screen({-3, 6});
    Hover(p);
    EXPECT_EQ(Guide().Showing(), guide);
    engine::Handle<engine::GameObject> ball = &Launcher().BallForShot->Owner();
    scene->GetInput().QueuePointerPress(p);
    std::vector<engine::Vector3> track;
    for (int i = 0; i < 90; ++i) {
      Frames(1);
      if (!ball || ball->IsDestroyed()) break;
      track.push_back(ball->Position());
    }
    return track;
  };
  std::vector<engine::Vector3> with = flight(true);
  std::vector<engine::Vector3> without = flight(false);
  ASSERT_GT(with.size(), 10u);
  EXPECT_EQ(with, without);
}

}  // namespace
