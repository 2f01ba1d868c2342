// Rect: an axis-aligned rectangle, used for UI rectangles in screen pixels
// (origin bottom-left, y up).
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Rect {
  /// Lower-left corner and size.
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  /// Lower-left corner.
  constexpr Vector2 Min() const { return {x, y}; }
  /// Upper-right corner.
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  /// Middle point.
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// True for points on or inside the edges; an empty or negative rectangle contains nothing.
  constexpr bool Contains(Vector2 p) const {
    return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

}  // namespace engine
