#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace {

TEST(Slider, ValueStaysInRangeAndReportsChanges) {
  engine::Scene scene;
  auto* s = scene.CreateObject("SoundSlider")->AddComponent<engine::Slider>();
  std::vector<float> seen;
  s->OnValueChanged.AddListener([&](float v) { seen.push_back(v); });
  struct Case {
    float set, want;
  } cases[] = {{0.4f, 0.4f}, {-3, 0}, {7, 1}, {1, 1}};
  for (const Case& c : cases) {
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->Value(), c.want) << c.set;
  }
  EXPECT_EQ(seen, (std::vector<float>{0.4f, 0, 1}));  // setting the same value again is silent

  s->SetRange(10, 2);  // backwards: swapped; the value is pulled into the new range
  EXPECT_FLOAT_EQ(s->MinValue(), 2);
  EXPECT_FLOAT_EQ(s->MaxValue(), 10);
  EXPECT_FLOAT_EQ(s->Value(), 2);
  EXPECT_FLOAT_EQ(seen.back(), 2);
  s->SetWholeNumbers(true);
  s->SetValue(4.6f);
  EXPECT_FLOAT_EQ(s->Value(), 5);
  EXPECT_FLOAT_EQ(s->NormalizedValue(), 3.0f / 8);
  s->SetValueWithoutNotify(9);
  EXPECT_FLOAT_EQ(seen.back(), 5);
}

TEST(Slider, PressSetsTheValueUnderThePointer) {
  engine::Scene scene;
  auto* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* obj = scene.CreateObject("slider", canvas);
  obj->AddComponent<engine::RectTransform>()->SetFixed({0.5f, 0.5f}, {800, 60});  // x 140..940
  auto* s = obj->AddComponent<engine::Slider>();
  // The knob (60 across) travels from 170 to 910, inside the slider at both ends.
  s->OnPointerClick({725, 960});
  EXPECT_FLOAT_EQ(s->Value(), 0.75f);
  s->OnPointerClick({150, 960});
  EXPECT_FLOAT_EQ(s->Value(), 0);
  s->OnPointerClick({930, 960});
  EXPECT_FLOAT_EQ(s->Value(), 1);
  const engine::Rect r = obj->GetComponent<engine::RectTransform>()->ScreenRect();
  EXPECT_FLOAT_EQ(engine::Slider::KnobX(r, 0) - engine::Slider::KnobRadius(r), r.x);
  EXPECT_FLOAT_EQ(engine::Slider::KnobX(r, 1) + engine::Slider::KnobRadius(r), r.x + r.width);
}

// The event system drags the slider it pressed: the value follows the pointer while
// held, off the slider too, up to where it was let go.
TEST(Slider, DragMovesTheValueWhileHeld) {
  engine::Scene scene;
  scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  auto* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* obj = scene.CreateObject("slider", canvas);
  obj->AddComponent<engine::RectTransform>()->SetFixed({0.5f, 0.5f}, {800, 60});  // x 140..940
  auto* s = obj->AddComponent<engine::Slider>();
  std::vector<float> seen;
  s->OnValueChanged.AddListener([&](float v) { seen.push_back(v); });
  engine::Input& input = scene.GetInput();
  scene.RunFrame();

  input.QueuePointerDown({355, 960});  // the knob travels 170..910
  input.QueuePointerMove({725, 960});
  scene.RunFrame();
  EXPECT_FLOAT_EQ(s->Value(), 0.25f);  // the press lands where it went down
  scene.RunFrame();
  EXPECT_FLOAT_EQ(s->Value(), 0.75f);
  input.QueuePointerMove({2000, 100});
  scene.RunFrame();
  EXPECT_FLOAT_EQ(s->Value(), 1);
  input.QueuePointerMove({540, 960});
  input.QueuePointerUp({140, 960});
  input.QueuePointerMove({940, 960});  // after the release: no longer dragging
  scene.RunFrames(3);
  EXPECT_FLOAT_EQ(s->Value(), 0);
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1, 0}));

  // A press that began elsewhere does not drag the slider it passes over.
  input.QueuePointerDown({540, 100});
  input.QueuePointerMove({740, 960});
  input.QueuePointerUp({740, 960});
  scene.RunFrames(3);
  EXPECT_FLOAT_EQ(s->Value(), 0);
}

}  // namespace
