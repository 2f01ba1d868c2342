// SHARE on the ABOUT screen of the whole game: it hands the platform a line with the
// player's best and stars and says on the button what became of it; the screen offers
// nothing that leads nowhere (no LIKE, no clickable banner).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"

namespace {

class ShareButtonTest : public game_test::GameSceneTest {
 protected:
  engine::Button& Share() const {
    engine::GameObject* o = Screen("About").Owner().FindChild("ShareButton");
    EXPECT_NE(o, nullptr);
    return *o->GetComponent<engine::Button>();
  }
  std::string Label() const { return Share().Owner().GetComponentInChildren<engine::Text>(true)->GetText(); }
};

TEST_F(ShareButtonTest, SharesTheBestAndTheStarsAndSaysSoForAMoment) {
  Build();
  std::vector<std::string> shared;
  // Headless there is nothing to share with: the button keeps its word.
  Gm().OnShowAboutPressed();
  Frames(2);
  Share().Press();
  EXPECT_EQ(Label(), "SHARE");
  EXPECT_EQ(scene->App().LastSharedText(),
            "I'm playing Brickfall, a puzzle of falling bricks. Can you clear the wall?");

  scene->App().SetTextSharer([&](const std::string& text) {
    shared.push_back(text);
    return std::string("COPIED");
  });
  struct Case {
    int best;
    std::vector<std::pair<int, int>> stars;  // level, stars
    const char* line;
  };
  const Case cases[] = {
      {930, {}, "My best in Brickfall: 930 points in the endless game. Can you beat it?"},
      {0, {{1, 1}}, "My best in Brickfall: 1 star in the levels. Can you beat it?"},
      {930,
       {{1, 3}, {2, 2}},
       "My best in Brickfall: 930 points in the endless game and 5 stars in the levels. Can you beat it?"},
  };
  for (const Case& c : cases) {
    GameManager::EndlessBestScore = c.best;
    for (auto [level, stars] : c.stars) Gm().SetStarsCount(level, stars);
    Share().Press();
    ASSERT_FALSE(shared.empty());
    EXPECT_EQ(shared.back(), c.line);
    EXPECT_EQ(Label(), "COPIED");
  }
  Frames(150);  // the notice's 2 s are over
  EXPECT_EQ(Label(), "SHARE");
  Share().Press();
  Gm().OnShowMainMenuPressed();  // leaving the screen takes the notice down
  Frames(2);
  EXPECT_EQ(Label(), "SHARE");

  engine::GameObject& about = Screen("About").Owner();
  EXPECT_EQ(about.FindChild("LikeButton"), nullptr);
  ASSERT_NE(about.FindChild("Banner"), nullptr);
  EXPECT_EQ(about.FindChild("Banner")->GetComponent<engine::Button>(), nullptr);
}

}  // namespace
