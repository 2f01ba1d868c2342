/*
 * Runs three frames of an empty scene and expects a frame count of 3.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"

TEST(SceneSmoke, RunsFrames) {
  engine::Scene scene;
  scene.RunFrames(3);
  EXPECT_EQ(scene.GetTime().frameCount(), 3);
}
