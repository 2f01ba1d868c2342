/*
 * Checks the tween runner alone, with time steps fed by hand through Advance, and inside a Scene,
 * whose frames drive it. A tween takes a getter, a setter, an end value and a duration in seconds,
 * and writes nothing until the runner next advances. Finished and failed tweens both leave the
 * active count. The lambdas capture locals by reference, so these must outlive the last advance
 * that uses them.
 */
#include "engine/core/Tween.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;

TEST(Tween, ZeroDurationCompletesAtTheNextUpdate) {
  TweenRunner runner;
  float v = 0;
  int completed = 0;
  runner.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.0f).OnComplete([&] { ++completed; });
  EXPECT_EQ(v, 0);       // nothing happens before the runner's update
  runner.Advance(0.0f);  // even an update of zero length (a paused game)
  EXPECT_EQ(v, 1);
  EXPECT_EQ(completed, 1);
  runner.Advance(1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(runner.ActiveCount(), 0);
}

TEST(Tween, EasesFromTheValueAtItsFirstUpdate) {
  TweenRunner runner;
  float v = 2;
  // Linear easing makes the halfway value easy to state: 2 + (4 - 2) * 0.5 = 3.
  runner.To([&] { return v; }, [&](float x) { v = x; }, 4.0f, 1.0f).SetEase(Ease::Linear);
  runner.Advance(0.5f);
  EXPECT_FLOAT_EQ(v, 3);
  runner.Advance(0.5f);
  EXPECT_FLOAT_EQ(v, 4);
  EXPECT_EQ(runner.ActiveCount(), 0);
}

TEST(Tween, SceneAdvancesTweensAfterRoutinesInScaledTime) {
  Scene scene;
  float v = 0;
  bool done = false;
  scene.Tweens().To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.0f).OnComplete([&] { done = true; });
  scene.GetTime().SetTimeScale(0);
  scene.RunFrame();
  EXPECT_TRUE(done);
  float w = 0;
  scene.Tweens().To([&] { return w; }, [&](float x) { w = x; }, 1.0f, 0.5f);
  scene.RunFrames(10);
  EXPECT_EQ(w, 0);  // held while paused
  scene.GetTime().SetTimeScale(1);
  // Thirty frames make 0.5 s, the tween's whole duration.
  scene.RunFrames(30);
  EXPECT_FLOAT_EQ(w, 1);
}

// A tween whose target is gone fails like any other step: its tween ends, the frame goes on.
TEST(Tween, FailingSetterOrCallbackEndsItsTweenNotTheFrame) {
  LogCapture log;
  Scene scene;
  Handle<GameObject> doomed(scene.CreateObject("doomed"));
  // Removal waits for the end of the frame, so an empty handle later shows that the frame got past
  // both throws.
  scene.Destroy(doomed.Get());
  int sets = 0;
  scene.Tweens().To([] { return 0.0f; },
                    [&](float) {
                      ++sets;
                      throw MissingReference("no Glow");
                    },
                    1, 1);
  scene.Tweens().To([] { return 0.0f; }, [](float) {}, 1, 0).OnComplete([] { throw MissingReference("no Score"); });
  EXPECT_NO_THROW(scene.RunFrames(2));
  EXPECT_FALSE(doomed);  // the rest of the frame ran
  // Two frames ran but the setter was called once: the throw ended the tween long before its
  // duration was up.
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(scene.Tweens().ActiveCount(), 0);
  EXPECT_EQ(log.CountContaining("no Glow"), 1);
  EXPECT_EQ(log.CountContaining("no Score"), 1);
}

TEST(TweenDeathTest, MisuseStopsAtTheCallThatBrokeTheRule) {
  TweenRunner runner;
  float v = 0;
  EXPECT_DEATH(runner.To(
                   nullptr, [&](float x) { v = x; }, 1.0f, 1.0f),
               "both a getter and a setter");
  EXPECT_DEATH(runner.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, -1.0f), "duration must not be negative");
  // EXPECT_DEATH runs its statement in a child process, so this is the first tween this runner
  // really holds.
  runner.To([&] { return v; }, [&](float) { runner.Advance(0.1f); }, 1.0f, 1.0f);
  EXPECT_DEATH(runner.Advance(0.1f), "Advance must not be called from a tween's setter or callback");
}
