// Camera: the view onto the world. Both backends use its projection (aiming works
// headless); only the window backend draws through it. The camera looks along its
// own +z axis from its position, turned by its rotation, with +y up on screen.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Scene;

class Camera : public Component {
 public:
  /// Tag of the object whose camera Main() answers.
  static constexpr std::string_view MAIN_CAMERA_TAG = "MainCamera";

  /// True: parallel projection sized by OrthographicSize; false: perspective by FieldOfView.
  bool Orthographic = true;
  /// Half the view's height in world units (orthographic projection).
  float OrthographicSize = 5;
  /// Vertical field of view in degrees (perspective projection).
  float FieldOfView = 60;
  /// Distance of the near clipping plane (drawing only; projection ignores it).
  float NearClipPlane = 0.3f;
  /// Distance of the far clipping plane (drawing only).
  float FarClipPlane = 1000;
  /// Colour the window backend clears the frame with.
  Color BackgroundColor{0.1f, 0.1f, 0.15f, 1};

  /// Screen width over height, from the scene's screen.
  float Aspect() const;
  /// Screen pixels (origin bottom-left) in x and y, and in z the depth: the distance
  /// in front of the camera along its view direction, in world units.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// Inverse of WorldToScreenPoint: z of `screen` is the depth in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// Half the view's height in world units at this depth (the orthographic size when
  /// orthographic).
  float HalfHeightAt(float depth) const;

  /// The first active, enabled camera on an object tagged MAIN_CAMERA_TAG, or nullptr.
  static Camera* Main(const Scene& scene);
};

}  // namespace engine
