// FrameSteps: how many fixed game steps a display frame runs, for a loop driven by the
// display (a page's animation frames) rather than by its own clock.
//
// Frames that come about one step apart run exactly one step each, whatever their
// jitter: a plain accumulator on a 60 Hz display keeps landing just under or just over
// a step, and alternates frames of none and two (a stutter, and every other frame doing
// twice the work). Time is kept to within SLACK of the clock, so over many frames the
// game runs at real speed. No frame runs more than MAX_STEPS: a stall (a busy device, a
// tab in the background) slows the game for that moment rather than running a burst of
// steps that makes the next frame late too.
//
// Depends on: nothing. Not thread-safe (one loop).
#pragma once

namespace engine::platform {

class FrameSteps {
 public:
  /// The largest share of a step a frame may run ahead of the clock.
  static constexpr double SLACK = 0.25;
  static constexpr int MAX_STEPS = 3;

  explicit FrameSteps(double step) : step_(step) {}

  /// The steps due at a frame shown at `nowSeconds` (a clock that only goes forward;
  /// one that goes back counts as no time). The first frame runs one step.
  int Due(double nowSeconds);

 private:
  double step_;
  double last_ = 0;
  double behind_ = 0;  // time not yet run, in seconds; down to -SLACK steps when ahead
  bool started_ = false;
};

}  // namespace engine::platform
