// AnimationCurve: a float over time given by keyframes, linear between keys and
// held flat before the first and after the last.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
  /// Seconds from the start of the clip.
  float Time = 0;
  /// Value at that time.
  float Value = 0;
};

class AnimationCurve {
 public:
  /// A curve without keys (evaluates to 0).
  AnimationCurve() = default;
  /// Keys in any order; they are sorted by time.
  AnimationCurve(std::vector<Keyframe> keys);  // NOLINT: a list of keys reads as a curve
  /// Straight line from `from` at time 0 to `to` at `length`.
  static AnimationCurve Linear(float length, float from, float to);

  /// Value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;
  /// The keys, sorted by time.
  const std::vector<Keyframe>& Keys() const { return keys_; }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
