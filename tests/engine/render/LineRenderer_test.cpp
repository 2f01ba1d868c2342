/*
 * Checks how a line stores its vertices and how it turns them into world positions. The count is
 * set first, then vertices are written by index within it.
 */
#include "engine/render/LineRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

TEST(LineRenderer, VerticesByIndex) {
  engine::Scene scene;
  engine::LogCapture log;
  auto* line = scene.CreateObject("bolt")->AddComponent<engine::LineRenderer>();
  line->SetPositionCount(3);
  line->SetPosition(0, {1, 2, 0});
  line->SetPosition(2, {5, 6, 0});
  line->SetPosition(3, {9, 9, 9});  // past the end: refused
  EXPECT_EQ(log.CountContaining("out of range"), 1);
  // Vertex 1 was never set and reads as zero; the refused write did not grow the list.
  EXPECT_EQ(line->Positions(), (std::vector<engine::Vector3>{{1, 2, 0}, {0, 0, 0}, {5, 6, 0}}));
  line->SetPositionCount(2);
  EXPECT_EQ(line->GetPosition(1), (engine::Vector3{0, 0, 0}));
  // Index 2 is past the end after shrinking, and reading it gives a zero vector.
  EXPECT_EQ(line->GetPosition(2), (engine::Vector3{}));
}

TEST(LineRenderer, LocalVerticesFollowTheObject) {
  engine::Scene scene;
  auto* obj = scene.CreateObject("bolt");
  auto* line = obj->AddComponent<engine::LineRenderer>();
  line->SetPositionCount(1);
  line->SetPosition(0, {1, 0, 0});
  obj->SetPosition({10, 0, 0});
  EXPECT_EQ(line->WorldPositions()[0], (engine::Vector3{1, 0, 0}));
  // From here the same stored vertex counts as an offset from the object: 10 + 1 = 11.
  line->UseWorldSpace = false;
  EXPECT_EQ(line->WorldPositions()[0], (engine::Vector3{11, 0, 0}));
}

}  // namespace
