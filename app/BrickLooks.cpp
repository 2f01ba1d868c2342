#include "BrickLooks.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "LookShapes.h"
#include "field/BrickKind.h"

namespace brickfall {

namespace {

using engine::Color;
using engine::DecalPart;
using engine::Vector2;

using look_shapes::Bar;
using look_shapes::Box;
using look_shapes::Circle;

void Frame(engine::Decal& parts, float inset, float width, Color tint, float mix) {
  float o = 0.5f - inset, i = o - width;
  parts.push_back({Box(-o, -o, o, -i), tint, mix, 1});
  parts.push_back({Box(-o, i, o, o), tint, mix, 1});
  parts.push_back({Box(-o, -i, -i, i), tint, mix, 1});
  parts.push_back({Box(i, -i, o, i), tint, mix, 1});
}

// Each kind's mark reads by its outline, so a kind is known without its colour; bright
// marks get a dark rim under them so they hold on the yellow and the sky blue too.
engine::Decal MakeDecal(BrickType type) {
  const Color dark{0.05f, 0.05f, 0.08f, 1}, white = Color::White(), hot{1.0f, 0.85f, 0.35f, 1};
  const Color steel{0.78f, 0.8f, 0.84f, 1};
  engine::Decal d;
  auto rivets = [&d, dark](float at, float r) {
    for (float x : {-at, at})
      for (float y : {-at, at}) d.push_back({Circle(x, y, r, 8), dark, 0.55f, 1});
  };
  auto outlined = [&d, dark](std::vector<Vector2> points, Color tint, float mix, float rim) {
    Vector2 c{};
    for (const Vector2& p : points) c = c + p;
    c = c * (1.0f / static_cast<float>(points.size()));
    std::vector<Vector2> grown;
    for (const Vector2& p : points) grown.push_back(c + (p - c) * (1 + rim));
    d.push_back({grown, dark, 0.7f, 1});
    d.push_back({std::move(points), tint, mix, 1});
  };
  switch (type) {
    case BrickType::Simple:
      break;
    case BrickType::Armor1:
      // One bolted plate.
      Frame(d, 0.06f, 0.1f, dark, 0.5f);
      d.push_back({Box(-0.3f, -0.3f, 0.3f, 0.3f), steel, 0.35f, 1});
      rivets(0.22f, 0.04f);
      break;
    case BrickType::Armor2:
      // Two plates, the outer one strapped over the inner: a hit takes the outer one
      // (the crossed straps and their boss) off and leaves the one plate.
      Frame(d, 0.06f, 0.1f, dark, 0.5f);
      d.push_back({Box(-0.3f, -0.3f, 0.3f, 0.3f), steel, 0.35f, 1});
      for (float s : {-1.0f, 1.0f}) {
        d.push_back({Bar({-0.36f, -0.36f * s}, {0.36f, 0.36f * s}, 0.085f), dark, 0.75f, 1});
        d.push_back({Bar({-0.34f, -0.34f * s}, {0.34f, 0.34f * s}, 0.05f), steel, 0.6f, 1});
      }
      d.push_back({Circle(0, 0, 0.11f, 12), dark, 0.75f, 1});
      d.push_back({Circle(0, 0, 0.075f, 12), white, 0.55f, 1});
      break;
    case BrickType::Bomb:
      d.push_back({Circle(0, -0.06f, 0.25f), dark, 0.85f, 1});
      d.push_back({Circle(-0.08f, 0.02f, 0.07f, 10), white, 0.35f, 1});
      d.push_back({Box(-0.06f, 0.14f, 0.06f, 0.24f), dark, 0.7f, 1});
      d.push_back({Bar({0.02f, 0.22f}, {0.18f, 0.32f}, 0.03f), {0.6f, 0.5f, 0.4f, 1}, 1, 1});
      d.push_back({Circle(0.22f, 0.34f, 0.08f, 10), hot, 1, 1});
      d.push_back({Circle(0.22f, 0.34f, 0.035f, 8), white, 1, 1});
      break;
    case BrickType::Brush: {
      // A paint brush laid across the face, its white-tipped bristles ending in the
      // stroke they painted.
      const Vector2 along = Vector2{-1, -1} * (1 / std::sqrt(2.0f)), side{along.y, -along.x};
      auto at = [&](float t, float w) { return Vector2{0.34f, 0.34f} + along * t + side * w; };
      outlined(Bar(at(0, 0), at(0.36f, 0), 0.055f), dark, 0.45f, 0.25f);    // the handle
      outlined(Bar(at(0.36f, 0), at(0.5f, 0), 0.085f), steel, 0.6f, 0.2f);  // the ferrule
      outlined({at(0.5f, 0.085f), at(0.5f, -0.085f), at(0.74f, -0.03f), at(0.74f, 0.03f)}, white, 0.85f, 0.2f);
      outlined(Bar({-0.4f, -0.33f}, {0.12f, -0.4f}, 0.045f), white, 0.75f, 0.12f);  // the stroke
      break;
    }
    case BrickType::Destroyer:
      // A warning triangle with its bar and dot, on a dark rim.
      d.push_back({{{0, 0.4f}, {-0.42f, -0.32f}, {0.42f, -0.32f}}, dark, 0.85f, 1});
      d.push_back({{{0, 0.26f}, {-0.3f, -0.24f}, {0.3f, -0.24f}}, hot, 0.9f, 1});
      d.push_back({Box(-0.035f, -0.06f, 0.035f, 0.16f), dark, 0.9f, 1});
      d.push_back({Circle(0, -0.14f, 0.04f, 8), dark, 0.9f, 1});
      break;
    case BrickType::Frozen:
      // A cracked glaze: a pale coat and dark cracks from one point.
      d.push_back({Box(-0.42f, -0.42f, 0.42f, 0.42f), white, 0.35f, 1});
      for (auto [a, b] : std::initializer_list<std::pair<Vector2, Vector2>>{{{-0.04f, 0.02f}, {-0.36f, 0.34f}},
                                                                            {{-0.04f, 0.02f}, {0.3f, 0.14f}},
                                                                            {{-0.04f, 0.02f}, {-0.14f, -0.36f}},
                                                                            {{0.3f, 0.14f}, {0.38f, -0.1f}},
                                                                            {{-0.2f, 0.18f}, {-0.08f, 0.36f}},
                                                                            {{-0.1f, -0.16f}, {0.16f, -0.3f}}})
        d.push_back({Bar(a, b, 0.018f), dark, 0.7f, 1});
      break;
    case BrickType::Ice:
      // Frost: a six-armed crystal on a glassy shine.
      d.push_back({{{-0.42f, 0.42f}, {0.0f, 0.42f}, {-0.42f, 0.0f}}, white, 0.4f, 1});
      for (int k = 0; k < 3; ++k) {
        float a = engine::mathf::Pi / 2 + static_cast<float>(k) * engine::mathf::Pi / 3;
        Vector2 dir{std::cos(a), std::sin(a)};
        d.push_back({Bar(dir * -0.32f, dir * 0.32f, 0.03f), white, 0.85f, 1});
        for (float end : {-1.0f, 1.0f}) {
          Vector2 base = dir * (0.2f * end), side{-dir.y * 0.09f, dir.x * 0.09f};
          d.push_back({Bar(base, base + dir * (0.09f * end) + side, 0.02f), white, 0.85f, 1});
          d.push_back({Bar(base, base + dir * (0.09f * end) - side, 0.02f), white, 0.85f, 1});
        }
      }
      break;
    case BrickType::Lightning:
      // The bolt, in two convex halves, over a dark copy of itself.
      outlined({{0.1f, 0.4f}, {-0.22f, -0.02f}, {0.02f, -0.02f}, {0.18f, 0.4f}}, hot, 1, 0.45f);
      outlined({{-0.02f, 0.04f}, {0.22f, 0.04f}, {-0.1f, -0.4f}, {-0.16f, -0.4f}}, hot, 1, 0.45f);
      d.push_back({{{0.1f, 0.4f}, {-0.22f, -0.02f}, {0.02f, -0.02f}, {0.18f, 0.4f}}, hot, 1, 1});
      break;
    case BrickType::Upper:
      // An arrow up, over its dark shadow.
      d.push_back({{{0, 0.4f}, {-0.32f, 0.02f}, {0.32f, 0.02f}}, dark, 0.7f, 1});
      d.push_back({Box(-0.13f, -0.36f, 0.13f, 0.06f), dark, 0.7f, 1});
      d.push_back({{{0, 0.32f}, {-0.24f, 0.06f}, {0.24f, 0.06f}}, white, 0.9f, 1});
      d.push_back({Box(-0.08f, -0.3f, 0.08f, 0.07f), white, 0.9f, 1});
      break;
    case BrickType::Metall:
      // Brushed steel: a few streaks and four rivets.
      Frame(d, 0.04f, 0.05f, dark, 0.45f);
      for (float y : {-0.22f, -0.04f, 0.14f, 0.3f}) d.push_back({Box(-0.3f, y, 0.3f, y + 0.04f), white, 0.4f, 1});
      rivets(0.33f, 0.055f);
      break;
  }
  return d;
}

// How each kind's surface takes the light; a kind not named here has no look.
std::optional<engine::Shading> ShadingOf(BrickType type) {
  engine::Shading s;
  switch (type) {
    case BrickType::Simple:
    case BrickType::Armor1:
    case BrickType::Armor2:
    case BrickType::Bomb:
    case BrickType::Brush:
    case BrickType::Destroyer:
    case BrickType::Lightning:
    case BrickType::Upper:
      return s;
    case BrickType::Metall:
      s.Tint = {0.62f, 0.66f, 0.72f, 0.72f};
      s.Specular = 0.5f;
      s.Shininess = 40;
      return s;
    case BrickType::Ice:
      // See-through: what lies behind shows.
      s.Tint = {0.85f, 0.95f, 1.0f, 0.35f};
      s.Specular = 0.4f;
      s.Shininess = 60;
      s.Alpha = 0.82f;
      return s;
    case BrickType::Frozen:
      s.Tint = {0.8f, 0.92f, 1.0f, 0.25f};
      s.Specular = 0.3f;
      return s;
  }
  return std::nullopt;
}

}  // namespace

std::vector<BrickLook> MakeBrickLooks() {
  std::vector<BrickLook> looks;
  for (int n = 0; n <= BRICK_TYPE_MAX; ++n) {
    const auto type = static_cast<BrickType>(n);
    std::optional<engine::Shading> shading = ShadingOf(type);
    if (!shading) continue;
    engine::Decal decal = MakeDecal(type);
    looks.push_back(
        {type, *shading, decal.empty() ? nullptr : std::make_shared<const engine::Decal>(std::move(decal))});
  }
  return looks;
}

engine::MaterialPtr MakeBrickMaterial(BrickType type, const std::vector<BrickLook>& looks) {
  auto m = std::make_shared<engine::Material>();
  m->Name = std::string(KindOf(type).materialName);
  for (const BrickLook& look : looks)
    if (look.Type == type) {
      m->Shading = look.Shading;
      m->Decal = look.Decal;
    }
  m->ShowsColorSymbol = true;
  return m;
}

}  // namespace brickfall
