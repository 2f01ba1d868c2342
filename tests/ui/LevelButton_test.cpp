// Level buttons of the level list: numbering, registration, locks and star marks.
#include "ui/LevelButton.h"

#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "state/SaveKeys.h"

namespace ui_test {
namespace {

// Checks three level buttons against the saved progress. The constructor opens the level list, and
// a test then changes MaxLevel, the stored stars or a locker and visits the list again, because
// number, lock and star mark are refreshed when the list is activated. IsLocked() does not wait
// for that visit, so the display and the click test can differ for a while.
class LevelButtonTest : public MenuTest {
 protected:
  LevelButtonTest() {
    Frames(1);
    menus->ShowScreen(levelList);
  }
  engine::GameObject& ButtonObject(int n) { return LevelButton::Find(*scene, n)->Owner(); }
  engine::GameObject& Child(int n, const char* name) { return *ButtonObject(n).FindChild(name); }
  std::string NumberText(int n) { return Child(n, "Text").GetComponent<engine::Text>()->GetText(); }
  /// Hides and shows the level list, as a visit between games does.
  void VisitLevelList() {
    // Switching the object off and on is enough to refresh the buttons; no frame has to run in
    // between.
    levelList->Owner().SetActive(false);
    levelList->Owner().SetActive(true);
  }
};

TEST_F(LevelButtonTest, ButtonsRegisterUnderTheirPositionAndNumberTheirProfiles) {
  ASSERT_EQ(LevelButton::All(*scene).size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(LevelButton::Find(*scene, n)->GetNumber(), n);
    // Numbers start at 1 and the profile array at 0, so button 3 holds levelProfiles[2].
    EXPECT_EQ(LevelButton::Find(*scene, n)->profile, levelProfiles[static_cast<std::size_t>(n - 1)]);
    EXPECT_EQ(levelProfiles[static_cast<std::size_t>(n - 1)]->level, n);
  }
}

TEST_F(LevelButtonTest, FirstStartUnlocksLevelOneOnly) {
  ASSERT_EQ(GameManager::MaxLevel, 1);
  VisitLevelList();
  EXPECT_FALSE(LevelButton::Find(*scene, 1)->IsLocked());
  EXPECT_TRUE(Child(1, "Stars").ActiveSelf());
  EXPECT_FALSE(Child(1, "Lock").ActiveSelf());
  EXPECT_EQ(NumberText(1), "1");
  for (int n : {2, 3}) {
    EXPECT_TRUE(LevelButton::Find(*scene, n)->IsLocked()) << n;
    EXPECT_FALSE(Child(n, "Stars").ActiveSelf()) << n;
    EXPECT_TRUE(Child(n, "Lock").ActiveSelf()) << n;
    // A locked button shows the lock in place of its number, so the text is empty and not "2" or
    // "3".
    EXPECT_EQ(NumberText(n), "") << n;
  }
}

TEST_F(LevelButtonTest, ClickOnALockedLevelDoesNothing) {
  GameManager::SetState(GameState::LevelList);
  // The engine button stays interactable on a locked level, so the refusal has to come from
  // LevelButton. Both ways in are tried: a pointer click on tile 2 and a direct OnClick() on tile
  // 3.
  ASSERT_TRUE(ButtonObject(2).GetComponent<engine::Button>()->IsInteractable());
  ButtonObject(2).GetComponent<engine::Button>()->OnPointerClick({});
  LevelButton::Find(*scene, 3)->OnClick();
  EXPECT_EQ(GameManager::CurrentProfile(), nullptr);
  EXPECT_EQ(GameManager::State(), GameState::LevelList);
  EXPECT_EQ(GameManager::CurrentLevel, 0);
}

TEST_F(LevelButtonTest, ClickOnAnUnlockedLevelStartsIt) {
  // Replaces the constructor's scene with one in which a level can really start, so the list has
  // to be opened again, this time through the game manager.
  Build({.playable = true});
  Frames(1);
  gm->OnSelectLevelPressed();
  Frames(1);
  ASSERT_TRUE(Shown("LevelList"));
  ButtonObject(1).GetComponent<engine::Button>()->OnPointerClick({});
  EXPECT_EQ(GameManager::CurrentProfile(), levelProfiles[0].get());
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(GameManager::CurrentLevel, 1);
  EXPECT_TRUE(ActiveScreens().empty());
  EXPECT_EQ(hudLevel->GetText(), "LEVEL:1");
}

TEST_F(LevelButtonTest, AHigherMaxLevelUnlocksOnTheNextVisit) {
  GameManager::MaxLevel = 2;
  EXPECT_EQ(NumberText(2), "") << "the display waits for the next visit";
  EXPECT_FALSE(LevelButton::Find(*scene, 2)->IsLocked()) << "the click test reads MaxLevel at click time";
  VisitLevelList();
  EXPECT_EQ(NumberText(2), "2");
  EXPECT_TRUE(Child(2, "Stars").ActiveSelf());
  EXPECT_TRUE(LevelButton::Find(*scene, 3)->IsLocked());
}

TEST_F(LevelButtonTest, AlwaysUnlockedIgnoresMaxLevel) {
  // The flag belongs to one button's locker: level 3 opens while level 2, below it, stays locked
  // by MaxLevel 1.
  ButtonObject(3).GetComponent<LevelButtonLocker>()->alwaysUnlocked = true;
  VisitLevelList();
  EXPECT_FALSE(LevelButton::Find(*scene, 3)->IsLocked());
  EXPECT_EQ(NumberText(3), "3");
  EXPECT_TRUE(LevelButton::Find(*scene, 2)->IsLocked());
}

TEST_F(LevelButtonTest, RegistrationKeepsTheFirstButtonOfANumber) {
  LevelButton* first = LevelButton::Find(*scene, 1);
  // The visit activates the buttons a second time; that must neither add entries nor replace the
  // registered ones.
  VisitLevelList();
  EXPECT_EQ(LevelButton::Find(*scene, 1), first);
  EXPECT_EQ(LevelButton::All(*scene).size(), 3u);
}

TEST_F(LevelButtonTest, StarMarkShowsTheStoredStars) {
  struct Case {
    int stored;
    bool enabled;
    const char* sprite;
  };
  // With 0 stars the image is switched off, and 1 to 3 each choose their own sprite.
  for (const Case& c : {Case{0, false, ""}, Case{1, true, "one"}, Case{2, true, "two"}, Case{3, true, "three"}}) {
    scene->Store().SetInt(SaveKeys::Stars(1), c.stored);
    auto* image = Child(1, "Stars").GetComponent<engine::Image>();
    // Cleared each round, so a sprite name found afterwards was set by this visit and not by the
    // previous case.
    image->Sprite = {};
    VisitLevelList();
    EXPECT_EQ(image->Enabled(), c.enabled) << c.stored;
    EXPECT_EQ(image->Sprite.Name, c.sprite) << c.stored;
  }
}

TEST_F(LevelButtonTest, StarMarkLeavesTheSpriteForAnUnknownCount) {
  // 7 is outside 0 to 3: the image is enabled, but no sprite is chosen and the earlier one stays.
  scene->Store().SetInt(SaveKeys::Stars(1), 7);
  auto* image = Child(1, "Stars").GetComponent<engine::Image>();
  image->Sprite = {"as set", {}};
  VisitLevelList();
  EXPECT_TRUE(image->Enabled());
  EXPECT_EQ(image->Sprite.Name, "as set");
}

}  // namespace
}  // namespace ui_test
