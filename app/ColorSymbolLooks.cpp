/*
 * Builds one symbol per palette colour out of convex polygons and hands shapes and palette
 * together to the symbol settings. MakeSymbol gives the figure for one number, and
 * ColorSymbolShapes calls it once per palette entry, so shapes and colours stay in step by index.
 */
#include "ColorSymbolLooks.h"

#include <cmath>

#include "BrickPalette.h"
#include "LookShapes.h"

namespace brickfall {

namespace {

using engine::Vector2;

using look_shapes::Bar;
using look_shapes::Box;

// Convex parts in -1..1 (y up).
engine::ColorSymbols::Shape MakeSymbol(int n) {
  constexpr float PI = engine::mathf::Pi;
  engine::ColorSymbols::Shape s;
  switch (n) {
    case 0:  // a ring, in convex pieces
      // A ring is not convex, so it is cut into 16 four-sided pieces of 22.5 degrees, each between
      // radius 0.4 and 0.75.
      for (int k = 0; k < 16; ++k) {
        float a0 = 2 * PI * static_cast<float>(k) / 16, a1 = 2 * PI * static_cast<float>(k + 1) / 16;
        Vector2 u0{std::cos(a0), std::sin(a0)}, u1{std::cos(a1), std::sin(a1)};
        s.push_back({u0 * 0.4f, u0 * 0.75f, u1 * 0.75f, u1 * 0.4f});
      }
      break;
    case 1:
      s.push_back({{0, 0.8f}, {-0.8f, -0.6f}, {0.8f, -0.6f}});
      break;
    case 2:
      s.push_back(Box(-0.58f, -0.58f, 0.58f, 0.58f));
      break;
    case 3:
      s.push_back({{0, 0.85f}, {-0.7f, 0}, {0, -0.85f}, {0.7f, 0}});
      break;
    case 4:
      s.push_back(Box(-0.8f, -0.24f, 0.8f, 0.24f));
      s.push_back(Box(-0.24f, -0.8f, 0.24f, 0.8f));
      break;
    case 5:
      s.push_back(Bar({-0.62f, -0.62f}, {0.62f, 0.62f}, 0.22f));
      s.push_back(Bar({-0.62f, 0.62f}, {0.62f, -0.62f}, 0.22f));
      break;
    case 6: {
      std::vector<Vector2> inner;
      for (int k = 0; k < 5; ++k) {
        // The inner corners lie halfway between the tips, the first at 126 degrees and then every
        // 72. The tip at 90 has its base at 54 and 126, both inner corners, so the pentagon and
        // the triangles meet without gaps.
        float b = PI / 2 + PI / 5 + 2 * PI * static_cast<float>(k) / 5;
        inner.push_back({0.36f * std::cos(b), 0.36f * std::sin(b)});
      }
      s.push_back(inner);
      for (int k = 0; k < 5; ++k) {
        float a = PI / 2 + 2 * PI * static_cast<float>(k) / 5;
        float l = a - PI / 5, r = a + PI / 5;
        s.push_back({{0.9f * std::cos(a), 0.9f * std::sin(a)},
                     {0.36f * std::cos(l), 0.36f * std::sin(l)},
                     {0.36f * std::cos(r), 0.36f * std::sin(r)}});
      }
      break;
    }
    // A palette colour added without a case here gets an empty shape.
    default:
      break;
  }
  return s;
}

}  // namespace

std::vector<engine::ColorSymbols::Shape> ColorSymbolShapes() {
  std::vector<engine::ColorSymbols::Shape> shapes;
  for (std::size_t n = 0; n < BRICK_COLORS_32.size(); ++n) shapes.push_back(MakeSymbol(static_cast<int>(n)));
  return shapes;
}

void SetUpColorSymbols(engine::ColorSymbols& symbols) {
  symbols.Colors = BrickPalette();
  symbols.Shapes = ColorSymbolShapes();
  symbols.Sprites = {"ball"};
}

}  // namespace brickfall
