/*
 * Checks that a timed object survives exactly the expected number of frames and is gone after the
 * next, for the default life time, a shorter one and zero.
 */
#include "effects/DestroyByTime.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Scene.h"

namespace {

struct Case {
  std::optional<float> lifeTime;  // none: the default
  int lastFrameAlive;             // the removal comes LifeTime after the first frame (time 1/60)
};

class DestroyByTimeTest : public ::testing::TestWithParam<Case> {};

TEST_P(DestroyByTimeTest, RemovesItsObjectLifeTimeAfterItsFirstFrame) {
  engine::Scene scene;
  engine::GameObject* o = scene.CreateObject("Debris");
  auto* timer = o->AddComponent<DestroyByTime>();
  if (GetParam().lifeTime) timer->LifeTime = *GetParam().lifeTime;
  // The handle turns false once the object is destroyed, where the raw pointer would dangle.
  engine::Handle<engine::GameObject> h = o;
  scene.RunFrames(GetParam().lastFrameAlive);
  ASSERT_TRUE(h);
  scene.RunFrame();
  EXPECT_FALSE(h);
}

// With 0.5 s the clock starts in frame 1, so 30 more frames put the removal in frame 31; with 0
// the first frame removes it.
INSTANTIATE_TEST_SUITE_P(LifeTimes, DestroyByTimeTest,
                         ::testing::Values(Case{std::nullopt, 60},  // 1 s
                                           Case{0.5f, 30}, Case{0, 0}));

}  // namespace
