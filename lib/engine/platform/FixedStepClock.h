// FixedStepClock: the one clock every frame loop runs the scene by (the window, the
// page, the headless run). The scene always advances in fixed steps of game time; the
// clock says how many steps a frame of the loop owes, counts the steps that ran and
// times them.
//
// A paced loop asks Due(now) once per frame and runs that many steps; an unpaced one
// (headless, offscreen pictures) just runs one step per frame, and the clock only
// counts and times them. Steps are real time: the scene's time scale stretches the
// game time of a step, never how often steps come, so a paused game (time scale 0)
// still runs its 60 frames a second.
//
// Frames shown one step apart with some jitter run one step each when Slack is set: a
// plain accumulator on a 60 Hz display keeps landing just under or just over a step
// and alternates frames of none and two. No frame runs more than MaxStepsPerFrame: a
// stall (a dragged window, a busy device, a tab in the background) slows the game for
// that moment rather than running a burst that makes the next frame late too.
//
// Depends on: the standard library (engine/core/Time.h for the step). Not thread-safe (one loop).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Time.h"

namespace engine::platform {

struct FixedStepSettings {
  /// Seconds of real time per step.
  double Step = Time::FRAME_STEP;
  /// The most steps one frame runs; what is owed beyond them is dropped, not carried.
  int MaxStepsPerFrame = 3;
  /// The largest share of a step a frame may run ahead of the clock; 0 never runs a
  /// step before it is due.
  double Slack = 0;
};

class FixedStepClock {
 public:
  explicit FixedStepClock(FixedStepSettings settings = {});

  /// Counts real time from `now` with no step owed. A clock never started starts at
  /// its first Due, which owes one step (a page's first frame runs at once).
  void Start(double now);
  bool Started() const { return started_; }

  /// The steps due at a frame shown at `now`, at most MaxStepsPerFrame, counting the
  /// time since the last call (a clock that goes back counts as no time). Steps that
  /// are due but not run (a frame budget reached) stay owed.
  int Due(double now);
  /// Runs one step through `step`, timed, and counts it against what is owed.
  void Run(const std::function<void()>& step);
  /// Counts a step the caller ran itself (untimed).
  void Count();
  /// Forgets what is owed: the time so far is not run (a picture held still).
  void Drop();
  /// Seconds from `now` until the next step is due; 0 or less when one is due.
  double UntilNext(double now) const;

  const FixedStepSettings& Settings() const { return settings_; }
  /// Steps run (Run or Count) since the clock was made.
  std::int64_t Frames() const { return frames_; }
  /// The timed steps' total and longest time, in microseconds.
  double FrameUsTotal() const { return frameUsTotal_; }
  double FrameUsMax() const { return frameUsMax_; }
  /// Their mean time, 0 before the first.
  double MeanFrameUs() const;

 private:
  FixedStepSettings settings_;
  double last_ = 0;
  double behind_ = 0;  // real time not yet run, in seconds; down to -Slack steps when ahead
  bool started_ = false;
  std::int64_t frames_ = 0;
  std::int64_t timed_ = 0;
  double frameUsTotal_ = 0;
  double frameUsMax_ = 0;
};

}  // namespace engine::platform
