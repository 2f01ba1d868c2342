// Image: a sprite (or a plain colour) drawn in its rectangle.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  /// The picture; an unset sprite fills the rectangle with Color.
  engine::Sprite Sprite;

  /// The sprite's own size in pixels (zero without a sprite).
  Vector2 NativeSize() const { return Sprite.Size; }
  /// Sizes the element's RectTransform to the sprite's native size (its SizeDelta;
  /// meant for elements whose anchors meet). Does nothing without a RectTransform.
  void SetNativeSize();
};

}  // namespace engine
