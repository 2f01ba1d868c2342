// ColorSymbols: shapes that stand in for colours, for players who cannot tell the
// colours apart. While On, the window backend draws Shapes[n] on the front face of every
// mesh whose material shows a colour symbol, and over every sprite named in Sprites,
// whose colour is Colors[n]. Render data only: it changes no rule and nothing headless.
// Set its shapes before the scene is drawn: the backend keeps faces made with them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ColorSymbols : public Component {
 public:
  /// One symbol: convex polygons in -1..1 (y up), each fanned from its first point
  /// (at most 20 points a polygon on a mesh).
  using Shape = std::vector<std::vector<Vector2>>;

  /// Draw the symbols.
  bool On = false;
  /// Entry n gets Shapes[n] (entries past the shapes get none).
  std::vector<engine::Color> Colors;
  std::vector<Shape> Shapes;
  /// Sprites (by picture name) that carry the symbol of their tint.
  std::vector<std::string> Sprites;
  /// Largest per-channel difference at which a drawn colour still counts as Colors[n].
  float Tolerance = 0.02f;

  /// On a mesh: a badge of this colour (alpha multiplied by the mesh's) around the
  /// symbol, centred and sized in face coordinates (-0.5..0.5, y up), the symbol in
  /// `BadgeMark` at `BadgeSymbolSize` of its -1..1 shape.
  Vector2 BadgeCenter{-0.26f, 0.26f};
  float BadgeRadius = 0.22f;
  float BadgeSymbolSize = 0.145f;
  engine::Color Badge{0.06f, 0.07f, 0.1f, 1};
  engine::Color BadgeMark = engine::Color::White();
  /// On a sprite: the symbol in this colour (alpha multiplied by the sprite's), at
  /// this part of the sprite's half size.
  engine::Color SpriteMark{0.06f, 0.07f, 0.1f, 0.9f};
  float SpriteMarkSize = 0.55f;

  /// The symbol for a drawn colour (alpha ignored), or -1 when none matches.
  int SymbolFor(const engine::Color& c) const {
    for (std::size_t n = 0; n < Colors.size() && n < Shapes.size(); ++n) {
      const engine::Color& k = Colors[n];
      auto near = [this](float a, float b) { return a - b <= Tolerance && b - a <= Tolerance; };
      if (near(c.r, k.r) && near(c.g, k.g) && near(c.b, k.b)) return static_cast<int>(n);
    }
    return -1;
  }
  /// Whether a sprite showing this picture carries a symbol.
  bool MarksSprite(const std::string& picture) const {
    for (const std::string& s : Sprites)
      if (s == picture) return true;
    return false;
  }
};

}  // namespace engine
