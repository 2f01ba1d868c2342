/*
 * Animates float values over time: To queues a tween, and each Advance passes the eased value
 * between its start and end to its setter. Tweens that are no longer active stay listed until the
 * end of that pass, so a reference returned by To must not be used after its tween ends.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  t = mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      // The halves meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InSine:
      return 1 - std::cos(t * mathf::Pi / 2);
    case Ease::OutSine:
      return std::sin(t * mathf::Pi / 2);
  }
  return t;
}

Tween& TweenRunner::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                       float duration) {
  ENGINE_ASSERT(getter && setter, "a tween must be given both a getter and a setter");
  ENGINE_ASSERT(duration >= 0, "a tween's duration must not be negative");
  auto t = std::make_unique<Tween>();
  t->getter_ = std::move(getter);
  t->setter_ = std::move(setter);
  t->end_ = endValue;
  t->duration_ = duration;
  tweens_.push_back(std::move(t));
  return *tweens_.back();
}

void TweenRunner::Advance(float dt) {
  // A nested pass would erase entries the outer loop still indexes.
  ENGINE_ASSERT(!advancing_, "Advance must not be called from a tween's setter or callback");
  advancing_ = true;
  // Callbacks may start new tweens; those wait for the next update.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // Bound to the heap object, not the list slot, so it survives a callback growing the list.
    Tween& t = *tweens_[i];
    if (!t.IsActive()) continue;
    // A getter, setter or callback that fails (its target is gone) ends its tween,
    // not the frame.
    try {
      if (!t.begun_) {
        t.begun_ = true;
        // Read on the first pass, not in To, so changes made in between count.
        t.start_ = t.getter_();
      }
      t.elapsed_ += dt;
      // A zero duration completes on its first pass, even when dt is 0, and avoids dividing by
      // zero.
      float f = t.duration_ <= 0 ? 1.0f : std::min(1.0f, t.elapsed_ / t.duration_);
      t.setter_(mathf::LerpUnclamped(t.start_, t.end_, Evaluate(t.ease_, f)));
      if (f >= 1.0f) {
        t.completed_ = true;
        if (t.onComplete_) {
          // Moved to a local so the callable outlives any change the callback makes to
          // onComplete_.
          auto cb = std::move(t.onComplete_);
          cb();
        }
      }
    } catch (const std::exception& e) {
      t.killed_ = true;
      Log::Error(std::string("step abandoned: ") + e.what());
    } catch (...) {
      t.killed_ = true;
      Log::Error("step abandoned: unknown exception");
    }
  }
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t->IsActive(); });
  advancing_ = false;
}

int TweenRunner::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->IsActive(); }));
}

}  // namespace engine
