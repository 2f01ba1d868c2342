/*
 * Keeps keyframes sorted by time, so that Evaluate can find the two around a moment by binary
 * search and blend them.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

AnimationCurve AnimationCurve::Linear(float length, float from, float to) {
  return AnimationCurve({{0, from}, {length, to}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().Time) return keys_.front().Value;
  if (time >= keys_.back().Time) return keys_.back().Value;
  // The returns above leave only times strictly between the first and last key, so both neighbours
  // exist. Keys (0, 0) and (2, 10) at 0.5 give 2.5.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.Time; });
  auto lo = hi - 1;
  float span = hi->Time - lo->Time;
  float t = span > 0 ? (time - lo->Time) / span : 1.0f;
  return lo->Value + (hi->Value - lo->Value) * t;
}

}  // namespace engine
