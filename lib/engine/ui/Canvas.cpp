/*
 * Relates screen pixels to canvas units and finds the canvas an object belongs to.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Scene.h"

namespace engine {

float Canvas::ScaleFactor() const {
  const Screen& s = GetScene().GetScreen();
  // Keeps the logarithms below finite, so Size never divides by a zero scale.
  if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0 || s.width <= 0 || s.height <= 0) return 1;
  // On a 2160 x 1920 screen with a 1080 x 1920 reference the logs are 1 and 0; a match of 0.5
  // blends them to 0.5, a scale of about 1.41.
  float logW = std::log2(static_cast<float>(s.width) / ReferenceResolution.x);
  float logH = std::log2(static_cast<float>(s.height) / ReferenceResolution.y);
  return std::exp2(mathf::Lerp(logW, logH, MatchWidthOrHeight));
}

Rect Canvas::ScreenRect() const {
  const Screen& s = GetScene().GetScreen();
  return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

Vector2 Canvas::Size() const {
  Rect r = ScreenRect();
  float f = ScaleFactor();
  return {r.width / f, r.height / f};
}

Canvas* Canvas::Of(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) return c;
  return nullptr;
}

}  // namespace engine
