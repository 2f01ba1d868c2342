#include "engine/platform/FrameSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using engine::platform::FrameSteps;

namespace {

constexpr double STEP = 1.0 / 60;

// The steps of each frame, for frames `interval` apart with a jitter that swings
// between -jitter and +jitter (a display's timestamps are never exact).
std::vector<int> Play(double interval, double jitter, int frames) {
  FrameSteps steps(STEP);
  std::vector<int> out;
  double now = 100;
  for (int i = 0; i < frames; ++i) {
    double wobble = jitter * std::sin(i * 2.3);
    out.push_back(steps.Due(now + wobble));
    now += interval;
  }
  return out;
}

}  // namespace

TEST(FrameSteps, KeepsRealSpeedWithoutBurstsAtCommonDisplayRates) {
  struct Case {
    double hz, jitterMs;
    int most;  // steps in one frame
  };
  const Case cases[] = {{60, 0.4, 1}, {59.94, 0.9, 2}, {120, 0.3, 1}, {144, 0.5, 1}, {90, 0.4, 1},
                        {50, 0.5, 2}, {30, 0.5, 2}};
  for (const Case& c : cases) {
    const int frames = static_cast<int>(c.hz * 20);  // 20 s
    std::vector<int> steps = Play(1 / c.hz, c.jitterMs / 1000, frames);
    int total = 0;
    for (int s : steps) total += s;
    EXPECT_NEAR(total, 20 * 60, 2) << c.hz << " Hz";
    EXPECT_LE(*std::max_element(steps.begin() + 1, steps.end()), c.most) << c.hz << " Hz";
  }
}

TEST(FrameSteps, RunsOneStepEveryFrameOnAJitteryDisplayOfTheStepsRate) {
  // A plain accumulator gives frames of none and two here.
  std::vector<int> steps = Play(STEP, 0.0008, 600);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 1), 600);
}

TEST(FrameSteps, AStallSlowsTheGameRatherThanRunningABurst) {
  FrameSteps steps(STEP);
  EXPECT_EQ(steps.Due(10), 1);  // the first frame runs at once
  EXPECT_EQ(steps.Due(10 + STEP), 1);
  EXPECT_EQ(steps.Due(11), FrameSteps::MAX_STEPS);  // a second's stall
  // What the stall owed is gone: the next frames run one step each again.
  EXPECT_EQ(steps.Due(11 + STEP), 1);
  EXPECT_EQ(steps.Due(11 + 2 * STEP), 1);
  // Three steps late is run, not dropped.
  EXPECT_EQ(steps.Due(11 + 5 * STEP), 3);
  EXPECT_EQ(steps.Due(11 + 6 * STEP), 1);
}

TEST(FrameSteps, AClockGoingBackCountsAsNoTime) {
  FrameSteps steps(STEP);
  steps.Due(5);
  EXPECT_EQ(steps.Due(4), 0);
  EXPECT_EQ(steps.Due(4.5), 0);  // still before the latest time seen
  EXPECT_EQ(steps.Due(5 + STEP), 1);
}
