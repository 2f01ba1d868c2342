// The HUD holds the widest texts it can be given at full size, each in its own place:
// no two lines run together, none touches the pause button or the screen's sides.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/platform/sdl/TextCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace window_test {
namespace {

using engine::Rect;

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class HudLayoutTest : public WindowTest {};

TEST_F(HudLayoutTest, TheWidestScoresFitAtFullSizeApartFromEachOtherAndThePauseButton) {
  struct Case {
    int score, best;
    const char* level;
    const char* balls;
  };
  BuildToMainMenu();
  Open(1080, 1920);
  StartLevel(1);
  Frames(3);
  engine::GameObject* hud = scene->Find("HUD");
  ASSERT_TRUE(hud);
  const float unit = engine::Canvas::Of(*hud)->ScaleFactor();
  const Rect pause = RectOf(*hud->FindChild("PauseButton"));
  const Rect plate = RectOf(*hud->FindChild("HudPlate"));
  const float width = static_cast<float>(window->GetViewport().Width);
  // Far enough from the sides not to look cramped against them.
  const float margin = 40 * unit;
  for (Case c : {Case{INT_MAX, INT_MAX, "LEVEL:999", "BALLS:999"}, Case{INT_MIN, INT_MIN, "LEVEL:999", "BALLS:999"},
                 Case{0, 0, "LEVEL:1", "BALLS:0"}}) {
    SCOPED_TRACE("score " + std::to_string(c.score));
    GameManager::Score = c.score;
    GameManager::BestScore = c.best;
    Frames(1);
    hud->FindChild("LevelNum")->GetComponent<engine::Text>()->SetText(c.level);
    hud->FindChild("BallsCount")->GetComponent<engine::Text>()->SetText(c.balls);
    ASSERT_EQ(hud->FindChild("Score")->GetComponent<engine::Text>()->GetText(), "SCORE:" + std::to_string(c.score));

    std::vector<std::pair<std::string, Rect>> placed{{"PauseButton", pause}};
    for (const char* name : {"Score", "BestScore", "LevelNum", "BallsCount"}) {
      SCOPED_TRACE(name);
      const engine::GameObject& o = *hud->FindChild(name);
      const auto* text = o.GetComponent<engine::Text>();
      const Rect r = RectOf(o);
      const int pixels = static_cast<int>(std::lround(static_cast<float>(text->FontSize) * unit));
      const int drawn = window->Text().MeasureWidth(text->GetText(), pixels, true);
      EXPECT_LE(static_cast<float>(drawn), r.width) << "\"" << text->GetText() << "\" would be squeezed";
      EXPECT_GE(r.x, margin);
      EXPECT_LE(r.x + r.width, width - margin);
      EXPECT_GE(r.y, plate.y);
      for (const auto& [other, at] : placed) EXPECT_FALSE(Overlap(r, at)) << "runs into " << other;
      placed.push_back({name, r});
    }
  }
}

}  // namespace
}  // namespace window_test
