/*
 * Checks how anchors, size, pivot, canvas scale and local scale combine into a pixel rectangle,
 * with y growing upwards. The fixture puts elements under a canvas on a half-size screen, and each
 * test compares a computed rectangle with one worked out by hand. The canvas test stands apart and
 * varies screen size and match to check the scale itself.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// A canvas authored at 1080 x 1920, shown on a half-size 540 x 960 screen (scale 0.5).
struct RectFixture : ::testing::Test {
  // Must stay the first member: the initialisers below create objects in it, and members
  // initialise in declaration order.
  engine::Scene scene;
  engine::GameObject* canvasObj = scene.CreateObject("Canvas");
  engine::Canvas* canvas = canvasObj->AddComponent<engine::Canvas>();
  RectFixture() { scene.GetScreen() = {540, 960}; }
  RectTransform* Element(const char* name, engine::GameObject* parent) {
    return scene.CreateObject(name, parent)->AddComponent<RectTransform>();
  }
};

TEST_F(RectFixture, AnchorsPivotAndOffsetsScaleWithTheScreen) {
  // A 200 x 100 badge hanging from the top-right corner, 20 units in.
  RectTransform* badge = Element("badge", canvasObj);
  // Units are halved into pixels: the corner (540, 960) moves in by 10, and the 100 x 50 badge
  // extends left and down from there because its pivot is its own top-right.
  badge->SetFixed({1, 1}, {200, 100}, {-20, -20});
  badge->Pivot = {1, 1};
  ExpectRect(badge->ScreenRect(), {540 - 10 - 100, 960 - 10 - 50, 100, 50});

  // A panel stretched over the canvas with a 40-unit margin, and a centred child in it.
  RectTransform* panel = Element("panel", canvasObj);
  panel->SetStretch();
  // With stretched anchors the size is relative to the parent: 540 - 80 * 0.5 = 500 pixels wide.
  panel->SizeDelta = {-80, -80};
  ExpectRect(panel->ScreenRect(), {20, 20, 500, 920});
  RectTransform* button = Element("button", &panel->Owner());
  button->SetFixed({0.5f, 0}, {400, 120}, {0, 100});
  button->Pivot = {0.5f, 0};
  ExpectRect(button->ScreenRect(), {270 - 100, 20 + 50, 200, 60});

  // Anchors spread across half the panel: the span grows with the panel.
  RectTransform* half = Element("half", &panel->Owner());
  half->AnchorMin = {0, 0};
  half->AnchorMax = {0.5f, 1};
  half->SizeDelta = {0, 0};
  ExpectRect(half->ScreenRect(), {20, 20, 250, 920});
}

TEST_F(RectFixture, LocalScaleShrinksAboutThePivotWithItsChildren) {
  RectTransform* box = Element("box", canvasObj);
  box->SetFixed({0.5f, 0.5f}, {400, 400});
  box->Owner().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(box->ScreenRect(), {270 - 50, 480 - 50, 100, 100});
  RectTransform* inner = Element("inner", &box->Owner());
  inner->SetFixed({1, 1}, {100, 100}, {-50, -50});
  // Both scales apply to the child: 100 * 0.5 * 0.5 = 25 pixels. From the box's corner (320, 530),
  // 12.5 is the offset and 12.5 is half the size, as the pivot is central.
  ExpectRect(inner->ScreenRect(), {320 - 12.5f - 12.5f, 530 - 25, 25, 25});
  box->Owner().SetLocalScale({0, 0, 0});  // a pop-up at zero size has no area
  EXPECT_FALSE(box->Contains(box->ScreenRect().Center()));
}

TEST_F(RectFixture, PlainObjectsPassTheParentRectThrough) {
  auto* group = scene.CreateObject("group", canvasObj);
  RectTransform* full = Element("full", group);
  full->SetStretch();
  ExpectRect(full->ScreenRect(), {0, 0, 540, 960});
  // No frame runs before the next check, so the rectangle must follow the new screen size at once.
  scene.GetScreen() = {1080, 1920};
  ExpectRect(full->ScreenRect(), {0, 0, 1080, 1920});
}

TEST(Canvas, ScaleFactorMatchesWidthHeightOrBoth) {
  struct Case {
    int w, h;
    float match, scale;
  } cases[] = {
      {1080, 1920, 0, 1}, {540, 960, 0, 0.5f}, {540, 960, 1, 0.5f},
      {2160, 1920, 0, 2}, {2160, 1920, 1, 1},  {2160, 1920, 0.5f, 1.41421356f},
      {720, 1920, 1, 1},
  };
  engine::Scene scene;
  auto* canvas = scene.CreateObject("Canvas")->AddComponent<engine::Canvas>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    scene.GetScreen() = {c.w, c.h};
    canvas->MatchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    // The canvas's own rectangle stays in screen pixels, whatever the scale.
    ExpectRect(canvas->ScreenRect(), {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)});
  }
}

}  // namespace
