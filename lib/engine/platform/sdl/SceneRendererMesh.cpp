// The SceneRenderer's meshes: the bevelled cube projected and lit per face, the kind's
// mark and the colour's symbol on its front face, and the faces in painter's order.
#include "engine/platform/sdl/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/render/ColorSymbols.h"
#include "engine/platform/sdl/SceneRendererShared.h"
#include "engine/platform/sdl/SoftwareFill.h"

namespace engine::platform {

using namespace scene_draw;

namespace {

// ---- the bevelled cube, in a unit box centred on the origin ----

// The mesh as shared corners and faces that index them, so each corner is moved
// and projected once per object.
struct CubeFace {
  Vector3 normal;
  int count;
  std::array<int, 4> index;
};
struct CubeMesh {
  std::vector<Vector3> corners;
  std::vector<CubeFace> faces;
};

constexpr float BEVEL = 0.1f;
// The face that looks at a camera in front of the wall (-z); the kind's mark goes on it.
constexpr std::size_t FRONT_FACE = 4;

CubeMesh MakeBevelledCube() {
  CubeMesh mesh;
  auto corner = [&mesh](Vector3 v) {
    for (std::size_t k = 0; k < mesh.corners.size(); ++k)
      if (Vector3::Distance(mesh.corners[k], v) < 1e-6f) return static_cast<int>(k);
    mesh.corners.push_back(v);
    return static_cast<int>(mesh.corners.size()) - 1;
  };
  const float o = 0.5f, i = 0.5f - BEVEL;
  auto axis = [](int a, float value) {
    Vector3 v{};
    (a == 0 ? v.x : a == 1 ? v.y : v.z) = value;
    return v;
  };
  // Six main faces, each inset by the bevel.
  for (int a = 0; a < 3; ++a)
    for (float s : {-1.0f, 1.0f}) {
      int b = (a + 1) % 3, c = (a + 2) % 3;
      CubeFace f{axis(a, s), 4, {}};
      const float us[4] = {-i, i, i, -i}, vs[4] = {-i, -i, i, i};
      for (int k = 0; k < 4; ++k) f.index[static_cast<std::size_t>(k)] = corner(axis(a, s * o) + axis(b, us[k]) + axis(c, vs[k]));
      mesh.faces.push_back(f);
    }
  // Twelve edge bevels.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      int c = 3 - a - b;
      for (float sa : {-1.0f, 1.0f})
        for (float sb : {-1.0f, 1.0f}) {
          CubeFace f{(axis(a, sa) + axis(b, sb)).Normalized(), 4, {}};
          f.index[0] = corner(axis(a, sa * o) + axis(b, sb * i) + axis(c, -i));
          f.index[1] = corner(axis(a, sa * o) + axis(b, sb * i) + axis(c, i));
          f.index[2] = corner(axis(a, sa * i) + axis(b, sb * o) + axis(c, i));
          f.index[3] = corner(axis(a, sa * i) + axis(b, sb * o) + axis(c, -i));
          mesh.faces.push_back(f);
        }
    }
  // Eight corner triangles.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        CubeFace f{Vector3{sx, sy, sz}.Normalized(), 3, {}};
        f.index[0] = corner({sx * o, sy * i, sz * i});
        f.index[1] = corner({sx * i, sy * o, sz * i});
        f.index[2] = corner({sx * i, sy * i, sz * o});
        mesh.faces.push_back(f);
      }
  return mesh;
}

const CubeMesh& BevelledCube() {
  static const CubeMesh cube = MakeBevelledCube();
  return cube;
}

// A rotation and scale as a 3x3 matrix (rows), for moving many points alike.
struct Mat3 {
  Vector3 r0, r1, r2;
  Vector3 operator*(Vector3 v) const { return {Vector3::Dot(r0, v), Vector3::Dot(r1, v), Vector3::Dot(r2, v)}; }
  static Mat3 FromRotationScale(const Quaternion& q, Vector3 s) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat3 m;
    m.r0 = {(1 - 2 * (y * y + z * z)) * s.x, 2 * (x * y - z * w) * s.y, 2 * (x * z + y * w) * s.z};
    m.r1 = {2 * (x * y + z * w) * s.x, (1 - 2 * (x * x + z * z)) * s.y, 2 * (y * z - x * w) * s.z};
    m.r2 = {2 * (x * z - y * w) * s.x, 2 * (y * z + x * w) * s.y, (1 - 2 * (x * x + y * y)) * s.z};
    return m;
  }
};

// ---- what each brick material looks like ----

using Look = SceneRenderer::MaterialLook;

Look LookOf(const std::string& material) {
  Look l;
  if (material == "metal") {
    l.steel = {0.62f, 0.66f, 0.72f, 0.72f};
    l.specular = 0.5f;
    l.shininess = 40;
  } else if (material == "ice") {
    l.steel = {0.85f, 0.95f, 1.0f, 0.35f};
    l.specular = 0.4f;
    l.shininess = 60;
    l.alpha = 0.82f;
  } else if (material == "frozen") {
    l.steel = {0.8f, 0.92f, 1.0f, 0.25f};
    l.specular = 0.3f;
  }
  return l;
}

// A mark drawn on a brick's front face: a convex polygon in face coordinates
// (-0.5..0.5, y up), coloured by mixing the brick's colour towards `tint`.
struct DecalPart {
  std::vector<Vector2> points;
  Color tint;
  float mix;
  float alpha;
};

std::vector<Vector2> Box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
std::vector<Vector2> Circle(float cx, float cy, float r, int n = 16) {
  std::vector<Vector2> p;
  for (int k = 0; k < n; ++k) {
    float a = 2 * mathf::Pi * static_cast<float>(k) / static_cast<float>(n);
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}
std::vector<Vector2> Bar(Vector2 a, Vector2 b, float halfWidth) {
  Vector2 d = b - a;
  float len = d.Magnitude();
  if (len <= 0) return {};
  Vector2 n{-d.y / len * halfWidth, d.x / len * halfWidth};
  return {a + n, b + n, b - n, a - n};
}
void Frame(std::vector<DecalPart>& parts, float inset, float width, Color tint, float mix) {
  float o = 0.5f - inset, i = o - width;
  parts.push_back({Box(-o, -o, o, -i), tint, mix, 1});
  parts.push_back({Box(-o, i, o, o), tint, mix, 1});
  parts.push_back({Box(-o, -i, -i, i), tint, mix, 1});
  parts.push_back({Box(i, -i, o, i), tint, mix, 1});
}

// Each kind's mark reads by its outline, so a kind is known without its colour; bright
// marks get a dark rim under them so they hold on the yellow and the sky blue too.
std::vector<DecalPart> MakeDecals(const std::string& material) {
  const Color dark{0.05f, 0.05f, 0.08f, 1}, white = Color::White(), hot{1.0f, 0.85f, 0.35f, 1};
  const Color steel{0.78f, 0.8f, 0.84f, 1};
  std::vector<DecalPart> d;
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
  if (material == "armor1") {
    // One bolted plate.
    Frame(d, 0.06f, 0.1f, dark, 0.5f);
    d.push_back({Box(-0.3f, -0.3f, 0.3f, 0.3f), steel, 0.35f, 1});
    rivets(0.22f, 0.04f);
  } else if (material == "armor2") {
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
  } else if (material == "bomb") {
    d.push_back({Circle(0, -0.06f, 0.25f), dark, 0.85f, 1});
    d.push_back({Circle(-0.08f, 0.02f, 0.07f, 10), white, 0.35f, 1});
    d.push_back({Box(-0.06f, 0.14f, 0.06f, 0.24f), dark, 0.7f, 1});
    d.push_back({Bar({0.02f, 0.22f}, {0.18f, 0.32f}, 0.03f), {0.6f, 0.5f, 0.4f, 1}, 1, 1});
    d.push_back({Circle(0.22f, 0.34f, 0.08f, 10), hot, 1, 1});
    d.push_back({Circle(0.22f, 0.34f, 0.035f, 8), white, 1, 1});
  } else if (material == "brush") {
    // A paint brush laid across the face, its white-tipped bristles ending in the
    // stroke they painted.
    const Vector2 along = Vector2{-1, -1} * (1 / std::sqrt(2.0f)), side{along.y, -along.x};
    auto at = [&](float t, float w) { return Vector2{0.34f, 0.34f} + along * t + side * w; };
    outlined(Bar(at(0, 0), at(0.36f, 0), 0.055f), dark, 0.45f, 0.25f);  // the handle
    outlined(Bar(at(0.36f, 0), at(0.5f, 0), 0.085f), steel, 0.6f, 0.2f);  // the ferrule
    outlined({at(0.5f, 0.085f), at(0.5f, -0.085f), at(0.74f, -0.03f), at(0.74f, 0.03f)}, white, 0.85f, 0.2f);
    outlined(Bar({-0.4f, -0.33f}, {0.12f, -0.4f}, 0.045f), white, 0.75f, 0.12f);  // the stroke
  } else if (material == "destroyer") {
    // A warning triangle with its bar and dot, on a dark rim.
    d.push_back({{{0, 0.4f}, {-0.42f, -0.32f}, {0.42f, -0.32f}}, dark, 0.85f, 1});
    d.push_back({{{0, 0.26f}, {-0.3f, -0.24f}, {0.3f, -0.24f}}, hot, 0.9f, 1});
    d.push_back({Box(-0.035f, -0.06f, 0.035f, 0.16f), dark, 0.9f, 1});
    d.push_back({Circle(0, -0.14f, 0.04f, 8), dark, 0.9f, 1});
  } else if (material == "frozen") {
    // A cracked glaze: a pale coat and dark cracks from one point.
    d.push_back({Box(-0.42f, -0.42f, 0.42f, 0.42f), white, 0.35f, 1});
    for (auto [a, b] : std::initializer_list<std::pair<Vector2, Vector2>>{{{-0.04f, 0.02f}, {-0.36f, 0.34f}},
                                                                          {{-0.04f, 0.02f}, {0.3f, 0.14f}},
                                                                          {{-0.04f, 0.02f}, {-0.14f, -0.36f}},
                                                                          {{0.3f, 0.14f}, {0.38f, -0.1f}},
                                                                          {{-0.2f, 0.18f}, {-0.08f, 0.36f}},
                                                                          {{-0.1f, -0.16f}, {0.16f, -0.3f}}})
      d.push_back({Bar(a, b, 0.018f), dark, 0.7f, 1});
  } else if (material == "ice") {
    // Frost: a six-armed crystal on a glassy shine.
    d.push_back({{{-0.42f, 0.42f}, {0.0f, 0.42f}, {-0.42f, 0.0f}}, white, 0.4f, 1});
    for (int k = 0; k < 3; ++k) {
      float a = mathf::Pi / 2 + static_cast<float>(k) * mathf::Pi / 3;
      Vector2 dir{std::cos(a), std::sin(a)};
      d.push_back({Bar(dir * -0.32f, dir * 0.32f, 0.03f), white, 0.85f, 1});
      for (float end : {-1.0f, 1.0f}) {
        Vector2 base = dir * (0.2f * end), side{-dir.y * 0.09f, dir.x * 0.09f};
        d.push_back({Bar(base, base + dir * (0.09f * end) + side, 0.02f), white, 0.85f, 1});
        d.push_back({Bar(base, base + dir * (0.09f * end) - side, 0.02f), white, 0.85f, 1});
      }
    }
  } else if (material == "lightning") {
    // The bolt, in two convex halves, over a dark copy of itself.
    outlined({{0.1f, 0.4f}, {-0.22f, -0.02f}, {0.02f, -0.02f}, {0.18f, 0.4f}}, hot, 1, 0.45f);
    outlined({{-0.02f, 0.04f}, {0.22f, 0.04f}, {-0.1f, -0.4f}, {-0.16f, -0.4f}}, hot, 1, 0.45f);
    d.push_back({{{0.1f, 0.4f}, {-0.22f, -0.02f}, {0.02f, -0.02f}, {0.18f, 0.4f}}, hot, 1, 1});
  } else if (material == "upper") {
    // An arrow up, over its dark shadow.
    d.push_back({{{0, 0.4f}, {-0.32f, 0.02f}, {0.32f, 0.02f}}, dark, 0.7f, 1});
    d.push_back({Box(-0.13f, -0.36f, 0.13f, 0.06f), dark, 0.7f, 1});
    d.push_back({{{0, 0.32f}, {-0.24f, 0.06f}, {0.24f, 0.06f}}, white, 0.9f, 1});
    d.push_back({Box(-0.08f, -0.3f, 0.08f, 0.07f), white, 0.9f, 1});
  } else if (material == "metal") {
    // Brushed steel: a few streaks and four rivets.
    Frame(d, 0.04f, 0.05f, dark, 0.45f);
    for (float y : {-0.22f, -0.04f, 0.14f, 0.3f}) d.push_back({Box(-0.3f, y, 0.3f, y + 0.04f), white, 0.4f, 1});
    rivets(0.33f, 0.055f);
  }
  return d;
}

const std::vector<DecalPart>& DecalsOf(const std::string& material) {
  static std::unordered_map<std::string, std::vector<DecalPart>> cache;
  auto found = cache.find(material);
  if (found == cache.end()) found = cache.emplace(material, MakeDecals(material)).first;
  return found->second;
}

// The colour-blind symbols: convex parts in -1..1 (y up), one set per colour number.
// Chosen to differ in outline, not only in size or turn: ring, triangle, square,
// diamond, plus, cross, star.
std::vector<std::vector<Vector2>> MakeSymbol(int n) {
  std::vector<std::vector<Vector2>> s;
  switch (n) {
    case 0:  // a ring, in convex pieces
      for (int k = 0; k < 16; ++k) {
        float a0 = 2 * mathf::Pi * static_cast<float>(k) / 16, a1 = 2 * mathf::Pi * static_cast<float>(k + 1) / 16;
        Vector2 u0{std::cos(a0), std::sin(a0)}, u1{std::cos(a1), std::sin(a1)};
        s.push_back({u0 * 0.4f, u0 * 0.75f, u1 * 0.75f, u1 * 0.4f});
      }
      break;
    case 1: s.push_back({{0, 0.8f}, {-0.8f, -0.6f}, {0.8f, -0.6f}}); break;
    case 2: s.push_back(Box(-0.58f, -0.58f, 0.58f, 0.58f)); break;
    case 3: s.push_back({{0, 0.85f}, {-0.7f, 0}, {0, -0.85f}, {0.7f, 0}}); break;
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
        float b = mathf::Pi / 2 + mathf::Pi / 5 + 2 * mathf::Pi * static_cast<float>(k) / 5;
        inner.push_back({0.36f * std::cos(b), 0.36f * std::sin(b)});
      }
      s.push_back(inner);
      for (int k = 0; k < 5; ++k) {
        float a = mathf::Pi / 2 + 2 * mathf::Pi * static_cast<float>(k) / 5;
        float l = a - mathf::Pi / 5, r = a + mathf::Pi / 5;
        s.push_back({{0.9f * std::cos(a), 0.9f * std::sin(a)},
                     {0.36f * std::cos(l), 0.36f * std::sin(l)},
                     {0.36f * std::cos(r), 0.36f * std::sin(r)}});
      }
      break;
    }
    default: break;
  }
  return s;
}

const std::vector<std::vector<Vector2>>& SymbolOf(int n) {
  static const std::array<std::vector<std::vector<Vector2>>, ColorSymbols::SYMBOL_COUNT> all = [] {
    std::array<std::vector<std::vector<Vector2>>, ColorSymbols::SYMBOL_COUNT> a;
    for (int k = 0; k < ColorSymbols::SYMBOL_COUNT; ++k) a[static_cast<std::size_t>(k)] = MakeSymbol(k);
    return a;
  }();
  return all[static_cast<std::size_t>(std::clamp(n, 0, ColorSymbols::SYMBOL_COUNT - 1))];
}

// Where a brick's symbol badge sits on its front face (face coordinates) and how big:
// in the upper-left corner, clear of the kind's mark in the middle.
constexpr Vector2 BADGE_CENTER{-0.26f, 0.26f};
constexpr float BADGE_RADIUS = 0.22f;
constexpr float BADGE_SYMBOL = 0.145f;

}  // namespace

bool SceneRenderer::Opaque(const std::string& material, Color color) {
  static std::unordered_map<std::string, bool> known;
  auto found = known.find(material);
  if (found == known.end()) found = known.emplace(material, LookOf(material).alpha >= 1).first;
  return found->second && color.a >= 1;
}

Color SceneRenderer::Shade(Color base, const MaterialLook& look, Vector3 n, Vector3 point, Vector3 eye) const {
  if (look.steel.a > 0) base = Mix(base, Color{look.steel.r, look.steel.g, look.steel.b, base.a}, look.steel.a);
  float r = base.r * look.ambient, g = base.g * look.ambient, b = base.b * look.ambient, shine = 0;
  for (const LightInfo& l : lights_) {
    Vector3 toLight;
    float strength = l.intensity;
    if (l.directional) {
      toLight = -l.direction;
    } else {
      Vector3 d = l.position - point;
      float dist = d.Magnitude();
      if (l.range <= 0 || dist >= l.range) continue;
      float fall = 1 - dist / l.range;
      strength *= fall * fall;
      toLight = dist > 1e-4f ? d / dist : Vector3{0, 0, -1};
    }
    float ndl = Vector3::Dot(n, toLight);
    if (ndl <= 0) continue;
    float k = look.diffuse * ndl * strength;
    r += base.r * k * l.color.r;
    g += base.g * k * l.color.g;
    b += base.b * k * l.color.b;
    Vector3 h = (toLight + eye).Normalized();
    shine += look.specular * std::pow(std::max(0.0f, Vector3::Dot(n, h)), look.shininess) * strength;
  }
  return {r + shine, g + shine, b + shine, base.a * look.alpha};
}

void SceneRenderer::BallSymbol(int symbol, const Vector2 (&corners)[4], float alpha) {
  // Dark on the ball's own colour, half its width: readable on every palette colour.
  Vector2 c = (corners[0] + corners[2]) * 0.5f;
  Vector2 ux = (corners[1] - corners[0]) * 0.5f, uy = (corners[3] - corners[0]) * 0.5f;
  SDL_Color dark = ToSdl(Color{0.06f, 0.07f, 0.1f, 0.9f * alpha});
  for (const auto& part : SymbolOf(symbol)) {
    if (part.size() < 3) continue;
    Begin(nullptr, BlendFor(dark), 0);
    auto at = [&](Vector2 p) { Vector2 q = c + ux * (p.x * 0.55f) + uy * (p.y * 0.55f); return Vertex(q.x, q.y, dark); };
    int first = at(part[0]), previous = at(part[1]);
    for (std::size_t k = 2; k < part.size(); ++k) {
      int v = at(part[k]);
      Triangle(first, previous, v);
      previous = v;
    }
  }
}

void SceneRenderer::MeshFaces(const std::string& material, Color color, Vector3 position, Quaternion rotation,
                              Vector3 scale, float alpha, int symbol) {
  // Every mesh the game names is drawn as the bevelled cube.
  static std::unordered_map<std::string, Look> looks;
  auto found = looks.find(material);
  if (found == looks.end()) found = looks.emplace(material, LookOf(material)).first;
  const Look* look = &found->second;

  const Quaternion q = rotation.Normalized();
  const CubeMesh& cube = BevelledCube();
  const Mat3 toWorld = Mat3::FromRotationScale(q, scale);
  const Vector3 inv{scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0, scale.z != 0 ? 1 / scale.z : 0};
  const Mat3 toNormal = Mat3::FromRotationScale(q, inv);

  std::uint32_t pose[7];
  const float poseValues[7] = {q.x, q.y, q.z, q.w, scale.x, scale.y, scale.z};
  std::memcpy(pose, poseValues, sizeof pose);
  if (normals_.size() != cube.faces.size() || std::memcmp(pose, normalsPose_, sizeof pose) != 0) {
    normals_.resize(cube.faces.size());
    for (std::size_t fi = 0; fi < cube.faces.size(); ++fi) normals_[fi] = (toNormal * cube.faces[fi].normal).Normalized();
    std::memcpy(normalsPose_, pose, sizeof pose);
  }

  std::array<Vector3, 32> world;
  std::array<Vector3, 32> screen;
  std::array<bool, 32> projected{};  // only corners of faces in sight are projected
  for (std::size_t k = 0; k < cube.corners.size(); ++k) world[k] = position + toWorld * cube.corners[k];
  float frontDepth = 0;
  Color frontColor{};
  bool frontVisible = false;
  for (std::size_t fi = 0; fi < cube.faces.size(); ++fi) {
    const CubeFace& cf = cube.faces[fi];
    const Vector3 n = normals_[fi];
    Vector3 center{};
    for (int k = 0; k < cf.count; ++k) center += world[static_cast<std::size_t>(cf.index[static_cast<std::size_t>(k)])];
    center = center / static_cast<float>(cf.count);
    const Vector3 eye = view_.ToEye(center);
    if (Vector3::Dot(n, eye) <= 1e-4f) continue;  // faces away
    Face f;
    f.layer = meshInLayer_;
    f.over = meshOver_;
    f.count = cf.count;
    float depth = 0;
    bool inFront = true;
    for (int k = 0; k < cf.count; ++k) {
      const std::size_t corner = static_cast<std::size_t>(cf.index[static_cast<std::size_t>(k)]);
      if (!projected[corner]) {
        screen[corner] = view_.Project(world[corner]);
        projected[corner] = true;
      }
      const Vector3& p = screen[corner];
      inFront = inFront && p.z > 0.01f;
      f.p[k] = {p.x, p.y};
      depth += p.z;
    }
    if (!inFront) continue;
    f.depth = depth / static_cast<float>(cf.count);
    Color c = Shade(color, *look, n, center, eye);
    c.a *= alpha;
    f.color = ToSdl(c);
    faces_.push_back(f);
    if (fi == FRONT_FACE) {
      frontVisible = true;
      frontDepth = f.depth;
      frontColor = c;
    }
  }
  if (!frontVisible || material.empty() || material == "fragment") return;
  // The kind's mark on the front face, just in front of it.
  float sum = color.r + color.g + color.b;
  float litRatio = sum > 0.01f ? (frontColor.r + frontColor.g + frontColor.b) / sum : 1;
  const float span = 1 - 2 * BEVEL;
  auto emit = [&](const std::vector<Vector2>& points, Vector2 offset, float size, SDL_Color sc, float lift) {
    std::array<Vector2, 20> pts;
    std::size_t count = std::min(points.size(), pts.size());
    for (std::size_t k = 0; k < count; ++k) {
      Vector2 p = offset + points[k] * size;
      Vector3 local{p.x * span, p.y * span, -0.5f - 0.002f};
      pts[k] = view_.Project(position + toWorld * local).XY();
    }
    // A fan of triangles; a four-cornered part is one face of the same two triangles
    // (an upright one is then filled as a rectangle).
    for (std::size_t k = 1; k + 1 < count; ++k) {
      Face f;
      f.layer = meshInLayer_;
      f.over = meshOver_;
      f.count = count == 4 ? 4 : 3;
      f.p[0] = {pts[0].x, pts[0].y};
      f.p[1] = {pts[k].x, pts[k].y};
      f.p[2] = {pts[k + 1].x, pts[k + 1].y};
      if (count == 4) f.p[3] = {pts[3].x, pts[3].y};
      f.depth = frontDepth - lift;
      f.color = sc;
      faces_.push_back(f);
      if (count == 4) break;
    }
  };
  for (const DecalPart& part : DecalsOf(material)) {
    Color c = Scaled(Mix(color, part.tint, part.mix), std::min(1.2f, litRatio));
    c.a = part.alpha * alpha * color.a;
    emit(part.points, {}, 1, ToSdl(c), 1e-4f);
  }
  if (symbol < 0) return;
  // The colour's symbol: white on a dark badge, the same on every kind.
  static const std::vector<Vector2> badge = Circle(0, 0, 1, 20);
  emit(badge, BADGE_CENTER, BADGE_RADIUS, ToSdl(Color{0.06f, 0.07f, 0.1f, alpha * color.a}), 2e-4f);
  SDL_Color mark = ToSdl(Color{1, 1, 1, alpha * color.a});
  for (const auto& part : SymbolOf(symbol)) emit(part, BADGE_CENTER, BADGE_SYMBOL, mark, 3e-4f);
}

void SceneRenderer::SortFaces() {
  // Keys that order as the depths do, farthest first, each with its place in the list:
  // a radix sort of them keeps equal depths in their order.
  order_.resize(faces_.size());
  for (std::size_t k = 0; k < faces_.size(); ++k) {
    float d = faces_[k].depth;
    if (d == 0) d = 0;  // one zero
    std::uint32_t u;
    std::memcpy(&u, &d, sizeof u);
    u = (u & 0x80000000u) ? ~u : (u | 0x80000000u);  // ascending with the value
    order_[k] = static_cast<std::uint64_t>(~u) << 32 | k;
  }
  order2_.resize(order_.size());
  for (int shift = 32; shift < 64; shift += 8) {
    std::size_t count[257] = {};
    for (std::uint64_t v : order_) ++count[((v >> shift) & 0xff) + 1];
    if (count[((order_.empty() ? 0 : order_[0] >> shift) & 0xff) + 1] == order_.size()) continue;  // one value: nothing moves
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (std::uint64_t v : order_) order2_[count[(v >> shift) & 0xff]++] = v;
    order_.swap(order2_);
  }
  sorted_.resize(faces_.size());
  for (std::size_t k = 0; k < order_.size(); ++k) sorted_[k] = faces_[static_cast<std::uint32_t>(order_[k])];
  faces_.swap(sorted_);
}

void SceneRenderer::EmitFaces() {
  // Painter's order: farthest first; equal depths keep a brick's marks over its face.
  SortFaces();
  faceCount_ = static_cast<int>(faces_.size());
  // The layer's faces as a picture (SceneRendererLayer.cpp), when they can be.
  if (EmitLayer()) return;
  EmitFaceList(faces_, {});
}

void SceneRenderer::EmitFaceList(const std::vector<Face>& faces, Vector2 o) {
  for (const Face& f : faces) EmitFace(f, o);
}

void SceneRenderer::EmitFace(const Face& f, Vector2 o) {
  const float left = static_cast<float>(viewport_.X), top = static_cast<float>(viewport_.Y + viewport_.Height);
  SDL_Vertex v[4];
  for (int k = 0; k < f.count; ++k) v[k] = {{left + (f.p[k].x + o.x), top - (f.p[k].y + o.y)}, f.color, {0, 0}};  // as Vertex places it
  if (software_ && f.count == 4 && f.color.a == 255) {
    // A face the renderer would fill as an upright rectangle goes to the cheap fill
    // straight away (the same pixels).
    Item item;
    if (SoftwareFill::QuadAsRect(v[0], v[1], v[2], v[3], &item.rect)) {
      if (item.rect.w <= 0 || item.rect.h <= 0) return;  // covers no pixel
      item.kind = Kind::Fill;
      item.blend = SDL_BLENDMODE_NONE;
      item.color = f.color;
      items_.push_back(item);
      return;
    }
  }
  // A sliver, or a mark too small to show.
  if (software_ && f.count == 3 && SoftwareFill::DrawsNothing(v[0].position, v[1].position, v[2].position)) return;
  Begin(nullptr, BlendFor(f.color), 0);
  const int a = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), v, v + f.count);
  if (f.count == 4) {
    indices_.insert(indices_.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
    items_.back().indexCount += 6;
  } else {
    indices_.insert(indices_.end(), {a, a + 1, a + 2});
    items_.back().indexCount += 3;
  }
}

}  // namespace engine::platform
