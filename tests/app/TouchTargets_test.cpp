// Every control of every screen is large enough for a thumb on a phone held upright:
// at least MIN_TOUCH canvas units (about 9 mm on a 6-inch screen) each way.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GameSceneFixture.h"

namespace {

constexpr float MIN_TOUCH = 120;

class TouchTargetsTest : public game_test::GameSceneTest {};

TEST_F(TouchTargetsTest, EveryControlIsAtLeastTheMinimumTouchSize) {
  Build();
  std::vector<engine::Selectable*> controls = scene->FindObjectsOfType<engine::Selectable>(true);
  ASSERT_GT(controls.size(), 40u);  // the menus' buttons and the level list
  for (engine::Selectable* control : controls) {
    const engine::GameObject& o = control->Owner();
    const engine::Canvas* canvas = engine::Canvas::Of(o);
    auto* rect = o.GetComponent<engine::RectTransform>();
    ASSERT_TRUE(canvas && rect) << o.Name();
    float unit = canvas->ScaleFactor();
    engine::Rect r = rect->ScreenRect();
    EXPECT_GE(r.width / unit, MIN_TOUCH - 0.5f) << o.Name() << " under " << o.Parent()->Name();
    EXPECT_GE(r.height / unit, MIN_TOUCH - 0.5f) << o.Name() << " under " << o.Parent()->Name();
  }
}

}  // namespace
