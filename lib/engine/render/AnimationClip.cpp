/*
 * Builds clips: each factory sets the name and length and adds linear curves spanning that same
 * length, so the end value is reached just as the clip ends.
 */
#include "engine/render/AnimationClip.h"

namespace engine {

AnimationClip& AnimationClip::Add(AnimatedProperty property, AnimationCurve curve) {
  Channels.push_back({property, std::move(curve)});
  return *this;
}

AnimationClip AnimationClip::Fade(std::string name, float length, float from, float to) {
  AnimationClip c;
  c.Name = std::move(name);
  c.Length = length;
  c.Add(AnimatedProperty::Alpha, AnimationCurve::Linear(length, from, to));
  return c;
}

AnimationClip AnimationClip::ScaleTo(std::string name, float length, float from, float to) {
  AnimationClip c;
  c.Name = std::move(name);
  c.Length = length;
  c.Add(AnimatedProperty::Scale, AnimationCurve::Linear(length, from, to));
  return c;
}

AnimationClip AnimationClip::Move(std::string name, float length, Vector3 by) {
  AnimationClip c;
  c.Name = std::move(name);
  c.Length = length;
  // A still axis gets no channel: (3, 0, 0) yields one MoveX curve, at 1.5 halfway. A zero move
  // yields no channels, yet the clip still plays for its length.
  if (by.x != 0) c.Add(AnimatedProperty::MoveX, AnimationCurve::Linear(length, 0, by.x));
  if (by.y != 0) c.Add(AnimatedProperty::MoveY, AnimationCurve::Linear(length, 0, by.y));
  if (by.z != 0) c.Add(AnimatedProperty::MoveZ, AnimationCurve::Linear(length, 0, by.z));
  return c;
}

}  // namespace engine
