// Tween runner: drives a float from a getter and setter to an end value over a
// duration (scaled game time) with an easing, then runs a completion callback.
// A duration of 0 completes at the runner's next update. For short presentation
// (fades, counters, slides), not for rules that must hold to the frame: a tween reads
// its start value only at its first update, and its getter and setter may outlive
// their target (a failing one ends the tween with an error line).
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InSine, OutSine };

/// The default easing of a new tween.
constexpr Ease DEFAULT_EASE = Ease::OutQuad;

float Evaluate(Ease ease, float t);

/// One running tween, set up by chaining on what TweenRunner::To returned. The runner
/// frees it once it completes or is killed: the reference is for the chain at once,
/// not to keep across frames.
class Tween {
 public:
  Tween& SetEase(Ease e) {
    ease_ = e;
    return *this;
  }
  /// Runs once, on the main thread, after the setter took the end value; it may start
  /// new tweens (they begin at the next update).
  Tween& OnComplete(std::function<void()> cb) {
    onComplete_ = std::move(cb);
    return *this;
  }
  /// Stops the tween without completing it.
  void Kill() { killed_ = true; }
  /// Neither completed nor killed.
  bool IsActive() const { return !killed_ && !completed_; }

 private:
  friend class TweenRunner;
  std::function<float()> getter_;
  std::function<void(float)> setter_;
  float end_ = 0, start_ = 0, duration_ = 0, elapsed_ = 0;
  bool begun_ = false, completed_ = false, killed_ = false;
  Ease ease_ = DEFAULT_EASE;
  std::function<void()> onComplete_;
};

class TweenRunner {
 public:
  /// Starts a tween; the start value is read from the getter at the first update.
  /// Both functions are required and `duration` must not be negative (asserted).
  Tween& To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
  /// Advances every tween by `dt` seconds; completed tweens run their callbacks. The
  /// scene calls it once a frame; it must not be called from a setter or a callback
  /// (asserted).
  void Advance(float dt);
  /// Tweens neither completed nor killed.
  int ActiveCount() const;

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
  bool advancing_ = false;
};

}  // namespace engine
