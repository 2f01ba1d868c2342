// The HUD's lines read over anything behind them, and the screens' fade-up and the
// fader's tail never get in the way of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"

namespace {

class ScreenLookTest : public game_test::GameSceneTest {};

// Relative luminance from 0 (black) to 1 (white): each sRGB channel is made linear first, then
// weighted, with green counting most. Alpha is ignored, so a translucent colour has to go through
// Over before it is measured.
float Luminance(engine::Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// Contrast ratio from 1 (equal luminance) to 21, as white on black gives (1 + 0.05) / (0 + 0.05).
// Taking the larger luminance on top makes the order of the arguments irrelevant.
float Contrast(engine::Color a, engine::Color b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Blends top onto under by top's alpha and returns an opaque colour; under's own alpha is not
// used. Black at alpha 0.75 over white gives 0.25 in each channel.
engine::Color Over(engine::Color top, engine::Color under) {
  return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
          top.b * top.a + under.b * (1 - top.a), 1};
}

// Half a unit of slack on each side keeps rounding in the layout from failing a line that just
// touches the plate's edge.
bool Inside(const engine::Rect& in, const engine::Rect& out) {
  return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.width <= out.x + out.width + 0.5f &&
         in.y + in.height <= out.y + out.height + 0.5f;
}

TEST_F(ScreenLookTest, HudLinesSitOnAPlateThatKeepsThemLegibleOverAnything) {
  Build();
  engine::GameObject* hud = scene->Find("HUD");
  ASSERT_TRUE(hud);
  engine::GameObject* plate = hud->FindChild("HudPlate");
  ASSERT_TRUE(plate);
  const engine::Color plateColor = plate->GetComponent<engine::Image>()->Color;
  const engine::Rect plateRect = plate->GetComponent<engine::RectTransform>()->ScreenRect();
  // Whatever passes behind it: white (a spark at its brightest), the yellow brick, the dark field.
  for (const char* line : {"Score", "BestScore", "BallsCount", "LevelNum"}) {
    engine::GameObject* o = hud->FindChild(line);
    ASSERT_TRUE(o) << line;
    EXPECT_TRUE(Inside(o->GetComponent<engine::RectTransform>()->ScreenRect(), plateRect))
        << line << " is off the plate";
    const engine::Color text = o->GetComponent<engine::Text>()->Color;
    // The plate is blended with each background before measuring, so a plate too transparent over
    // white or yellow fails here even if its own colour contrasts well with the text.
    for (engine::Color behind :
         {engine::Color{1, 1, 1, 1}, engine::Color{0.941f, 0.894f, 0.259f, 1}, engine::Color{0.07f, 0.08f, 0.11f, 1}})
      EXPECT_GE(Contrast(text, Over(plateColor, behind)), 7.0f) << line;
  }
}

TEST_F(ScreenLookTest, AScreenTakesTheFirstTapWhileItFadesUpAndEndsFullyShown) {
  Build();
  Frames(30);
  Gm().OnShowSettingsPressed();
  Frames(1);
  ASSERT_TRUE(Shown("Settings"));
  engine::GameObject& settings = Screen("Settings").Owner();
  float first = engine::CanvasGroup::EffectiveAlpha(settings);
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 1.0f) << "the screen fades up";
  // A tap on BACK at once goes back, fade or not.
  engine::GameObject* back = settings.FindChild("BackButton");
  ASSERT_TRUE(back);
  // The press is only queued here; the next frame has to run before the screens can change.
  scene->GetInput().QueuePointerPress(back->GetComponent<engine::RectTransform>()->ScreenRect().Center());
  Frames(1);
  EXPECT_TRUE(Shown("MainMenu"));
  EXPECT_FALSE(Shown("Settings"));
  Frames(30);
  EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(Screen("MainMenu").Owner()), 1.0f);
}

TEST_F(ScreenLookTest, TheFadersTailDiesAwayAndNeverTakesThePointer) {
  Build();
  engine::GameObject* tail = scene->Find("ScreenFadeTail");
  ASSERT_TRUE(tail);
  auto* group = tail->GetComponent<engine::CanvasGroup>();
  EXPECT_FALSE(engine::CanvasGroup::EffectiveBlocksRaycasts(*tail));
  EXPECT_FALSE(tail->GetComponent<engine::Image>()->RaycastTarget);
  Gm().OnSelectLevelPressed();
  Frames(3);
  ASSERT_TRUE(Shown("LevelList"));
  EXPECT_GT(group->Alpha, 0.5f) << "the level list comes up out of the dark";
  // The fade must reach exactly zero within these frames, since the check below allows no
  // remainder.
  Frames(40);
  EXPECT_EQ(group->Alpha, 0.0f);
}

}  // namespace
