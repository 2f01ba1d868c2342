// The HUD holds the widest texts it can be given at full size, each in its own place:
// no two lines run together, none touches the pause button or the screen's sides. On
// a phone's taller screen the HUD sits at the top, the lane keeps its size on screen,
// and the lane and the launcher stay clear of the HUD and inside the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BallsContent.h"
#include "WindowFixture.h"
#include "balls/Balls.h"
#include "engine/platform/sdl/TextCache.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace window_test {
namespace {

using engine::Rect;

// Rows that share an edge touch; a scale that is not a whole number leaves them a
// rounding error apart, which is no overlap.
bool Overlap(const Rect& a, const Rect& b) {
  constexpr float EPS = 0.01f;
  return a.x + EPS < b.x + b.width && b.x + EPS < a.x + a.width && a.y + EPS < b.y + b.height &&
         b.y + EPS < a.y + a.height;
}

class HudLayoutTest : public WindowTest {};

// 9:16, the phones' 9:19.5 and a 9:21 one.
struct ScreenSize {
  int width, height;
};
constexpr ScreenSize SIZES[] = {{1080, 1920}, {1080, 2340}, {1080, 2520}};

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
  for (ScreenSize size : SIZES) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    Open(size.width, size.height);
    Frames(1);
    const float unit = engine::Canvas::Of(*hud)->ScaleFactor();
    const Rect pause = RectOf(*hud->FindChild("PauseButton"));
    const Rect plate = RectOf(*hud->FindChild("HudPlate"));
    const float width = static_cast<float>(window->GetViewport().Width);
    const float height = static_cast<float>(window->GetViewport().Height);
    ASSERT_EQ(window->GetViewport().Height, size.height) << "a tall window is used whole";
    EXPECT_FLOAT_EQ(plate.y + plate.height, height) << "the plate sits at the top of the screen";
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
        EXPECT_LE(r.y + r.height, height);
        for (const auto& [other, at] : placed) EXPECT_FALSE(Overlap(r, at)) << "runs into " << other;
        placed.push_back({name, r});
      }
    }
  }
}

TEST_F(HudLayoutTest, TheLaneKeepsItsSizeOnATallScreenBelowTheHudWithTheLauncherInside) {
  using brickfall::VISIBLE_HALF_WIDTH;
  BuildToMainMenu();
  Open(1080, 1920);
  StartLevel(1);
  Frames(3);
  engine::GameObject* hud = scene->Find("HUD");
  ASSERT_TRUE(hud);
  const engine::Vector3 launcher = Launcher().Owner().Position();
  for (bool orthographic : {true, false}) {
    Gm().SetOrthographicCamera(orthographic);
    std::optional<float> laneWidth;
    for (ScreenSize size : SIZES) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                   (orthographic ? " flat" : " perspective"));
      Open(size.width, size.height);
      Frames(1);
      const engine::Camera& camera = *engine::Camera::Main(*scene);
      const Rect plate = RectOf(*hud->FindChild("HudPlate"));
      const float width = static_cast<float>(size.width);
      // The walls' inner faces at the ceiling, and the lowest height shown.
      const engine::Vector3 topLeft = camera.WorldToScreenPoint({-VISIBLE_HALF_WIDTH, brickfall::VISIBLE_TOP, 0});
      const engine::Vector3 topRight = camera.WorldToScreenPoint({VISIBLE_HALF_WIDTH, brickfall::VISIBLE_TOP, 0});
      const engine::Vector3 bottom = camera.WorldToScreenPoint({0, brickfall::VISIBLE_BOTTOM, 0});
      EXPECT_GT(topLeft.x, 0);
      EXPECT_LT(topRight.x, width);
      EXPECT_LT(topLeft.y, plate.y) << "the ceiling runs under the HUD";
      EXPECT_GE(bottom.y, 0) << "the bottom of the lane is cut off";
      // As wide on screen at every height of screen: the same picture of the field.
      if (!laneWidth) laneWidth = topRight.x - topLeft.x;
      EXPECT_NEAR(topRight.x - topLeft.x, *laneWidth, 1);
      // The waiting ball, whole, between the bottom of the screen and the HUD, where a tap may shoot.
      const engine::Vector3 ball = camera.WorldToScreenPoint(launcher);
      const float radius = brickfall::BALL_DIAMETER / 2 * camera.View().PixelsPerUnitAt(ball.z);
      EXPECT_GT(ball.y - radius, 0);
      EXPECT_LT(ball.y + radius, plate.y);
      EXPECT_LT(ball.y, static_cast<float>(size.height) / Balls::SHOT_LIMIT_DIVISOR);
    }
  }
}

// Every line of every screen (shown or not) drawn at its size stays inside the screen's
// sides on the tallest screen the game uses whole, as it does at 9:16.
TEST_F(HudLayoutTest, EveryScreensTextFitsBetweenTheSidesOfATallScreen) {
  BuildToMainMenu();
  engine::GameObject* root = scene->Find("Canvas");
  ASSERT_TRUE(root);
  for (ScreenSize size : {ScreenSize{1080, 1920}, ScreenSize{1080, 2640}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    Open(size.width, size.height);
    Frames(1);
    const float unit = engine::Canvas::Of(*root)->ScaleFactor();
    const float width = static_cast<float>(window->GetViewport().Width);
    int measured = 0;
    for (const engine::Text* text : root->GetComponentsInChildren<engine::Text>(true)) {
      if (text->GetText().empty()) continue;
      const Rect r = RectOf(text->Owner());
      const int pixels = static_cast<int>(std::lround(static_cast<float>(text->FontSize) * unit));
      // The widest line of the text, placed in its box as drawn (shrunk to the box when longer).
      const bool bold = text->FontName != "regular";
      float widest = 0;
      for (std::size_t from = 0, at = 0; from <= text->GetText().size(); from = at + 1) {
        at = std::min(text->GetText().find('\n', from), text->GetText().size());
        widest = std::max(widest, static_cast<float>(window->Text().MeasureWidth(
                                      std::string_view(text->GetText()).substr(from, at - from), pixels, bold)));
      }
      const float w = std::min(widest, r.width);
      const int column = static_cast<int>(text->Alignment) % 3;
      const float left = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w;
      EXPECT_GE(left, 0) << text->Owner().Name() << " \"" << text->GetText() << "\"";
      EXPECT_LE(left + w, width) << text->Owner().Name() << " \"" << text->GetText() << "\"";
      ++measured;
    }
    EXPECT_GT(measured, 50) << "the screens' lines were not found";
  }
}

}  // namespace
}  // namespace window_test
