// ScrollView: rows laid out top-down, those not wholly inside the viewport hidden,
// a drag through the event system scrolls, clamped to the rows there are.
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

TEST(ScrollView, LaysOutRowsTopDownHidesWhatDoesNotFitAndScrollsByDragging) {
  engine::Scene scene;
  scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  engine::GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* viewport = scene.CreateObject("Viewport", canvas);
  viewport->AddComponent<engine::RectTransform>()->SetFixed({0.5f, 0.5f}, {400, 300});
  viewport->AddComponent<engine::Image>();
  engine::GameObject* content = scene.CreateObject("Content", viewport);
  content->AddComponent<engine::RectTransform>()->SetStretch();
  std::vector<engine::CanvasGroup*> rows;
  for (int i = 0; i < 5; ++i) {
    engine::GameObject* row = scene.CreateObject("Row", content);
    row->AddComponent<engine::RectTransform>()->SizeDelta = {400, 100};
    rows.push_back(row->AddComponent<engine::CanvasGroup>());
  }
  auto* scroll = viewport->AddComponent<engine::ScrollView>();
  scroll->Content = content;
  scroll->RowHeight = 100;

  auto visible = [&] {
    std::vector<int> out;
    for (int i = 0; i < 5; ++i)
      if (rows[i]->Alpha == 1) out.push_back(i);
    return out;
  };
  scene.RunFrame();
  EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2}));
  float top = viewport->GetComponent<engine::RectTransform>()->ScreenRect().Max().y;
  EXPECT_FLOAT_EQ(rows[1]->Owner().GetComponent<engine::RectTransform>()->ScreenRect().Max().y, top - 100);

  // Dragging up by 150 pixels (the canvas is at scale 1) pulls later rows in.
  engine::Vector2 at = viewport->GetComponent<engine::RectTransform>()->ScreenRect().Center();
  scene.GetInput().QueuePointerDown(at);
  scene.RunFrame();
  scene.GetInput().QueuePointerMove({at.x, at.y + 150});
  scene.RunFrame();
  EXPECT_FLOAT_EQ(scroll->Offset(), 150);
  EXPECT_EQ(visible(), (std::vector<int>{2, 3}));
  scene.GetInput().QueuePointerMove({at.x, at.y + 900});
  scene.RunFrame();
  EXPECT_FLOAT_EQ(scroll->Offset(), 200);  // the last row stops at the bottom
  EXPECT_EQ(visible(), (std::vector<int>{2, 3, 4}));
  scene.GetInput().QueuePointerUp({at.x, at.y + 900});
  scene.RunFrame();

  // Fewer rows than fit: nothing to scroll.
  for (int i = 1; i < 5; ++i) scene.Destroy(&rows[i]->Owner());
  scene.RunFrames(2);
  EXPECT_FLOAT_EQ(scroll->Offset(), 0);
  EXPECT_EQ(rows[0]->Alpha, 1);
}

}  // namespace
