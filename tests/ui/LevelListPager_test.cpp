// The level list with many more levels than one screen holds, in the whole game scene.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/ui/Image.h"
#include "game/GameSceneFixture.h"
#include "state/SaveKeys.h"
#include "ui/LevelButton.h"
#include "ui/LevelListPager.h"

namespace game_test {
namespace {

// Runs the level list with 70 levels, enough for three pages: 1 to 30, 31 to 60 and 61 to 70. The
// constructor writes the level files into a private assets folder, and Build() must come after it
// to load them. Tests set progress first and then call OpenList(), since opening picks the page
// and the star marks from that progress.
class LevelListPagerTest : public GameSceneTest {
 protected:
  static constexpr int LEVELS = 70;
  LevelListPagerTest() {
    // Seventy copies of the first level.
    assetsDir = dir / "assets";
    std::filesystem::create_directories(assetsDir / "levels");
    std::ifstream in(std::filesystem::path(BRICKFALL_ASSETS_DIR) / "levels" / "level_001.json");
    std::stringstream text;
    text << in.rdbuf();
    for (int n = 1; n <= LEVELS; ++n) {
      char name[32];
      // Padded to three digits like the source file, so level 7 becomes "level_007.json".
      std::snprintf(name, sizeof name, "level_%03d.json", n);
      std::ofstream(assetsDir / "levels" / name) << text.str();
    }
  }
  LevelListPager& Pager() const { return *scene->FindObjectOfType<LevelListPager>(true); }
  std::vector<int> ActiveLevels() const {
    std::vector<int> out;
    // The button at index i belongs to level i + 1; paging only switches buttons on and off, so
    // the array keeps its full length.
    for (std::size_t i = 0; i < Pager().Buttons.size(); ++i)
      if (Pager().Buttons[i]->ActiveSelf()) out.push_back(static_cast<int>(i) + 1);
    return out;
  }
  void OpenList() {
    Gm().OnSelectLevelPressed();
    Frames(3);
    ASSERT_TRUE(Shown("LevelList"));
  }
};

TEST_F(LevelListPagerTest, PagesHoldEveryLevelAndOpenWhereThePlayerIs) {
  Build();
  ASSERT_EQ(Pager().Buttons.size(), static_cast<std::size_t>(LEVELS));
  EXPECT_EQ(Pager().PageCount(), 3);
  // Every level is registered, also those never shown yet: continue and next level find them.
  EXPECT_TRUE(LevelButton::Find(*scene, LEVELS));
  GameManager::MaxLevel = 45;
  const int stars[] = {3, 1, 0, 2};
  for (int level = 1; level <= 4; ++level) scene->Store().SetInt(SaveKeys::Stars(level), stars[level - 1]);
  OpenList();
  // Pages count from 0: level 45 lies in 31 to 60, so the list opens on page 1.
  EXPECT_EQ(Pager().Page(), 1);
  std::vector<int> second;
  for (int n = 31; n <= 60; ++n) second.push_back(n);
  EXPECT_EQ(ActiveLevels(), second);
  Pager().NextPage();
  EXPECT_EQ(ActiveLevels().front(), 61);
  EXPECT_EQ(ActiveLevels().back(), LEVELS);
  // The last page holds only ten levels, and the button forward goes dead there.
  EXPECT_FALSE(Pager().NextButton->Interactable);
  Pager().NextPage();  // stays on the last page
  EXPECT_EQ(Pager().Page(), 2);
  // The stars add up over all pages, not just the one shown: 3 + 1 + 0 + 2 = 6 out of 210.
  EXPECT_EQ(Pager().StarsText->GetText(), "STARS 6/" + std::to_string(3 * LEVELS));
  // The text counts from 1, so page index 2 reads "3/3".
  EXPECT_EQ(Pager().PageText->GetText(), "3/3");
}

TEST_F(LevelListPagerTest, AnUnlockedLevelWithoutStarsShowsTheOnesToEarn) {
  Build();
  // Opens levels 1 and 2 and leaves 3 locked, which gives one tile for each case: stars earned,
  // none yet, and locked.
  GameManager::MaxLevel = 2;
  scene->Store().SetInt(SaveKeys::Stars(1), 2);
  OpenList();
  auto starsOf = [&](int level) { return Pager().Buttons[static_cast<std::size_t>(level - 1)]->FindChild("Stars"); };
  EXPECT_EQ(starsOf(1)->GetComponent<engine::Image>()->Sprite.Name, "stars_2");
  engine::Image* none = starsOf(2)->GetComponent<engine::Image>();
  EXPECT_TRUE(starsOf(2)->ActiveSelf() && none->Enabled());
  EXPECT_EQ(none->Sprite.Name, "stars_0");
  EXPECT_FALSE(starsOf(3)->ActiveSelf());  // locked
}

}  // namespace
}  // namespace game_test
