// The convex outlines the game's looks are drawn from (brick marks, colour symbols), in
// the shape's own unit square.
#pragma once

#include <cmath>
#include <vector>

#include "engine/core/Math.h"

namespace brickfall::look_shapes {

/// The axis-aligned rectangle from (x0, y0) to (x1, y1).
inline std::vector<engine::Vector2> Box(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

/// A regular n-gon around (cx, cy): a circle as fine as the marks need.
inline std::vector<engine::Vector2> Circle(float cx, float cy, float r, int n = 16) {
  std::vector<engine::Vector2> p;
  for (int k = 0; k < n; ++k) {
    float a = 2 * engine::mathf::Pi * static_cast<float>(k) / static_cast<float>(n);
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

/// The bar from a to b, halfWidth to each side; none for a bar of no length.
inline std::vector<engine::Vector2> Bar(engine::Vector2 a, engine::Vector2 b, float halfWidth) {
  engine::Vector2 d = b - a;
  float len = d.Magnitude();
  if (len <= 0) return {};
  engine::Vector2 n{-d.y / len * halfWidth, d.x / len * halfWidth};
  return {a + n, b + n, b - n, a - n};
}

}  // namespace brickfall::look_shapes
