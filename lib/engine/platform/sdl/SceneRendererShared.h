// What the SceneRenderer's files share: colour conversion and how the renderer
// knows a component. Private to the renderer.
#pragma once

#include <algorithm>
#include <cstdint>

#include <SDL2/SDL_pixels.h>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace engine {
class Component;
}

namespace engine::platform::scene_draw {

inline std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
inline SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
inline SDL_Color ToSdl(Color c, float alpha) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha)}; }
inline Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// What the renderer does with a component, by its exact type (SceneRenderer::KindOf).
enum class CompKind : std::uint8_t {
  Other,
  Mesh,
  Explosion,
  Sprite,
  Particles,
  Line,
  Light,
  Text,
  Image,
  CanvasGroup,
  Canvas,
  EventSystem,
  Control,
  Slider,
  InputField,
  Symbols,
  Layer,
  Pictures
};

// The same projection: every point lands where it did (what lies behind is not compared).
inline bool SameView(const CameraView& a, const CameraView& b) {
  return a.Position == b.Position && a.Rotation.x == b.Rotation.x && a.Rotation.y == b.Rotation.y &&
         a.Rotation.z == b.Rotation.z && a.Rotation.w == b.Rotation.w && a.Orthographic == b.Orthographic &&
         a.OrthographicSize == b.OrthographicSize && a.TanHalfFov == b.TanHalfFov && a.Aspect == b.Aspect &&
         a.Width == b.Width && a.Height == b.Height;
}

inline bool IsControl(CompKind k) {
  return k == CompKind::Control || k == CompKind::Slider || k == CompKind::InputField;
}

}  // namespace engine::platform::scene_draw
