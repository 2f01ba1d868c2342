// Material: how a mesh looks: its colour, how it takes the light, and the marks drawn on
// its front face. Renderers share one through std::shared_ptr; a renderer that needs
// its own colour makes an instance (MeshRenderer::Material). The window backend draws
// whatever a material says; it knows no material by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// How a surface takes the light: each face's colour is the surface's colour (mixed
/// towards `Tint` by `Tint.a`) times ambient plus diffuse light, plus a specular shine.
struct Shading {
  float Ambient = 0.4f;
  float Diffuse = 0.62f;
  float Specular = 0.08f;
  /// Exponent of the specular shine: higher is a smaller, sharper highlight.
  float Shininess = 30;
  /// Mixed into the surface's colour by Tint.a (0: the colour as it is).
  engine::Color Tint{0, 0, 0, 0};
  /// Multiplies every face's alpha; below 1 the surface is see-through.
  float Alpha = 1;
  bool operator==(const Shading&) const = default;
};

/// One piece of a mark on a mesh's front face: a convex polygon in face coordinates
/// (-0.5..0.5 on both axes, y up), coloured by mixing the surface's colour towards
/// `Tint` by `Mix`. The backend fans it into triangles from its first point, so it must
/// be convex, of 3 to MAX_POINTS points (fewer draw nothing, more are cut off).
struct DecalPart {
  static constexpr std::size_t MAX_POINTS = 20;
  std::vector<Vector2> Points;
  engine::Color Tint;
  float Mix = 1;
  float Alpha = 1;
};

/// A mark: its parts drawn in order, each over the ones before.
using Decal = std::vector<DecalPart>;
/// Marks are shared by every material that shows them and never change once made:
/// a different mark is a different Decal.
using DecalPtr = std::shared_ptr<const Decal>;

struct Material {
  /// Name for logs and tests; the backend draws no differently for it.
  std::string Name;
  /// Base colour of the surface.
  engine::Color Color = engine::Color::White();
  /// How the surface takes the light.
  engine::Shading Shading;
  /// The mark on the front face; null for none.
  DecalPtr Decal;
  /// Whether the scene's ColorSymbols (while on) put the symbol of this surface's
  /// colour on its front face.
  bool ShowsColorSymbol = false;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
