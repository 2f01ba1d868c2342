/*
 * Keeps a balance of real time owed in behind_: Due adds elapsed time and turns it into whole
 * steps, and Run or Count pays off one step each. Due doesn't subtract the steps it returns, so a
 * caller must run or count them or they are owed again.
 */
#include "engine/platform/FixedStepClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Assert.h"

namespace engine::platform {

FixedStepClock::FixedStepClock(FixedStepSettings settings) : settings_(settings) {
  ENGINE_ASSERT(settings.Step > 0, "a fixed step is longer than no time");
  ENGINE_ASSERT(settings.MaxStepsPerFrame >= 1, "a frame may run at least one step");
  ENGINE_ASSERT(settings.Slack >= 0 && settings.Slack < 1, "the slack is a share of one step");
}

void FixedStepClock::Start(double now) {
  started_ = true;
  last_ = now;
  behind_ = 0;
}

int FixedStepClock::Due(double now) {
  if (!started_) {
    Start(now);
    // Owes exactly one step, so counting it brings the balance to 0.
    behind_ = settings_.Step;
    return 1;
  }
  behind_ += std::max(0.0, now - last_);
  last_ = std::max(last_, now);
  // With Step 0.02, Slack 0.25 and 0.016 owed, 0.8 + 0.25 gives one step; running it leaves
  // -0.004.
  int steps = static_cast<int>(std::floor(behind_ / settings_.Step + settings_.Slack));
  if (steps > settings_.MaxStepsPerFrame) {
    // Whatever is owed past the last allowed step is dropped.
    steps = settings_.MaxStepsPerFrame;
    behind_ = steps * settings_.Step;
  }
  return std::max(0, steps);
}

void FixedStepClock::Run(const std::function<void()>& step) {
  auto begin = std::chrono::steady_clock::now();
  step();
  double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
  ++timed_;
  frameUsTotal_ += us;
  frameUsMax_ = std::max(frameUsMax_, us);
  Count();
}

void FixedStepClock::Count() {
  ++frames_;
  behind_ -= settings_.Step;
}

// A negative balance stays, so time already run ahead is still paid back.
void FixedStepClock::Drop() { behind_ = std::min(behind_, 0.0); }

double FixedStepClock::UntilNext(double now) const {
  return settings_.Step * (1 - settings_.Slack) - behind_ - (now - last_);
}

double FixedStepClock::MeanFrameUs() const { return timed_ ? frameUsTotal_ / static_cast<double>(timed_) : 0.0; }

}  // namespace engine::platform
