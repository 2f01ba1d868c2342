#include "engine/core/RoutineScheduler.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

using namespace engine;

namespace {

struct Waiter : Component {
  int steps = 0;
  bool done = false;
  Routine WaitSeconds(double s) {
    ++steps;
    co_await WaitForSeconds(s);
    ++steps;
    done = true;
  }
  Routine EveryFrame() {
    for (;;) {
      ++steps;
      co_await NextFrame();
    }
  }
  Routine StopSelfThenContinue() {
    ++steps;
    StopAllRoutines();  // running routine ends at its next wait, not in the middle
    ++steps;
    co_await NextFrame();
    ++steps;  // never reached
  }
};

// Frames until a WaitForSeconds(s) started in a frame's Update phase is over.
int FramesFor(double seconds, float timeScale) {
  Scene scene;
  scene.GetTime().SetTimeScale(timeScale);
  auto* w = scene.CreateObject("w")->AddComponent<Waiter>();
  scene.RunFrame();
  w->StartRoutine(w->WaitSeconds(seconds));
  EXPECT_EQ(w->steps, 1);  // ran at once up to its first wait
  int frames = 0;
  while (!w->done && frames < 1000) {
    scene.RunFrame();
    ++frames;
  }
  return frames;
}

TEST(Routines, WaitLastsTwiceAsManyFramesAtHalfTimeScale) {
  EXPECT_EQ(FramesFor(0.2, 1.0f), 12);
  EXPECT_EQ(FramesFor(0.2, 0.5f), 24);
  // Always the same count.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FramesFor(0.2, 0.5f), 24);
  EXPECT_EQ(FramesFor(5.0, 1.0f), 300);
}

TEST(Routines, WaitNeverEndsAtTimeScaleZero) { EXPECT_EQ(FramesFor(0.2, 0.0f), 1000); }

TEST(Routines, NextFrameResumesOncePerFrame) {
  Scene scene;
  auto* w = scene.CreateObject("w")->AddComponent<Waiter>();
  w->StartRoutine(w->EveryFrame());
  EXPECT_EQ(w->steps, 1);
  scene.RunFrames(5);
  EXPECT_EQ(w->steps, 6);
  scene.GetTime().SetTimeScale(0);  // frames still pass while paused
  scene.RunFrames(2);
  EXPECT_EQ(w->steps, 8);
}

TEST(Routines, DeactivationAndRemovalEndThem) {
  Scene scene;
  GameObject* o = scene.CreateObject("w");
  auto* w = o->AddComponent<Waiter>();
  w->StartRoutine(w->EveryFrame());
  scene.RunFrames(2);
  o->SetActive(false);
  EXPECT_EQ(scene.Routines().Count(), 0);
  o->SetActive(true);
  scene.RunFrames(3);
  EXPECT_EQ(w->steps, 3);  // not resumed by reactivation

  w->StartRoutine(w->EveryFrame());
  scene.Destroy(o);
  scene.RunFrame();
  EXPECT_EQ(scene.Routines().Count(), 0);

  // Starting on an inactive object runs nothing.
  GameObject* off = scene.CreateObject("off");
  auto* w2 = off->AddComponent<Waiter>();
  off->SetActive(false);
  w2->StartRoutine(w2->EveryFrame());
  EXPECT_EQ(w2->steps, 0);
}

TEST(Routines, StopAllFromInsideFinishesTheStepThenEnds) {
  Scene scene;
  auto* w = scene.CreateObject("w")->AddComponent<Waiter>();
  w->StartRoutine(w->EveryFrame());
  w->StartRoutine(w->StopSelfThenContinue());
  EXPECT_EQ(w->steps, 1 + 2);
  scene.RunFrames(3);
  EXPECT_EQ(w->steps, 3);
  EXPECT_EQ(scene.Routines().Count(), 0);
}

}  // namespace
