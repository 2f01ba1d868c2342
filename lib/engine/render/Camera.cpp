/*
 * Converts between world points and screen pixels. View copies the camera's pose, stretched size
 * and screen dimensions into a CameraView, which does the projecting; WorldToScreenPoint builds a
 * new one on each call. ScreenToWorldPoint runs the same maths backwards from the camera itself.
 * HeightStretch enters both directions and has to stay in both, or they stop being inverses.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"

namespace engine {

float Camera::Aspect() const {
  const Screen& s = GetScene().GetScreen();
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

float Camera::HeightStretch() const {
  float aspect = Aspect();
  // With a reference of 1 and a 500x1000 screen the stretch is 2: a half height of 5 becomes 10,
  // and the half width stays 5.
  return ReferenceAspect > 0 && aspect > 0 && aspect < ReferenceAspect ? ReferenceAspect / aspect : 1.0f;
}

float Camera::HalfHeightAt(float depth) const {
  if (Orthographic) return OrthographicSize * HeightStretch();
  // Dividing by 360 both halves the angle and turns degrees into radians.
  return depth * std::tan(FieldOfView * mathf::Pi / 360.0f) * HeightStretch();
}

Vector3 CameraView::RotateInverse(Vector3 v) const {
  Vector3 u{InverseRotation.x, InverseRotation.y, InverseRotation.z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  // Rotates by the quaternion with two cross products; this holds only for unit length, which is
  // why View normalises the rotation.
  return v + t * InverseRotation.w + Vector3::Cross(u, t);
}

Vector3 CameraView::ProjectLocal(Vector3 local) const {
  float depth = local.z;
  // A point in the camera's own plane has no perspective image; keep the maths finite.
  float d = depth;
  if (!Orthographic && std::fabs(d) < 1e-6f) d = d < 0 ? -1e-6f : 1e-6f;
  float halfH = HalfHeightAt(d);
  float halfW = halfH * Aspect;
  float nx = halfW != 0 ? local.x / halfW : 0;
  float ny = halfH != 0 ? local.y / halfH : 0;
  // Maps -1..1 to 0..Width: at width 800, nx = 0.5 lands on 600. In perspective a point behind the
  // camera comes out mirrored, so callers need to check the sign of z.
  return {(nx * 0.5f + 0.5f) * Width, (ny * 0.5f + 0.5f) * Height, depth};
}

float CameraView::PixelsPerUnitAt(float depth) const {
  // The clamp keeps a point at or behind a perspective camera from giving a zero or negative scale
  // height.
  float halfH = HalfHeightAt(Orthographic ? 1.0f : std::max(depth, 1e-6f));
  return halfH > 0 ? Height / (2 * halfH) : 0;
}

Vector3 CameraView::ToEye(Vector3 world) const {
  if (Orthographic) return Back;
  return (Position - world).Normalized();
}

CameraView Camera::View() const {
  const GameObject& o = Owner();
  const Screen& s = GetScene().GetScreen();
  CameraView v;
  v.Position = o.Position();
  v.Rotation = o.Rotation().Normalized();
  v.InverseRotation = v.Rotation.Inverse();
  v.Orthographic = Orthographic;
  const float stretch = HeightStretch();
  v.OrthographicSize = OrthographicSize * stretch;
  v.TanHalfFov = std::tan(FieldOfView * mathf::Pi / 360.0f) * stretch;
  v.Aspect = Aspect();
  v.Width = static_cast<float>(s.width);
  v.Height = static_cast<float>(s.height);
  v.Back = v.Rotation * Vector3{0, 0, -1};
  return v;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return View().Project(world); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Screen& s = GetScene().GetScreen();
  float nx = s.width > 0 ? screen.x / static_cast<float>(s.width) * 2 - 1 : 0;
  float ny = s.height > 0 ? screen.y / static_cast<float>(s.height) * 2 - 1 : 0;
  // In perspective a depth of 0 collapses every pixel onto the camera's position.
  float halfH = HalfHeightAt(screen.z);
  float halfW = halfH * Aspect();
  Vector3 local{nx * halfW, ny * halfH, screen.z};
  const GameObject& o = Owner();
  return o.Position() + o.Rotation() * local;
}

Camera* Camera::Main(const Scene& scene) {
  for (auto& obj : scene.Objects()) {
    if (obj->IsDestroyed() || !obj->CompareTag(MAIN_CAMERA_TAG) || !obj->ActiveInHierarchy()) continue;
    if (auto* c = obj->GetComponent<Camera>(); c && c->Enabled()) return c;
  }
  return nullptr;
}

}  // namespace engine
