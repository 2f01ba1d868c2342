// A press on a locked level tile answers: the tile shakes and settles back, and the
// level list says which level to complete first; a press on an open tile plays it.
#include "ui/LockedLevelFeedback.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"

namespace {

class LockedLevelFeedbackTest : public game_test::GameSceneTest {
 protected:
  engine::GameObject& Tile(int n) { return LevelButton::Find(*scene, n)->Owner(); }
  engine::Text& Hint() { return *Screen("LevelList").Owner().FindChild("LockedHint")->GetComponent<engine::Text>(); }
  void Press(engine::GameObject& o) {
    scene->GetInput().QueuePointerPress(o.GetComponent<engine::RectTransform>()->ScreenRect().Center());
    Frames(1);
  }
};

TEST_F(LockedLevelFeedbackTest, ALockedTileShakesAndNamesTheLevelToCompleteFirst) {
  Build();
  GameManager::MaxLevel = 4;
  Gm().OnSelectLevelPressed();
  Frames(40);
  ASSERT_TRUE(Shown("LevelList"));
  engine::RectTransform* rt = Tile(7).GetComponent<engine::RectTransform>();
  const float rest = rt->AnchoredPosition.x;
  Press(Tile(7));
  EXPECT_EQ(GameManager::State(), GameState::LevelList);
  EXPECT_EQ(Hint().GetText(), "COMPLETE LEVEL 4 FIRST");
  EXPECT_TRUE(Hint().Owner().ActiveInHierarchy());
  float moved = 0;
  for (int i = 0; i < 10; ++i, Frames(1)) moved = std::max(moved, std::fabs(rt->AnchoredPosition.x - rest));
  EXPECT_GT(moved, 4.0f) << "the tile shakes";
  Frames(30);
  EXPECT_FLOAT_EQ(rt->AnchoredPosition.x, rest);
  Frames(static_cast<int>(LockedLevelFeedback::HINT_SECONDS * 60));
  EXPECT_EQ(Hint().GetText(), "");
  EXPECT_FALSE(Hint().Owner().ActiveSelf());

  // An open tile starts its level and says nothing.
  Press(Tile(4));
  EXPECT_EQ(Hint().GetText(), "");
  EXPECT_EQ(GameManager::CurrentLevel, 4);
}

TEST_F(LockedLevelFeedbackTest, LeavingTheListMidShakePutsTheTileBack) {
  Build();
  Gm().OnSelectLevelPressed();
  Frames(40);
  engine::RectTransform* rt = Tile(2).GetComponent<engine::RectTransform>();
  const float rest = rt->AnchoredPosition.x;
  Press(Tile(2));
  Frames(2);
  ASSERT_NE(rt->AnchoredPosition.x, rest);
  Gm().OnShowMainMenuPressed();
  Frames(40);
  EXPECT_FLOAT_EQ(rt->AnchoredPosition.x, rest);
}

}  // namespace
