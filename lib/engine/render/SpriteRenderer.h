// SpriteRenderer: draws a sprite at its object's transform, tinted by a colour.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  /// Tint multiplied into the sprite's pixels (alpha included).
  engine::Color Color = engine::Color::White();
  /// The picture; an unset sprite draws a plain quad of the tint (one world unit square).
  engine::Sprite Sprite;
  /// Draw layer name; layers are drawn in the backend's layer order.
  std::string SortingLayerName = "Default";
  /// Draw order within the layer; higher draws later (on top).
  int SortingOrder = 0;
};

}  // namespace engine
