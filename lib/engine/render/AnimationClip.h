// AnimationClip: a named, timed set of curves, each driving one property of the
// animated object. Moves and scales are relative to the pose the object had when
// the clip started; alpha is absolute.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/AnimationCurve.h"

namespace engine {

/// What a curve drives.
enum class AnimatedProperty {
  /// Opacity 0..1: the object's CanvasGroup if it has one, otherwise the colour alpha of
  /// every text, image, sprite and line on the object and its active descendants.
  Alpha,
  /// Uniform factor on the local scale at the start of the clip.
  Scale,
  /// Factor on one axis of the local scale at the start of the clip.
  ScaleX,
  ScaleY,
  ScaleZ,
  /// Offset from the position at the start of the clip (world units; for UI objects,
  /// canvas units of the anchored position).
  MoveX,
  /// Offsets along y and z, as MoveX.
  MoveY,
  MoveZ,
};

struct AnimationChannel {
  /// What the curve drives.
  AnimatedProperty Property = AnimatedProperty::Alpha;
  /// Value over the clip's time.
  AnimationCurve Curve;
};

class AnimationClip {
 public:
  /// Name the clip is played by.
  std::string Name;
  /// Seconds from start to end.
  float Length = 1;
  /// Start again at the end instead of stopping.
  bool Loop = false;
  /// The curves, applied in order each frame.
  std::vector<AnimationChannel> Channels;

  /// Adds a channel; returns the clip for chaining.
  AnimationClip& Add(AnimatedProperty property, AnimationCurve curve);
  /// A clip that fades alpha linearly from `from` to `to`.
  static AnimationClip Fade(std::string name, float length, float from, float to);
  /// A clip that scales uniformly from factor `from` to `to`.
  static AnimationClip ScaleTo(std::string name, float length, float from, float to);
  /// A clip that moves the object by `by` over its length.
  static AnimationClip Move(std::string name, float length, Vector3 by);
};

}  // namespace engine
