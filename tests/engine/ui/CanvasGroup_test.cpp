/*
 * Puts groups on the upper two of three nested objects and reads the combined result from the
 * leaf, which has none: alphas multiply, 0.5 by 0.5 giving 0.25, and one group's refusal is enough
 * to switch a flag off.
 */
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace {

using engine::CanvasGroup;

TEST(CanvasGroup, EffectiveValuesCombineUpTheHierarchy) {
  engine::Scene scene;
  auto* screen = scene.CreateObject("screen");
  auto* panel = scene.CreateObject("panel", screen);
  auto* leaf = scene.CreateObject("leaf", panel);
  auto* outer = screen->AddComponent<CanvasGroup>();
  auto* inner = panel->AddComponent<CanvasGroup>();
  outer->Alpha = 0.5f;
  inner->Alpha = 0.5f;
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.25f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*screen), 0.5f);
  EXPECT_TRUE(CanvasGroup::EffectiveInteractable(*leaf));

  outer->Interactable = false;
  outer->BlocksRaycasts = false;
  EXPECT_FALSE(CanvasGroup::EffectiveInteractable(*leaf));
  EXPECT_FALSE(CanvasGroup::EffectiveBlocksRaycasts(*leaf));

  inner->IgnoreParentGroups = true;  // the panel stands on its own
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.5f);
  EXPECT_TRUE(CanvasGroup::EffectiveInteractable(*leaf));
  EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(*leaf));

  inner->SetEnabled(false);  // a disabled group counts for nothing, nor stops the climb
  // Still 0.5, but now from the outer group instead of the inner one; the interactable check below
  // is what tells the two apart.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.5f);
  EXPECT_FALSE(CanvasGroup::EffectiveInteractable(*leaf));
}

}  // namespace
