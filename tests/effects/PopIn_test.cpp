// A star that pops in grows past its size and settles back to it, and a pop cut off
// by hiding never leaves it smaller the next time it shows.
#include "effects/PopIn.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

TEST(PopIn, GrowsPastItsSizeSettlesAndSurvivesBeingCutOff) {
  engine::Scene scene(1);
  engine::GameObject* star = scene.CreateObject("Star");
  star->SetLocalScale({2, 2, 2});
  auto* pop = star->AddComponent<PopIn>();
  EXPECT_FLOAT_EQ(star->LocalScale().x, 2 * pop->From);  // shown small at once
  float largest = 0;
  for (int i = 0; i < 30; ++i) {
    scene.RunFrame();
    largest = std::max(largest, star->LocalScale().x);
  }
  EXPECT_GT(largest, 2.4f);
  EXPECT_FLOAT_EQ(star->LocalScale().x, 2);

  // Hidden two frames into a pop, shown again: it pops from the made size once more.
  for (int round = 0; round < 3; ++round) {
    star->SetActive(false);
    star->SetActive(true);
    scene.RunFrames(2);
  }
  star->SetActive(false);
  star->SetActive(true);
  scene.RunFrames(30);
  EXPECT_FLOAT_EQ(star->LocalScale().x, 2);
}
