// Tween runner: drives a float from a getter and setter to an end value over a
// duration (scaled game time) with an easing, then runs a completion callback.
// A duration of 0 completes at the runner's next update.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InSine, OutSine };

/// The default easing of a new tween.
constexpr Ease DEFAULT_EASE = Ease::OutQuad;

float Evaluate(Ease ease, float t);

class Tween {
 public:
  Tween& SetEase(Ease e) { ease_ = e; return *this; }
  Tween& OnComplete(std::function<void()> cb) { onComplete_ = std::move(cb); return *this; }
  /// Stops the tween without completing it.
  void Kill() { killed_ = true; }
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
  Tween& To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
  /// Advances every tween by `dt` seconds; completed tweens run their callbacks.
  void Advance(float dt);
  int ActiveCount() const;

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace engine
