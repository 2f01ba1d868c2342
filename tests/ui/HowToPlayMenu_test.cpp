// The how-to-play screen in the whole game scene: the brick kinds drawn as the wall
// draws them, and the guide played again.
#include "ui/HowToPlayMenu.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"
#include "state/SaveKeys.h"
#include "ui/BrickOnScreen.h"
#include "ui/GuideMenu.h"

namespace game_test {
namespace {

class HowToPlayTest : public GameSceneTest {
 protected:
  HowToPlayMenu& Menu() const { return static_cast<HowToPlayMenu&>(Screen("HowToPlay")); }
  void Click(const std::string& screen, const std::string& button) {
    Screen(screen).Owner().FindChild(button)->GetComponent<engine::Button>()->OnClick.Invoke();
    Frames(2);
  }
};

TEST_F(HowToPlayTest, EveryKindStandsInItsRowWithTheWallsMaterial) {
  Build();
  Click("MainMenu", "HowToPlayButton");
  ASSERT_TRUE(Shown("HowToPlay"));
  ASSERT_TRUE(Menu().Bricks->ActiveSelf());
  engine::Camera* camera = Gm().GameCamera.Get();
  for (int kind = 0; kind <= BRICK_TYPE_MAX; ++kind) {
    engine::GameObject* slot = Menu().Owner().FindChild("Kind" + std::to_string(kind));
    ASSERT_TRUE(slot);
    engine::GameObject* model = slot->GetComponent<BrickOnScreen>()->Model.Get();
    EXPECT_EQ(model->GetComponent<engine::MeshRenderer>()->SharedMaterial(),
              Field().GetMaterial(static_cast<BrickType>(kind)));
    // Drawn inside its slot, beside its line.
    engine::Vector3 p = camera->WorldToScreenPoint(model->Position());
    EXPECT_TRUE(slot->GetComponent<engine::RectTransform>()->Contains({p.x, p.y})) << kind;
  }
  Click("HowToPlay", "BackButton");
  EXPECT_TRUE(Shown("MainMenu"));
  EXPECT_FALSE(Menu().Bricks->ActiveSelf());
}

TEST_F(HowToPlayTest, PlayingTheGuideAgainNeverThrowsAwayALevelInProgress) {
  Build();
  scene->Store().SetInt(SaveKeys::GUIDE_BASICS, 0xF);
  StartLevel(3);
  ShootUpAndSettle();
  Gm().OnShowMainMenuPressed();
  Frames(3);
  Click("MainMenu", "HowToPlayButton");
  Click("HowToPlay", "PlayGuideButton");
  // The hints are forgotten, but level 3 stays in progress: they come in the next new level.
  EXPECT_FALSE(GuideMenu::Seen(scene->Store(), GuideMenu::Hint::BallColour));
  EXPECT_EQ(GameManager::CurrentLevel.Get(), 3);
  EXPECT_TRUE(Shown("HowToPlay"));
  EXPECT_NE(Menu().NoteText->GetText(), "");
  // With nothing in progress it starts level 1 afresh.
  GameManager::CurrentLevel = 0;
  Click("HowToPlay", "PlayGuideButton");
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(Gm().Profile->level, 1);
}

}  // namespace
}  // namespace game_test
