/*
 * Presses a button directly, without pointer input, and records the listener calls in a vector to
 * check their order and which states block a press.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"

namespace {

TEST(Button, PressRaisesListenersInOrderWhileInteractable) {
  engine::Scene scene;
  auto* b = scene.CreateObject("Play")->AddComponent<engine::Button>();
  std::vector<int> calls;
  b->OnClick.AddListener([&] { calls.push_back(1); });
  b->OnClick.AddListener([&] {
    calls.push_back(2);
    b->OnClick.AddListener([&] { calls.push_back(3); });  // joins from the next press on
  });
  b->Press();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  // Each state is undone before the next is set, so every ignored press has a single cause.
  calls.clear();
  b->Interactable = false;
  b->Press();
  b->Interactable = true;
  b->SetEnabled(false);
  b->Press();
  b->SetEnabled(true);
  b->Owner().AddComponent<engine::CanvasGroup>()->Interactable = false;
  b->Press();
  EXPECT_TRUE(calls.empty());

  b->GetComponent<engine::CanvasGroup>()->Interactable = true;
  b->Press();
  // The single 3 comes from the listener added by the first press; this press adds another, which
  // would run only on the next one.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  b->OnClick.RemoveAllListeners();
  calls.clear();
  b->Press();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
