// Camera: the view onto the world. Both backends use its projection (aiming works
// headless); only the window backend draws through it. The camera looks along its
// own +z axis from its position, turned by its rotation, with +y up on screen.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;

/// One camera's projection frozen for a frame: the same maths as
/// Camera::WorldToScreenPoint without walking the camera's parents for every point
/// (a drawn frame projects thousands).
struct CameraView {
  Vector3 Position;
  Quaternion InverseRotation;  // normalised
  Quaternion Rotation;         // normalised
  bool Orthographic = true;
  float OrthographicSize = 5;
  float TanHalfFov = 0.577f;
  float Aspect = 1;
  float Width = 0, Height = 0;  // screen pixels
  Vector3 Back{0, 0, -1};       // towards the eye along the view axis (world)

  /// The point in the camera's own frame (z is the depth in front of it).
  Vector3 ToCamera(Vector3 world) const { return RotateInverse(world - Position); }
  /// Screen pixels (origin bottom-left) and the depth, as WorldToScreenPoint.
  Vector3 Project(Vector3 world) const { return ProjectLocal(ToCamera(world)); }
  Vector3 ProjectLocal(Vector3 local) const;
  /// Half the view's height in world units at this depth.
  float HalfHeightAt(float depth) const { return Orthographic ? OrthographicSize : depth * TanHalfFov; }
  /// Screen pixels per world unit at this depth.
  float PixelsPerUnitAt(float depth) const;
  /// Direction from a world point towards the eye (the view direction reversed when orthographic).
  Vector3 ToEye(Vector3 world) const;

 private:
  Vector3 RotateInverse(Vector3 v) const;
};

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
  /// The aspect (width over height) the view is framed for; 0 frames none. On a
  /// narrower screen (a tall phone) the view grows taller instead of narrower, so the
  /// same width of the world fills the screen's width; a wider screen is unchanged.
  float ReferenceAspect = 0;
  /// Distance of the near clipping plane (drawing only; projection ignores it).
  float NearClipPlane = 0.3f;
  /// Distance of the far clipping plane (drawing only).
  float FarClipPlane = 1000;
  /// Colour the window backend clears the frame with.
  Color BackgroundColor{0.1f, 0.1f, 0.15f, 1};
  /// With alpha above 0, the background fades from BackgroundColor at the top to this
  /// colour at the bottom (by its alpha): a soft gradient at no cost per pixel.
  Color BackgroundBottomColor{0, 0, 0, 0};

  /// Screen width over height, from the scene's screen.
  float Aspect() const;
  /// How much taller than set the view is on this screen (1 unless the screen is
  /// narrower than ReferenceAspect).
  float HeightStretch() const;
  /// Screen pixels (origin bottom-left) in x and y, and in z the depth: the distance
  /// in front of the camera along its view direction, in world units.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// Inverse of WorldToScreenPoint: z of `screen` is the depth in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// Half the view's height in world units at this depth (the orthographic size when
  /// orthographic).
  float HalfHeightAt(float depth) const;
  /// The projection as it stands now, for projecting many points.
  CameraView View() const;

  /// The first active, enabled camera on an object tagged MAIN_CAMERA_TAG, or nullptr.
  static Camera* Main(const Scene& scene);
};

}  // namespace engine
