#include "engine/platform/FixedStepClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Scene.h"

using engine::platform::FixedStepClock;
using engine::platform::FixedStepSettings;

namespace {

constexpr double STEP = 1.0 / 60;
// The page's clock (paced by the display) and the window's (which sleeps to the step).
constexpr FixedStepSettings DISPLAY{STEP, 3, 0.25};
constexpr FixedStepSettings WINDOW{STEP, 20, 0};

// Runs what is due, as a loop does.
int Frame(FixedStepClock& clock, double now) {
  const int due = clock.Due(now);
  for (int i = 0; i < due; ++i) clock.Count();
  return due;
}

// The steps of each frame, for frames `interval` apart with a jitter that swings
// between -jitter and +jitter (a display's timestamps are never exact).
std::vector<int> Play(double interval, double jitter, int frames) {
  FixedStepClock clock(DISPLAY);
  std::vector<int> out;
  double now = 100;
  for (int i = 0; i < frames; ++i) {
    double wobble = jitter * std::sin(i * 2.3);
    out.push_back(Frame(clock, now + wobble));
    now += interval;
  }
  return out;
}

}  // namespace

TEST(FixedStepClock, KeepsRealSpeedWithoutBurstsAtCommonDisplayRates) {
  struct Case {
    double hz, jitterMs;
    int most;  // steps in one frame
  };
  const Case cases[] = {{60, 0.4, 1}, {59.94, 0.9, 2}, {120, 0.3, 1}, {144, 0.5, 1},
                        {90, 0.4, 1}, {50, 0.5, 2},    {30, 0.5, 2}};
  for (const Case& c : cases) {
    const int frames = static_cast<int>(c.hz * 20);  // 20 s
    std::vector<int> steps = Play(1 / c.hz, c.jitterMs / 1000, frames);
    int total = 0;
    for (int s : steps) total += s;
    EXPECT_NEAR(total, 20 * 60, 2) << c.hz << " Hz";
    EXPECT_LE(*std::max_element(steps.begin() + 1, steps.end()), c.most) << c.hz << " Hz";
  }
}

TEST(FixedStepClock, RunsOneStepEveryFrameOnAJitteryDisplayOfTheStepsRate) {
  // A plain accumulator gives frames of none and two here.
  std::vector<int> steps = Play(STEP, 0.0008, 600);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 1), 600);
}

TEST(FixedStepClock, AStallSlowsTheGameRatherThanRunningABurst) {
  FixedStepClock clock(DISPLAY);
  EXPECT_EQ(Frame(clock, 10), 1);  // the first frame runs at once
  EXPECT_EQ(Frame(clock, 10 + STEP), 1);
  EXPECT_EQ(Frame(clock, 11), 3);  // a second's stall
  // What the stall owed is gone: the next frames run one step each again.
  EXPECT_EQ(Frame(clock, 11 + STEP), 1);
  EXPECT_EQ(Frame(clock, 11 + 2 * STEP), 1);
  // Three steps late is run, not dropped.
  EXPECT_EQ(Frame(clock, 11 + 5 * STEP), 3);
  EXPECT_EQ(Frame(clock, 11 + 6 * STEP), 1);
  EXPECT_EQ(clock.Frames(), 11);
}

TEST(FixedStepClock, AClockGoingBackCountsAsNoTime) {
  FixedStepClock clock(DISPLAY);
  Frame(clock, 5);
  EXPECT_EQ(Frame(clock, 4), 0);
  EXPECT_EQ(Frame(clock, 4.5), 0);  // still before the latest time seen
  EXPECT_EQ(Frame(clock, 5 + STEP), 1);
}

// The window's loop: started with nothing owed, never a step early, a third of a second
// of steps at most, and the wait it sleeps lands on the next step.
TEST(FixedStepClock, WithoutSlackNoStepRunsEarlyAndTheWaitEndsAtTheNextStep) {
  FixedStepClock clock(WINDOW);
  clock.Start(50);
  EXPECT_EQ(Frame(clock, 50), 0);
  EXPECT_NEAR(clock.UntilNext(50.004), STEP - 0.004, 1e-9);
  EXPECT_EQ(Frame(clock, 50 + 0.99 * STEP), 0);
  EXPECT_EQ(Frame(clock, 50 + 1.01 * STEP), 1);
  EXPECT_NEAR(clock.UntilNext(50 + 1.01 * STEP), 0.99 * STEP, 1e-9);
  // A batch at rest (0.1 s, 0.25 s) runs all its steps; a stall past the cap runs 20
  // and drops the rest.
  const double t = 50 + 1.01 * STEP;
  EXPECT_EQ(Frame(clock, t + 0.1), 6);
  EXPECT_EQ(Frame(clock, t + 0.1 + 0.25), 15);
  EXPECT_EQ(Frame(clock, t + 0.1 + 0.25 + 2), 20);
  EXPECT_EQ(Frame(clock, t + 0.1 + 0.25 + 2 + 1.5 * STEP), 1);
}

TEST(FixedStepClock, StepsNotRunStayOwedAndADropForgetsThem) {
  FixedStepClock clock(WINDOW);
  clock.Start(0);
  EXPECT_EQ(clock.Due(5 * STEP + 0.001), 5);
  clock.Count();
  clock.Count();  // a frame budget ran out after two
  EXPECT_EQ(clock.Due(5 * STEP + 0.002), 3);
  clock.Drop();
  EXPECT_EQ(clock.Due(5 * STEP + 0.003), 0);
  EXPECT_EQ(clock.Frames(), 2);
}

// Steps are real time; the scene's time scale stretches their game time only. A
// paused game (time scale 0) still runs its frames, so its routines and input go on.
TEST(FixedStepClock, TheTimeScaleChangesGameTimeNotHowManyStepsRun) {
  for (float scale : {1.0f, 0.25f, 0.0f}) {
    SCOPED_TRACE(scale);
    engine::Scene scene;
    scene.GetTime().SetTimeScale(scale);
    FixedStepClock clock(WINDOW);
    clock.Start(0);
    for (int frame = 1; frame <= 60; ++frame) {
      const int due = clock.Due(frame * STEP + 1e-6);
      for (int i = 0; i < due; ++i) clock.Run([&scene] { scene.RunFrame(); });
    }
    EXPECT_EQ(clock.Frames(), 60);
    EXPECT_EQ(scene.GetTime().frameCount(), 60);
    EXPECT_NEAR(scene.GetTime().time(), scale * 1.0, 1e-4);
    EXPECT_GT(clock.FrameUsTotal(), 0);
    EXPECT_GE(clock.FrameUsMax() * 60, clock.FrameUsTotal());
  }
}

// A clock of no step would owe endless steps; a cap of none would never run one.
TEST(FixedStepClockDeathTest, RefusesSettingsThatCouldNeverPaceAFrame) {
  EXPECT_DEATH(FixedStepClock(FixedStepSettings{0, 3, 0}), "a fixed step is longer than no time");
  EXPECT_DEATH(FixedStepClock(FixedStepSettings{STEP, 0, 0}), "a frame may run at least one step");
  EXPECT_DEATH(FixedStepClock(FixedStepSettings{STEP, 3, 1}), "the slack is a share of one step");
}
