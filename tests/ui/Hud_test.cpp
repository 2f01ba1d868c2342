// The heads-up display: score lines, the level line, the fade and the back key
// shared with the pause screen.
#include "ui/GameplayMenu.h"

#include <gtest/gtest.h>

#include "MenuFixture.h"

namespace ui_test {
namespace {

// Expected values come from the default MenuTest scene, where the HUD is made after the screens
// and a game manager is present. Texts and alpha are read straight from the components, with no
// step between the HUD and the check.
class HudTest : public MenuTest {
 protected:
  // Runs the start-up frame, in which the game manager opens the main menu, so that a test sees
  // the HUD in its settled, transparent state.
  HudTest() { Frames(1); }
  float Alpha() const { return hud->Owner().GetComponent<engine::CanvasGroup>()->Alpha; }
  // Makes a bare profile current, with nothing but its number set. That is enough for the level
  // line, and no field is needed.
  std::shared_ptr<LevelProfile> Level(int n) {
    auto level = std::make_shared<LevelProfile>();
    level->level = n;
    GameManager::Required().Profile = level;
    return level;
  }
};

TEST_F(HudTest, ScoreLinesFollowTheGameEveryFrame) {
  GameManager::Score = 120;
  // A negative best score is printed as it is, sign included; it is neither clamped nor hidden.
  GameManager::BestScore = -5;
  Frames(1);
  EXPECT_EQ(hudScore->GetText(), "SCORE:120");
  EXPECT_EQ(hudBest->GetText(), "BEST:-5");
  GameManager::Score = 130;
  Frames(1);
  EXPECT_EQ(hudScore->GetText(), "SCORE:130");
}

TEST_F(HudTest, LevelLineHasAColonInPuzzlesAndIsEmptyInEndless) {
  Level(3);
  hud->Show();
  EXPECT_EQ(hudLevel->GetText(), "LEVEL:3");
  GameManager::Endless = true;
  hud->Show();
  EXPECT_EQ(hudLevel->GetText(), "");
  GameManager::Endless = false;
  gm->Profile.reset();
  hudLevel->SetText("kept");
  hud->Show();
  EXPECT_EQ(hudLevel->GetText(), "kept") << "without a current level the line is left alone";
}

// Unlike the menu screens, which change within the call, the HUD only starts a fade in Show and
// Hide. Alpha goes 0, Show, still 0, one frame, 1, and the same way back, so code that reads alpha
// right after the call sees the old value.
TEST_F(HudTest, ShowAndHideFadeAtTheTweenRunnersNextUpdate) {
  ASSERT_EQ(Alpha(), 0.0f);
  hud->Show();
  EXPECT_EQ(Alpha(), 0.0f);
  Frames(1);
  EXPECT_EQ(Alpha(), 1.0f);
  hud->Hide();
  EXPECT_EQ(Alpha(), 1.0f);
  Frames(1);
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_TRUE(hud->Owner().ActiveSelf()) << "the HUD stays active while transparent";
}

// The HUD and the pause screen both poll the back key; one press acts once,
// whichever of them updates first.
class HudBackKeyTest : public MenuTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The base constructor has already built the default order, so the scene is built again with the
  // wanted one. The state is set last, after the start-up frame has opened the main menu and
  // ExitAll has closed it.
  HudBackKeyTest() {
    Build({.hudFirst = GetParam()});
    Frames(1);
    menus->ExitAll();
    GameManager::SetState(GameState::Playing);
  }
};

TEST_P(HudBackKeyTest, BackPausesAndTheNextBackResumesWithoutPausingAgain) {
  Back();
  Frames(1);
  EXPECT_EQ(GameManager::State(), GameState::Paused);
  EXPECT_EQ(scene->GetTime().timeScale(), 0.0f);
  EXPECT_TRUE(Shown("Pause"));
  EXPECT_EQ(menus->HistorySize(), 0u) << "the pause screen stays off the history";

  Back();
  Frames(1);
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(scene->GetTime().timeScale(), 1.0f);
  EXPECT_FALSE(pause->Owner().ActiveSelf());

  // A press that one of the two pollers left unconsumed would pause the game again within these
  // frames.
  Frames(3);
  EXPECT_EQ(GameManager::State(), GameState::Playing) << "no press left over";
}

TEST_P(HudBackKeyTest, BackOutsidePlayingDoesNotPause) {
  GameManager::SetState(GameState::LevelList);
  Back();
  Frames(1);
  EXPECT_EQ(GameManager::State(), GameState::LevelList);
  EXPECT_FALSE(pause->Owner().ActiveSelf());
}

// Bool() runs each case with false and true, which covers both update orders. The suffix tells
// them apart in the test output.
INSTANTIATE_TEST_SUITE_P(UpdateOrder, HudBackKeyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "HudFirst" : "ScreensFirst"; });

}  // namespace
}  // namespace ui_test
