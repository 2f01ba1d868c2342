/*
 * Turns a scene into a flat list of draw items (plain fills, texture copies and runs of triangles)
 * and plays that list to SDL. Build walks the scene once to collect what it needs, then paints the
 * background, the world and the UI by appending to items_, vertices_ and indices_. There is no
 * depth buffer, so the order of appending is the order of painting, and the sorting in the passes
 * decides what covers what. The passes work with y up from the viewport's lower edge, and the
 * emitting helpers flip it for SDL. Build keeps the previous lists to tell its caller whether
 * anything changed, and Submit replays the current list without altering it, so Build has to run
 * first.
 */
#include "engine/platform/sdl/SceneRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ControlLook.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/render/ColorSymbols.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshExplosion.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Slider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/platform/sdl/SpriteBook.h"
#include "engine/platform/sdl/TextCache.h"

namespace engine::platform {

namespace {

// World text is laid out in units of a view this many pixels high: in a view 960 high, screenUnit
// is 0.5 and a font size of 40 becomes 20 pixels.
constexpr float REFERENCE_HEIGHT = 1920;

// Clamps before the cast, because converting an out-of-range float to a byte is undefined and lit
// colours can exceed 1. The added 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
// The extra alpha multiplies the colour's own, so 0.5 on a colour with alpha 0.5 gives 0.25,
// stored as 64.
SDL_Color ToSdl(Color c, float alpha) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha)}; }
Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Alpha is blended like the other channels and t is not clamped. Callers that want to keep an
// alpha pass the same one on both sides or set it afterwards.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---- the bevelled cube, in a unit box centred on the origin ----

// The mesh as shared corners and faces that index them, so each corner is moved
// and projected once per object.
struct CubeFace {
  // Unit length, in the cube's own space. MeshFaces culls and shades by this normal, not by the
  // winding of the corners.
  Vector3 normal;
  // 4 for the main faces and edge bevels, 3 for the corner triangles, whose index[3] stays 0 and
  // is not read.
  int count;
  std::array<int, 4> index;
};
struct CubeMesh {
  std::vector<Vector3> corners;
  std::vector<CubeFace> faces;
};

// The flat part of each side runs from -0.4 to 0.4, which is why MeshFaces scales the marks by 1 -
// 2 * BEVEL = 0.8.
constexpr float BEVEL = 0.1f;
// The face that looks at a camera in front of the wall (-z); the kind's mark goes on it.
constexpr std::size_t FRONT_FACE = 4;

// Builds 26 faces (6 + 12 + 8) over 24 shared corners: each corner has one coordinate at ±0.5 and
// the other two at ±0.4. MeshFaces holds the moved corners in arrays of 32, so a finer bevel would
// need larger arrays there.
CubeMesh MakeBevelledCube() {
  CubeMesh mesh;
  // Returns the index of a corner already stored within 1e-6, or adds it. Each corner is asked for
  // four times, by one main face, two bevels and one triangle, and must come back as the same
  // index.
  auto corner = [&mesh](Vector3 v) {
    for (std::size_t k = 0; k < mesh.corners.size(); ++k)
      if (Vector3::Distance(mesh.corners[k], v) < 1e-6f) return static_cast<int>(k);
    mesh.corners.push_back(v);
    return static_cast<int>(mesh.corners.size()) - 1;
  };
  // o is the outer plane at 0.5 and i the inset edge at 0.4; the corners below combine one o with
  // two i.
  const float o = 0.5f, i = 0.5f - BEVEL;
  auto axis = [](int a, float value) {
    Vector3 v{};
    (a == 0 ? v.x : a == 1 ? v.y : v.z) = value;
    return v;
  };
  // Six main faces, each inset by the bevel.
  for (int a = 0; a < 3; ++a)
    for (float s : {-1.0f, 1.0f}) {
      // The other two axes in cyclic order. For a = 2 they are x and y, so the front face is laid
      // out in plain x and y.
      int b = (a + 1) % 3, c = (a + 2) % 3;
      CubeFace f{axis(a, s), 4, {}};
      // The four (u, v) pairs go round the outline. EmitFaces splits a quad along the diagonal
      // from its first to its third corner, and a crossed order would draw a bow tie.
      const float us[4] = {-i, i, i, -i}, vs[4] = {-i, -i, i, i};
      for (int k = 0; k < 4; ++k) f.index[static_cast<std::size_t>(k)] = corner(axis(a, s * o) + axis(b, us[k]) + axis(c, vs[k]));
      // Faces are added as -x, +x, -y, +y, -z, +z, so index 4 is the -z side that FRONT_FACE
      // names. Reordering these loops would move the marks to another side.
      mesh.faces.push_back(f);
    }
  // Twelve edge bevels.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      // The axis the edge runs along. The three axis numbers add up to 3, so for a = 0 and b = 2
      // it is 1.
      int c = 3 - a - b;
      for (float sa : {-1.0f, 1.0f})
        for (float sb : {-1.0f, 1.0f}) {
          CubeFace f{(axis(a, sa) + axis(b, sb)).Normalized(), 4, {}};
          // Two corners on the edge of side a, then two on the edge of side b with c reversed, so
          // the outline again goes round without crossing.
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
        // The winding flips with the signs from one triangle to the next, which is harmless
        // because facing is tested with the stored normal.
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
  // Scales first and then rotates: the scale multiplies the columns, so m * v equals the rotation
  // applied to (s * v). With no rotation and s = {2, 1, 1}, r0 becomes {2, 0, 0}. The formula
  // holds for a unit quaternion, so callers normalise first.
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

// Names without a branch keep the defaults of MaterialLook. The alpha of steel is not opacity but
// the weight with which Shade pulls the brick's colour towards it: 0.72 for metal leaves 28% of
// the brick's own colour.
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
    // Multiplies the opacity of the cube's faces, which moves them from the opaque to the blended
    // path in BlendFor.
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
  // Must be convex and in outline order, since it is drawn as a fan from the first point.
  // MeshFaces uses at most 20 points and drops the rest.
  std::vector<Vector2> points;
  Color tint;
  // 0 keeps the brick's own colour, 1 gives the pure tint.
  float mix;
  float alpha;
};

std::vector<Vector2> Box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
// n must stay at 20 or less for shapes that MeshFaces draws, or the end of the circle is cut off;
// the symbol badge uses exactly 20.
std::vector<Vector2> Circle(float cx, float cy, float r, int n = 16) {
  std::vector<Vector2> p;
  for (int k = 0; k < n; ++k) {
    float a = 2 * mathf::Pi * static_cast<float>(k) / static_cast<float>(n);
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}
// A quad along the segment from a to b, 2 * halfWidth thick, with flat ends that stop at the two
// points. From {0, 0} to {1, 0} with 0.1, n is {0, 0.1} and the quad spans y from -0.1 to 0.1. A
// segment of no length gives an empty list, which the drawing loops pass over.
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
  // Four discs at the corners of a square of half-side `at`, centred on the face.
  auto rivets = [&d, dark](float at, float r) {
    for (float x : {-at, at})
      for (float y : {-at, at}) d.push_back({Circle(x, y, r, 8), dark, 0.55f, 1});
  };
  // Adds a dark copy grown about the average of the points, then the shape itself on top. A rim of
  // 0.12 grows a circle of radius 0.2 to 0.224. The copy has to be made before `points` is moved
  // away.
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
    // Two plates, the outer one over the inner: a hit takes the outer one off.
    Frame(d, 0.06f, 0.1f, dark, 0.5f);
    d.push_back({Box(-0.34f, -0.34f, 0.34f, 0.34f), steel, 0.35f, 1});
    Frame(d, 0.2f, 0.05f, dark, 0.75f);
    d.push_back({Box(-0.22f, -0.22f, 0.22f, 0.22f), white, 0.45f, 1});
    rivets(0.27f, 0.035f);
    rivets(0.13f, 0.03f);
  } else if (material == "bomb") {
    d.push_back({Circle(0, -0.06f, 0.25f), dark, 0.85f, 1});
    d.push_back({Circle(-0.08f, 0.02f, 0.07f, 10), white, 0.35f, 1});
    d.push_back({Box(-0.06f, 0.14f, 0.06f, 0.24f), dark, 0.7f, 1});
    d.push_back({Bar({0.02f, 0.22f}, {0.18f, 0.32f}, 0.03f), {0.6f, 0.5f, 0.4f, 1}, 1, 1});
    d.push_back({Circle(0.22f, 0.34f, 0.08f, 10), hot, 1, 1});
    d.push_back({Circle(0.22f, 0.34f, 0.035f, 8), white, 1, 1});
  } else if (material == "brush") {
    // A paint splash: a blob, its drops and a run.
    outlined(Circle(-0.04f, 0.02f, 0.2f), white, 0.7f, 0.12f);
    d.push_back({Circle(0.24f, 0.2f, 0.07f, 10), white, 0.7f, 1});
    d.push_back({Circle(0.2f, -0.22f, 0.055f, 10), white, 0.7f, 1});
    d.push_back({Circle(-0.28f, -0.24f, 0.05f, 10), white, 0.7f, 1});
    d.push_back({Circle(-0.3f, 0.26f, 0.04f, 8), white, 0.7f, 1});
    d.push_back({Box(-0.06f, -0.3f, 0.02f, -0.1f), white, 0.7f, 1});
  } else if (material == "destroyer") {
    // A warning triangle with its bar and dot, on a dark rim.
    d.push_back({{{0, 0.4f}, {-0.42f, -0.32f}, {0.42f, -0.32f}}, dark, 0.85f, 1});
    d.push_back({{{0, 0.26f}, {-0.3f, -0.24f}, {0.3f, -0.24f}}, hot, 0.9f, 1});
    d.push_back({Box(-0.035f, -0.06f, 0.035f, 0.16f), dark, 0.9f, 1});
    d.push_back({Circle(0, -0.14f, 0.04f, 8), dark, 0.9f, 1});
  } else if (material == "frozen") {
    // A cracked glaze: a pale coat and dark cracks from one point.
    d.push_back({Box(-0.42f, -0.42f, 0.42f, 0.42f), white, 0.35f, 1});
    // Each pair is the start and end of one crack. The fourth begins where the second ends and the
    // fifth leaves the middle of the first, so the cracks branch.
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
    // Three bars through the centre, at 90, 150 and 210 degrees, make the six arms.
    for (int k = 0; k < 3; ++k) {
      float a = mathf::Pi / 2 + static_cast<float>(k) * mathf::Pi / 3;
      Vector2 dir{std::cos(a), std::sin(a)};
      d.push_back({Bar(dir * -0.32f, dir * 0.32f, 0.03f), white, 0.85f, 1});
      for (float end : {-1.0f, 1.0f}) {
        // `end` picks one of the bar's two arms. The twigs start 0.2 out from the centre and go
        // 0.09 outwards and 0.09 to either side, so they lean at 45 degrees towards the tip.
        Vector2 base = dir * (0.2f * end), side{-dir.y * 0.09f, dir.x * 0.09f};
        d.push_back({Bar(base, base + dir * (0.09f * end) + side, 0.02f), white, 0.85f, 1});
        d.push_back({Bar(base, base + dir * (0.09f * end) - side, 0.02f), white, 0.85f, 1});
      }
    }
  } else if (material == "lightning") {
    // The bolt, in two convex halves, over a dark copy of itself.
    outlined({{0.1f, 0.4f}, {-0.22f, -0.02f}, {0.02f, -0.02f}, {0.18f, 0.4f}}, hot, 1, 0.45f);
    outlined({{-0.02f, 0.04f}, {0.22f, 0.04f}, {-0.1f, -0.4f}, {-0.16f, -0.4f}}, hot, 1, 0.45f);
    // The dark rim of the lower half reaches over the upper half drawn before it, so the upper
    // half is painted once more, without a rim.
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

// Marks are made at the first use of a name and kept, empty lists included. The returned reference
// stays valid because an unordered_map does not move its elements when it grows. The cache has no
// lock, so calls must come from one thread.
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
  // Each part is drawn as a fan from its first point, so outlines that are not convex, such as the
  // ring, plus, cross and star, are put together from several parts.
  switch (n) {
    case 0:  // a ring, in convex pieces
      for (int k = 0; k < 16; ++k) {
        // A sector's end angle is computed just as the next one's start angle, so neighbouring
        // pieces meet without a gap.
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
        // The star's inner corners lie 36 degrees past its tips: the first tip is at 90 degrees
        // and the first inner corner at 126. They form the pentagon in the middle.
        float b = mathf::Pi / 2 + mathf::Pi / 5 + 2 * mathf::Pi * static_cast<float>(k) / 5;
        inner.push_back({0.36f * std::cos(b), 0.36f * std::sin(b)});
      }
      s.push_back(inner);
      for (int k = 0; k < 5; ++k) {
        float a = mathf::Pi / 2 + 2 * mathf::Pi * static_cast<float>(k) / 5;
        // Each ray joins a tip at radius 0.9 to the inner corners 36 degrees on either side, so
        // its base is one edge of the pentagon.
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

// Builds all symbols at the first call. Numbers outside the table are clamped, so -1 would yield
// symbol 0; callers that use a negative number for "no symbol" must test for it before calling.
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
// Around BADGE_CENTER this reaches from -0.48 to -0.04 across and from 0.04 to 0.48 up, so the
// badge stays within the face's ±0.5.
constexpr float BADGE_RADIUS = 0.22f;
// The size of one symbol unit. The outermost symbol point, a corner of the triangle, lies 1 unit
// from the centre, which leaves a dark margin inside the badge's 0.22.
constexpr float BADGE_SYMBOL = 0.145f;

// A negative rank is painted before the bricks, the others after them in rising order. Names not
// listed share rank 0, directly over the bricks.
int LayerRank(const std::string& layer) {
  if (layer == "Background") return -1;
  if (layer == "Field") return 1;
  if (layer == "Effects") return 2;
  return 0;
}

// Builds the quaternion from half the angle, hence 360 rather than 180: 90 degrees gives pi / 4.
// An axis that normalises to zero gives no rotation.
Quaternion AxisAngle(Vector3 axis, float degrees) {
  Vector3 a = axis.Normalized();
  if (a == Vector3{}) return Quaternion::Identity();
  float h = degrees * mathf::Pi / 360.0f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

// Rotates without renormalising (the quaternion is normalised once per object).
Vector3 Rotate(const Quaternion& q, Vector3 v) {
  Vector3 u{q.x, q.y, q.z};
  // The short form of q * v * q⁻¹, which holds for a unit quaternion; a longer or shorter one
  // would also distort the result.
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

// What the renderer does with a component, by its exact type. Looked up by the
// address of its type_info: comparing type_info objects compares their names.
enum class CompKind : std::uint8_t {
  // Collect stores these as a byte beside each component in world_, and WorldPass casts them back.
  // Control stands for a Selectable that is neither a Slider nor an InputField.
  Other, Mesh, Explosion, Sprite, Particles, Line, Light, Text, Image, CanvasGroup, Canvas, EventSystem,
  Control, Slider, InputField, Symbols
};

// The first component of a type goes through the comparisons; later ones are found by the address
// of their type_info. Drawn kinds have to match exactly, while the event system and the controls
// are matched with dynamic_cast, so classes derived from them count too. Slider and InputField are
// Selectables themselves, so they must be tested before the general Selectable case.
CompKind KindOf(const Component& c) {
  static std::unordered_map<const std::type_info*, CompKind> known;
  const std::type_info* t = &typeid(c);
  // Should one type have two type_info objects, it simply gets two entries with the same kind,
  // because the comparisons below are by type and not by address.
  if (auto it = known.find(t); it != known.end()) return it->second;
  CompKind k = CompKind::Other;
  if (*t == typeid(MeshRenderer)) k = CompKind::Mesh;
  else if (*t == typeid(MeshExplosion)) k = CompKind::Explosion;
  else if (*t == typeid(SpriteRenderer)) k = CompKind::Sprite;
  else if (*t == typeid(ParticleSystem)) k = CompKind::Particles;
  else if (*t == typeid(LineRenderer)) k = CompKind::Line;
  else if (*t == typeid(Light)) k = CompKind::Light;
  else if (*t == typeid(Text)) k = CompKind::Text;
  else if (*t == typeid(Image)) k = CompKind::Image;
  else if (*t == typeid(CanvasGroup)) k = CompKind::CanvasGroup;
  else if (*t == typeid(Canvas)) k = CompKind::Canvas;
  else if (*t == typeid(ColorSymbols)) k = CompKind::Symbols;
  else if (dynamic_cast<const EventSystem*>(&c)) k = CompKind::EventSystem;
  else if (dynamic_cast<const Slider*>(&c)) k = CompKind::Slider;
  else if (dynamic_cast<const InputField*>(&c)) k = CompKind::InputField;
  else if (dynamic_cast<const Selectable*>(&c)) k = CompKind::Control;
  known.emplace(t, k);
  return k;
}

// A component of these kinds may be cast statically to Selectable, as UiTree does.
bool IsControl(CompKind k) { return k == CompKind::Control || k == CompKind::Slider || k == CompKind::InputField; }

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TextCache& text, SpriteBook& sprites)
    : renderer_(renderer), text_(text), sprites_(sprites) {}

// ---- emitting ----

bool SceneRenderer::Item::operator==(const Item& o) const {
  // Build uses this to spot a changed frame. The serial takes part, so a text texture with a new
  // serial counts as a change even if its address is the same as before.
  return kind == o.kind && texture == o.texture && blend == o.blend && firstIndex == o.firstIndex &&
         indexCount == o.indexCount && serial == o.serial && rect.x == o.rect.x && rect.y == o.rect.y &&
         rect.w == o.rect.w && rect.h == o.rect.h && color.r == o.color.r && color.g == o.color.g &&
         color.b == o.color.b && color.a == o.color.a;
}

// Continues the last item if it is geometry with the same texture, blend and serial, and otherwise
// opens a new one at the current end of the indices. Two opaque quads in a row thus share one item
// with 12 indices. Earlier items are not considered, since joining one of them would change the
// painting order.
void SceneRenderer::Begin(SDL_Texture* texture, SDL_BlendMode blend, std::uint64_t serial) {
  if (!items_.empty() && items_.back().kind == Kind::Geometry && items_.back().texture == texture &&
      items_.back().blend == blend && items_.back().serial == serial)
    return;
  Item item;
  item.texture = texture;
  item.blend = blend;
  item.firstIndex = static_cast<int>(indices_.size());
  item.serial = serial;
  items_.push_back(item);
}

// Adds a corner and returns its index for Triangle. The position is given from the viewport's
// lower left with y up; SDL counts down from the top, so in a viewport at 0 with height 100, y =
// 30 lands at 70.
int SceneRenderer::Vertex(float x, float y, SDL_Color c, float u, float v) {
  SDL_Vertex vert;
  vert.position = {static_cast<float>(viewport_.X) + x, static_cast<float>(viewport_.Y + viewport_.Height) - y};
  vert.color = c;
  vert.tex_coord = {u, v};
  vertices_.push_back(vert);
  return static_cast<int>(vertices_.size()) - 1;
}

// Counts the indices on the last item, so Begin must come first and no fill or copy may be added
// in between, or the triangle would be booked on the wrong item.
void SceneRenderer::Triangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
  items_.back().indexCount += 3;
}

// Opaque colours are written without blending. Opaque and translucent geometry therefore ends up
// in separate items.
SDL_BlendMode SceneRenderer::BlendFor(SDL_Color c) { return c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

// The corners must go round the outline, because the quad is split along the line from p0 to p2.
void SceneRenderer::Quad(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, SDL_Color c) {
  Begin(nullptr, BlendFor(c), 0);
  int a = Vertex(p0.x, p0.y, c), b = Vertex(p1.x, p1.y, c), d = Vertex(p2.x, p2.y, c), e = Vertex(p3.x, p3.y, c);
  Triangle(a, b, d);
  Triangle(a, d, e);
}

// r.y is the lower edge, while SDL wants the upper one: in a viewport of height 100, y = 10 and
// height 20 give a top of 70. The texture may be null, in which case Submit fills the rectangle
// with the colour. Empty or fully transparent rectangles add nothing.
void SceneRenderer::TexturedRect(const Rect& r, SDL_Texture* texture, SDL_Color c, SDL_BlendMode blend,
                                 std::uint64_t serial) {
  if (r.width <= 0 || r.height <= 0 || c.a == 0) return;
  Item item;
  item.kind = Kind::Copy;
  item.texture = texture;
  item.blend = blend;
  item.serial = serial;
  item.rect = {static_cast<float>(viewport_.X) + r.x, static_cast<float>(viewport_.Y + viewport_.Height) - r.y - r.height,
               r.width, r.height};
  item.color = c;
  items_.push_back(item);
}

// Each fill is an item of its own and ends the current run of geometry. Callers rely on empty and
// fully transparent rectangles being dropped here.
void SceneRenderer::FilledRect(const Rect& r, SDL_Color c) {
  if (r.width <= 0 || r.height <= 0 || c.a == 0) return;
  Item item;
  item.kind = Kind::Fill;
  item.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  item.rect = {static_cast<float>(viewport_.X) + r.x, static_cast<float>(viewport_.Y + viewport_.Height) - r.y - r.height,
               r.width, r.height};
  item.color = c;
  items_.push_back(item);
}

void SceneRenderer::RoundedRect(const Rect& r, float radius, SDL_Color c) {
  // Snapped to whole pixels so the strips and corners meet without a seam or overlap.
  float x0 = std::round(r.x), y0 = std::round(r.y), x1 = std::round(r.x + r.width), y1 = std::round(r.y + r.height);
  // Held to half of the shorter side so that opposite corners do not overlap: a 60 by 20 box asked
  // for a radius of 22 gets 10. If nothing is left between two corners, the strip there is empty
  // and FilledRect drops it.
  radius = std::round(std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2}));
  // This also catches an empty or inverted rectangle, whose radius comes out at 0 or below.
  if (radius < 2) return FilledRect({x0, y0, x1 - x0, y1 - y0}, c);
  // The body is one full-height strip in the middle and two shorter ones beside it. They do not
  // overlap, so a translucent colour stays even.
  FilledRect({x0 + radius, y0, x1 - x0 - 2 * radius, y1 - y0}, c);
  FilledRect({x0, y0 + radius, radius, y1 - y0 - 2 * radius}, c);
  FilledRect({x1 - radius, y0 + radius, radius, y1 - y0 - 2 * radius}, c);
  constexpr int SEGMENTS = 6;
  // Counter-clockwise from the upper right, so that corner k covers the angles from k * 90 to (k +
  // 1) * 90 degrees in the loop below.
  const Vector2 centers[4] = {{x1 - radius, y1 - radius}, {x0 + radius, y1 - radius}, {x0 + radius, y0 + radius},
                              {x1 - radius, y0 + radius}};
  Begin(nullptr, BlendFor(c), 0);
  for (int k = 0; k < 4; ++k) {
    int mid = Vertex(centers[k].x, centers[k].y, c), previous = -1;
    for (int s = 0; s <= SEGMENTS; ++s) {
      float a = (static_cast<float>(k) + static_cast<float>(s) / SEGMENTS) * mathf::Pi / 2;
      int v = Vertex(centers[k].x + radius * std::cos(a), centers[k].y + radius * std::sin(a), c);
      if (previous >= 0) Triangle(mid, previous, v);
      previous = v;
    }
  }
}

// A fan round the centre. The last triangle returns to the first rim vertex instead of computing
// one at a full turn, so the rim closes exactly.
void SceneRenderer::Disc(Vector2 center, float radius, SDL_Color c, int segments) {
  Begin(nullptr, BlendFor(c), 0);
  int mid = Vertex(center.x, center.y, c);
  int first = Vertex(center.x + radius, center.y, c), previous = first;
  for (int k = 1; k < segments; ++k) {
    float a = 2 * mathf::Pi * static_cast<float>(k) / static_cast<float>(segments);
    int v = Vertex(center.x + radius * std::cos(a), center.y + radius * std::sin(a), c);
    Triangle(mid, previous, v);
    previous = v;
  }
  Triangle(mid, previous, first);
}

// ---- frame ----

bool SceneRenderer::Build(Scene& scene, const Viewport& viewport) {
  // Kept for InputFieldMarks, which takes the caret's clock from it.
  scene_ = &scene;
  viewport_ = viewport;
  // The swap keeps the last frame's lists for the comparison at the end and lets the older buffers
  // be reused; clearing them leaves their memory in place.
  std::swap(vertices_, lastVertices_);
  std::swap(indices_, lastIndices_);
  std::swap(items_, lastItems_);
  vertices_.clear();
  indices_.clear();
  items_.clear();
  faceCount_ = 0;
  text_.BeginFrame();

  // Has to come before the passes and the lines below: it fills world_, canvases_, events_ and
  // symbols_.
  Collect(scene);
  // Asked once per frame, so all controls are drawn against the same pointer state.
  hovered_ = events_ ? events_->HoveredControl() : nullptr;
  pressed_ = events_ ? events_->PressedControl() : nullptr;

  Camera* camera = Camera::Main(scene);
  clear_ = camera ? ToSdl(camera->BackgroundColor) : SDL_Color{0, 0, 0, 255};
  // The backdrop must be opaque, whatever alpha the camera's colour has, to cover the bar colour
  // that Submit clears with.
  clear_.a = 255;
  FilledRect({0, 0, static_cast<float>(viewport.Width), static_cast<float>(viewport.Height)}, clear_);
  // The bottom colour's alpha is the strength of the gradient: 0 leaves the flat fill, and 0.5
  // takes the lowest band about half of the way to the bottom colour.
  if (camera && camera->BackgroundBottomColor.a > 0) {
    // Bands of the fast fill path; dark colours step by about one level a band, so no band shows.
    constexpr int BANDS = 48;
    const float h = static_cast<float>(viewport.Height) / BANDS;
    Color top = camera->BackgroundColor, bottom = camera->BackgroundBottomColor;
    for (int k = 0; k < BANDS; ++k) {
      // Sampled at the middle of the band, so the first of the 48 has 0.5 / 48, about 0.01, and
      // the last about 0.99, before the strength is applied.
      float t = (static_cast<float>(k) + 0.5f) / BANDS * bottom.a;
      // The bottom colour goes in with alpha 1 because its real alpha is already part of t.
      SDL_Color c = ToSdl(Mix(top, Color{bottom.r, bottom.g, bottom.b, 1}, t));
      c.a = 255;
      // Band 0 is the top one, since y runs up. The lower edge of a band and the upper edge of the
      // next come from the same rounded value, so they meet without a gap or overlap.
      float y0 = std::round(static_cast<float>(BANDS - 1 - k) * h), y1 = std::round(static_cast<float>(BANDS - k) * h);
      FilledRect({0, y0, static_cast<float>(viewport.Width), y1 - y0}, c);
    }
  }
  if (camera) {
    // Without a camera there is no view to project with, so the world is left out; the UI does not
    // use it and is still drawn.
    view_ = camera->View();
    WorldPass(scene);
  }
  UiPass(scene);

  // The sizes are compared first, because the memcmp calls below read as many elements from the
  // old lists as the new ones hold. The viewport's offset is part of the stored positions, so
  // moving it counts as a change.
  bool same = vertices_.size() == lastVertices_.size() && indices_.size() == lastIndices_.size() &&
              items_ == lastItems_;
  // (memcmp wants real pointers even for no bytes: a frame of fills only has no vertices.)
  same = same && (vertices_.empty() ||
                  std::memcmp(vertices_.data(), lastVertices_.data(), vertices_.size() * sizeof(SDL_Vertex)) == 0);
  same = same && (indices_.empty() || std::memcmp(indices_.data(), lastIndices_.data(), indices_.size() * sizeof(int)) == 0);
  // True when this frame's draw list differs from the last one. The lists are current in either
  // case, so Submit can be called after both answers.
  return !same;
}

void SceneRenderer::Submit() {
  // SDL_RenderClear covers the whole target, beyond the viewport too, so this colour stays visible
  // around the picture.
  SDL_SetRenderDrawColor(renderer_, BarColor.r, BarColor.g, BarColor.b, 255);
  SDL_RenderClear(renderer_);
  for (const Item& item : items_) {
    switch (item.kind) {
      case Kind::Fill:
        SDL_SetRenderDrawBlendMode(renderer_, item.blend);
        SDL_SetRenderDrawColor(renderer_, item.color.r, item.color.g, item.color.b, item.color.a);
        SDL_RenderFillRectF(renderer_, &item.rect);
        break;
      case Kind::Copy:
        if (!item.texture) {
          SDL_SetRenderDrawBlendMode(renderer_, item.blend);
          SDL_SetRenderDrawColor(renderer_, item.color.r, item.color.g, item.color.b, item.color.a);
          SDL_RenderFillRectF(renderer_, &item.rect);
          break;
        }
        // Blend, colour and alpha stay on an SDL texture between draws. One texture serves many
        // items, so all three are set again for each.
        SDL_SetTextureBlendMode(item.texture, item.blend);
        SDL_SetTextureColorMod(item.texture, item.color.r, item.color.g, item.color.b);
        SDL_SetTextureAlphaMod(item.texture, item.color.a);
        SDL_RenderCopyF(renderer_, item.texture, nullptr, &item.rect);
        break;
      case Kind::Geometry:
        // Begin can open an item that never receives a triangle.
        if (item.indexCount == 0) break;
        // SDL_RenderGeometry takes the blend mode from the texture if there is one, and from the
        // renderer otherwise.
        if (item.texture)
          SDL_SetTextureBlendMode(item.texture, item.blend);
        else
          SDL_SetRenderDrawBlendMode(renderer_, item.blend);
        // The indices count from the start of vertices_, so the whole vertex array is passed and
        // just the index pointer is moved to this item's part.
        SDL_RenderGeometry(renderer_, item.texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data() + item.firstIndex, item.indexCount);
        break;
    }
  }
}

// ---- world ----

void SceneRenderer::Collect(Scene& scene) {
  // One walk over the scene finds what this frame draws and the UI's roots.
  world_.clear();
  canvases_.clear();
  events_ = nullptr;
  symbols_ = nullptr;
  for (const auto& holder : scene.Objects()) {
    const GameObject& o = *holder;
    if (o.IsDestroyed() || !o.ActiveInHierarchy()) continue;
    // Settled before the components are sorted out, because the RectTransform may come after the
    // others in the list. An object that has one is drawn through its canvas and not by the world
    // pass.
    bool ui = false;
    for (const auto& up : o.Components())
      if (typeid(*up) == typeid(RectTransform)) ui = true;
    for (const auto& up : o.Components()) {
      if (!up->Enabled()) continue;
      CompKind k = KindOf(*up);
      if (k == CompKind::Canvas) {
        canvases_.push_back(static_cast<const Canvas*>(up.get()));
      } else if (k == CompKind::Symbols) {
        auto* cs = static_cast<const ColorSymbols*>(up.get());
        // The first component that is switched on wins; symbols_ stays null when there is none,
        // and then no symbols are drawn.
        if (cs->On && !symbols_) symbols_ = cs;
      } else if (k == CompKind::EventSystem) {
        if (!events_) events_ = static_cast<EventSystem*>(up.get());
      } else if (!ui && k != CompKind::Other && k != CompKind::Image && k != CompKind::CanvasGroup && !IsControl(k)) {
        world_.push_back({up.get(), static_cast<std::uint8_t>(k)});
      }
    }
  }
}

// Works in two steps. The first sorts world_ into lights, meshes and flat things; the second
// shades the meshes with the complete list of lights and then paints the flats by rank and order,
// putting the bricks in at the right point.
void SceneRenderer::WorldPass(Scene& scene) {
  lights_.clear();
  faces_.clear();
  struct Flat {
    int rank;
    int order;
    int kind;  // 0 sprite, 1 particles, 2 line, 3 glow, 4 text
    const Component* component;
  };
  std::vector<Flat> flats;
  std::vector<const Component*> meshes;
  bool keyLight = false;

  (void)scene;
  for (const auto& [c, kindByte] : world_) {
    const GameObject& o = c->Owner();
    switch (static_cast<CompKind>(kindByte)) {
      case CompKind::Mesh:
      case CompKind::Explosion:
        meshes.push_back(c);  // shaded once every light is known
        break;
      case CompKind::Sprite: {
        auto* s = static_cast<const SpriteRenderer*>(c);
        flats.push_back({LayerRank(s->SortingLayerName), s->SortingOrder, 0, c});
        break;
      }
      case CompKind::Particles:
        // Particles rank with the effects at order 0; a system with no live particles takes no
        // place in the list.
        if (static_cast<const ParticleSystem*>(c)->ParticleCount() > 0) flats.push_back({2, 0, 1, c});
        break;
      case CompKind::Line: {
        auto* l = static_cast<const LineRenderer*>(c);
        flats.push_back({LayerRank(l->SortingLayerName), l->SortingOrder, 2, c});
        break;
      }
      case CompKind::Light: {
        auto* l = static_cast<const Light*>(c);
        // An unlit light gives neither shading nor a glow, and does not count as the key light.
        if (l->Intensity <= 0) break;
        bool directional = l->Type == LightType::Directional;
        // Only a directional light counts as the key light, so a scene with nothing but point
        // lights also receives the default light below.
        keyLight = keyLight || directional;
        // A light shines along its own +z axis.
        lights_.push_back({o.Position(), (o.Rotation() * Vector3{0, 0, 1}).Normalized(), l->Color, l->Intensity,
                           l->Range, directional});
        // Order -1 puts the glow under the particles, which share its rank at order 0.
        if (!directional) flats.push_back({2, -1, 3, c});
        break;
      }
      case CompKind::Text:
        // Text under a canvas is drawn by the UI pass. Order 10 puts world text over the particles
        // and glows of the same rank.
        if (!Canvas::Of(o)) flats.push_back({2, 10, 4, c});
        break;
      default:
        break;
    }
  }
  if (!keyLight) {
    // No light in the scene: light from over the viewer's shoulder.
    lights_.push_back({{}, Vector3{0.35f, -0.5f, 1}.Normalized(), Color::White(), 1, 0, true});
  }
  for (const Component* c : meshes) {
    const GameObject& o = c->Owner();
    if (KindOf(*c) == CompKind::Mesh) {
      auto* m = static_cast<const MeshRenderer*>(c);
      const Material* mat = m->DrawnMaterial();
      Color color = m->DrawnColor();
      // -1 means no symbol. A mesh without a named material gets none, even when symbols are on.
      int symbol = symbols_ && mat && !mat->Name.empty() ? symbols_->SymbolFor(color) : -1;
      MeshFaces(mat ? mat->Name : std::string(), color, o.Position(), o.Rotation(), o.LossyScale(), 1, symbol);
    } else {
      auto* e = static_cast<const MeshExplosion*>(c);
      for (const MeshFragment& f : e->Fragments()) {
        // The share of life left, from 1 down to 0. A fragment without a positive lifetime counts
        // as spent and is skipped.
        float left = f.Lifetime > 0 ? 1 - static_cast<float>(f.Age) / f.Lifetime : 0;
        if (left <= 0) continue;
        // The name "fragment" has the default look and makes MeshFaces stop before the marks. A
        // fragment keeps its full opacity until a third of its life is left, then fades: 0.2 left
        // gives 0.6.
        MeshFaces("fragment", f.Color, f.Position, AxisAngle(f.SpinAxis, f.Angle), f.Size,
                  std::min(1.0f, left * 3));
      }
    }
  }
  // A stable sort, so things of equal rank and order keep their order in the scene and do not swap
  // places between frames.
  std::stable_sort(flats.begin(), flats.end(),
                   [](const Flat& a, const Flat& b) { return a.rank != b.rank ? a.rank < b.rank : a.order < b.order; });
  const float screenUnit = view_.Height / REFERENCE_HEIGHT;
  // The background layer lies behind the wall; everything else over it.
  bool meshesDrawn = false;
  struct BallMark {
    int symbol;
    Vector2 corners[4];
    float alpha;
  };
  std::vector<BallMark> ballSymbols;
  for (const Flat& f : flats) {
    // The first flat that belongs over the wall triggers the bricks; the call after the loop
    // covers a scene that has none.
    if (!meshesDrawn && f.rank >= 0) {
      EmitFaces();
      meshesDrawn = true;
    }
    const GameObject& o = f.component->Owner();
    switch (f.kind) {
      case 0: {
        auto* s = static_cast<const SpriteRenderer*>(f.component);
        if (s->Color.a <= 0) break;
        Vector3 p = o.Position();
        // Rotate needs a unit quaternion, and normalising here does it once for all four corners.
        Quaternion r = o.Rotation().Normalized();
        Vector3 sc = o.LossyScale();
        // Lower left, lower right, upper right, upper left. The texture coordinates and BallSymbol
        // below depend on this order.
        Vector3 pts[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        Vector2 scr[4];
        bool visible = true;
        for (int k = 0; k < 4; ++k) {
          Vector3 w = p + Rotate(r, Vector3::Scale(pts[k], sc));
          Vector3 q = view_.Project(w);
          // A projected depth of zero or less lies behind the camera, where the screen position
          // means nothing; one such corner drops the whole sprite.
          visible = visible && q.z > 0;
          scr[k] = q.XY();
        }
        if (!visible) break;
        // Null for a sprite without a name, and also when the lookup yields no texture; both are
        // then drawn as a plain coloured quad.
        SDL_Texture* tex = s->Sprite.IsSet() ? sprites_.Get(s->Sprite.Name) : nullptr;
        SDL_Color col = ToSdl(s->Color);
        auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
        bool upright = same(scr[0].y, scr[1].y) && same(scr[2].y, scr[3].y) && same(scr[0].x, scr[3].x) &&
                       same(scr[1].x, scr[2].x);
        if (!tex && upright) {
          // A plain quad facing the screen (panels, rails) takes the fast fill path.
          float x0 = std::min(scr[0].x, scr[1].x), x1 = std::max(scr[0].x, scr[1].x);
          // Taking the smaller and larger value keeps the size positive when a negative scale
          // mirrors the sprite.
          float y0 = std::min(scr[0].y, scr[2].y), y1 = std::max(scr[0].y, scr[2].y);
          FilledRect({x0, y0, x1 - x0, y1 - y0}, col);
        } else if (!tex) {
          Quad(scr[0], scr[1], scr[2], scr[3], col);
        } else {
          Begin(tex, SDL_BLENDMODE_BLEND, 0);
          // Texture v runs downwards, so the lower corners take v = 1 and the upper ones v = 0.
          int a = Vertex(scr[0].x, scr[0].y, col, 0, 1), b = Vertex(scr[1].x, scr[1].y, col, 1, 1);
          int d = Vertex(scr[2].x, scr[2].y, col, 1, 0), e = Vertex(scr[3].x, scr[3].y, col, 0, 0);
          Triangle(a, b, d);
          Triangle(a, d, e);
        }
        if (symbols_ && s->Sprite.IsSet() && s->Sprite.Name == "ball") {
          int symbol = symbols_->SymbolFor(s->Color);
          // Drawn after the effects, so the ball's own trail never veils it.
          if (symbol >= 0) ballSymbols.push_back({symbol, {scr[0], scr[1], scr[2], scr[3]}, s->Color.a});
        }
        break;
      }
      case 1: {
        auto* ps = static_cast<const ParticleSystem*>(f.component);
        SDL_Texture* tex = sprites_.Get("particle");
        SDL_BlendMode blend = ps->Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        for (const Particle& p : ps->Particles()) {
          Vector3 q = view_.Project(p.Position);
          if (q.z <= 0) continue;
          // The share of life left. A particle without a positive lifetime gets 0, hence alpha 0,
          // and TexturedRect drops it.
          float life = p.Lifetime > 0 ? std::clamp(1 - static_cast<float>(p.Age) / p.Lifetime, 0.0f, 1.0f) : 0;
          // Sparks burn out: fade and shrink over the second half of their life.
          float fade = std::min(1.0f, life * 2);
          // The last factor enlarges the sprite beyond the particle's nominal size, and a dying
          // particle shrinks to 60%. Size 0.1 at 100 pixels per unit gives a half-width of 8
          // pixels at full strength.
          float half = 0.5f * p.Size * view_.PixelsPerUnitAt(q.z) * (0.6f + 0.4f * fade) * 1.6f;
          if (half < 0.5f) half = 0.5f;
          TexturedRect({q.x - half, q.y - half, 2 * half, 2 * half}, tex, ToSdl(p.Color, fade), blend);
        }
        break;
      }
      case 2: {
        auto* l = static_cast<const LineRenderer*>(f.component);
        std::vector<Vector3> world = l->WorldPositions();
        // Two points are the least that give a direction, and the divisions by the point count
        // less one below rely on it.
        if (world.size() < 2 || (l->StartColor.a <= 0 && l->EndColor.a <= 0)) break;
        std::vector<Vector2> pts;
        std::vector<float> widths;
        bool visible = true;
        for (std::size_t k = 0; k < world.size(); ++k) {
          Vector3 q = view_.Project(world[k]);
          visible = visible && q.z > 0;
          // Runs by point number, not by distance, so width and colour change evenly per point
          // even if the points are unevenly spaced.
          float t = static_cast<float>(k) / static_cast<float>(world.size() - 1);
          pts.push_back(q.XY());
          widths.push_back(mathf::LerpUnclamped(l->StartWidth, l->EndWidth, t) * view_.PixelsPerUnitAt(q.z));
        }
        if (!visible) break;
        // A wide faint glow under a bright core, both with mitred joints.
        for (int pass = l->Glow ? 0 : 1; pass < 2; ++pass) {
          float widthScale = pass == 0 ? 4.0f : 1.0f;
          float alphaScale = pass == 0 ? 0.35f : 1.0f;
          Begin(nullptr, pass == 0 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND, 0);
          int prevA = -1, prevB = -1;
          for (std::size_t k = 0; k < pts.size(); ++k) {
            // An end point has one segment, so it uses that one's direction for both sides and
            // gets a square end.
            Vector2 dirIn = k > 0 ? pts[k] - pts[k - 1] : pts[k + 1] - pts[k];
            Vector2 dirOut = k + 1 < pts.size() ? pts[k + 1] - pts[k] : dirIn;
            auto unit = [](Vector2 v) {
              float m = v.Magnitude();
              // Two points in the same place have no direction; a fixed one avoids dividing by
              // zero.
              return m > 1e-4f ? v / m : Vector2{1, 0};
            };
            Vector2 a = unit(dirIn), b = unit(dirOut);
            // The sum of the left-hand normals of the two segments, which points along the
            // bisector of the joint.
            Vector2 n{-(a.y + b.y), a.x + b.x};
            float nm = n.Magnitude();
            // When the line turns straight back the two normals cancel out, so the incoming one is
            // used.
            n = nm > 1e-4f ? n / nm : Vector2{-a.y, a.x};
            // The cosine of half the turn. Dividing by it keeps the line's thickness through the
            // bend: a right angle gives 0.707 and a joint 1.41 times as long. The floor of 0.3
            // limits a sharp bend to about 3.3 times.
            float cosHalf = std::max(0.3f, n.x * -a.y + n.y * a.x);  // miter, capped
            float half = std::max(0.75f, widths[k] * widthScale * 0.5f) / cosHalf;
            float t = static_cast<float>(k) / static_cast<float>(pts.size() - 1);
            Color c = Mix(l->StartColor, l->EndColor, t);
            c.a *= alphaScale;
            SDL_Color sc = ToSdl(c);
            int va = Vertex(pts[k].x + n.x * half, pts[k].y + n.y * half, sc);
            int vb = Vertex(pts[k].x - n.x * half, pts[k].y - n.y * half, sc);
            // Both vertices of a joint are shared by the segments before and after it, so the
            // strip has no gaps or overlaps at the bends.
            if (prevA >= 0) {
              Triangle(prevA, prevB, vb);
              Triangle(prevA, vb, va);
            }
            prevA = va;
            prevB = vb;
          }
        }
        break;
      }
      case 3: {
        auto* l = static_cast<const Light*>(f.component);
        Vector3 q = view_.Project(o.Position());
        if (q.z <= 0) break;
        float half = 0.45f * l->Range * view_.PixelsPerUnitAt(q.z);
        Color c = l->Color;
        // Brightness is carried by alpha in the additive blend; an intensity of 2.5 or more gives
        // full strength.
        c.a = std::clamp(l->Intensity * 0.4f, 0.0f, 1.0f);
        TexturedRect({q.x - half, q.y - half, 2 * half, 2 * half}, sprites_.Get("glow"), ToSdl(c), SDL_BLENDMODE_ADD);
        break;
      }
      case 4: {
        auto* t = static_cast<const Text*>(f.component);
        if (t->Color.a <= 0 || t->GetText().empty()) break;
        Vector3 q = view_.Project(o.Position());
        if (q.z <= 0) break;
        // A box centred on the projected point, 1000 reference units wide and two font sizes high.
        // The size does not depend on the distance to the camera, and DrawText shrinks text that
        // does not fit.
        float w = 1000 * screenUnit, h = static_cast<float>(t->FontSize) * 2 * screenUnit;
        // A soft dark shadow keeps numbers readable over bright bricks and flashes.
        float off = std::max(1.0f, 3 * screenUnit);
        Color shade{0, 0, 0, 0.7f * t->Color.a};
        DrawText(*t, {q.x - w / 2 + off, q.y - h / 2 - off, w, h}, screenUnit, 1, &shade);
        DrawText(*t, {q.x - w / 2, q.y - h / 2, w, h}, screenUnit, 1);
        break;
      }
      default:
        break;
    }
  }
  if (!meshesDrawn) EmitFaces();
  for (const BallMark& m : ballSymbols) BallSymbol(m.symbol, m.corners, m.alpha);
}

// Lights one point for a whole face: ambient, plus a diffuse and a highlight term for each light
// that reaches it. n must be of unit length. The result may exceed 1; ToSdl clamps it later, and
// MeshFaces uses the unclamped value for its marks.
Color SceneRenderer::Shade(Color base, const MaterialLook& look, Vector3 n, Vector3 point) const {
  // The tint gets the base's alpha, so that mixing leaves the opacity alone.
  if (look.steel.a > 0) base = Mix(base, Color{look.steel.r, look.steel.g, look.steel.b, base.a}, look.steel.a);
  Vector3 eye = view_.ToEye(point);
  float r = base.r * look.ambient, g = base.g * look.ambient, b = base.b * look.ambient, spec = 0;
  for (const LightInfo& l : lights_) {
    Vector3 toLight;
    float strength = l.intensity;
    if (l.directional) {
      // The stored direction is the way the light travels, and the formulas need the way back to
      // it.
      toLight = -l.direction;
    } else {
      Vector3 d = l.position - point;
      float dist = d.Magnitude();
      if (l.range <= 0 || dist >= l.range) continue;
      // Squared linear falloff that reaches zero exactly at the range: at half the range a quarter
      // of the strength is left.
      float fall = 1 - dist / l.range;
      strength *= fall * fall;
      // A point at the light itself has no direction to it, so the viewer's side is taken.
      toLight = dist > 1e-4f ? d / dist : Vector3{0, 0, -1};
    }
    float ndl = Vector3::Dot(n, toLight);
    // A face turned away from a light gets no highlight from it either.
    if (ndl <= 0) continue;
    float k = look.diffuse * ndl * strength;
    r += base.r * k * l.color.r;
    g += base.g * k * l.color.g;
    b += base.b * k * l.color.b;
    Vector3 h = (toLight + eye).Normalized();
    // The highlight is white: it grows with the light's strength but ignores the light's and the
    // brick's colour.
    spec += look.specular * std::pow(std::max(0.0f, Vector3::Dot(n, h)), look.shininess) * strength;
  }
  return {r + spec, g + spec, b + spec, base.a * look.alpha};
}

void SceneRenderer::BallSymbol(int symbol, const Vector2 (&corners)[4], float alpha) {
  // Dark on the ball's own colour, half its width: readable on every palette colour.
  Vector2 c = (corners[0] + corners[2]) * 0.5f;
  // Half of the ball's projected sides serve as the symbol's axes, so the symbol turns and scales
  // with the sprite.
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

// Moves the cube's corners, culls and shades its faces, and adds the visible ones to faces_ with
// their marks. Nothing is painted here; EmitFaces does that once the faces of all meshes are in. A
// negative symbol means no badge.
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
  // Under uneven scaling a normal needs the inverse scale to stay upright on its face. A scale of
  // {2, 1, 1} turns the bevel normal {0.71, 0.71, 0} into {0.45, 0.89, 0} after normalising. A
  // zero scale yields 0 instead of a division by zero.
  const Vector3 inv{scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0, scale.z != 0 ? 1 / scale.z : 0};
  const Mat3 toNormal = Mat3::FromRotationScale(q, inv);

  std::array<Vector3, 32> world;
  std::array<Vector3, 32> screen;
  for (std::size_t k = 0; k < cube.corners.size(); ++k) {
    world[k] = position + toWorld * cube.corners[k];
    screen[k] = view_.Project(world[k]);
  }
  float frontDepth = 0;
  Color frontColor{};
  bool frontVisible = false;
  for (std::size_t fi = 0; fi < cube.faces.size(); ++fi) {
    const CubeFace& cf = cube.faces[fi];
    Vector3 n = (toNormal * cf.normal).Normalized();
    Vector3 center{};
    for (int k = 0; k < cf.count; ++k) center += world[static_cast<std::size_t>(cf.index[static_cast<std::size_t>(k)])];
    center = center / static_cast<float>(cf.count);
    // The cube is convex, so the faces left after this test never hide one another, and their
    // order within one cube does not matter.
    if (Vector3::Dot(n, view_.ToEye(center)) <= 1e-4f) continue;  // faces away
    Face f;
    f.count = cf.count;
    float depth = 0;
    bool inFront = true;
    for (int k = 0; k < cf.count; ++k) {
      const Vector3& p = screen[static_cast<std::size_t>(cf.index[static_cast<std::size_t>(k)])];
      inFront = inFront && p.z > 0.01f;
      f.p[k] = {p.x, p.y};
      depth += p.z;
    }
    // A face with a corner at or behind the camera is dropped whole; there is no clipping.
    if (!inFront) continue;
    f.depth = depth / static_cast<float>(cf.count);
    Color c = Shade(color, *look, n, center);
    c.a *= alpha;
    f.color = ToSdl(c);
    faces_.push_back(f);
    // The marks need the front face's depth and lit colour, and are skipped if that face was
    // culled.
    if (fi == FRONT_FACE) {
      frontVisible = true;
      frontDepth = f.depth;
      frontColor = c;
    }
  }
  if (!frontVisible || material.empty() || material == "fragment") return;
  // The kind's mark on the front face, just in front of it.
  float sum = color.r + color.g + color.b;
  // How much brighter or darker the lit face is than the plain colour, so the marks can follow the
  // light: a base sum of 1.5 lit to 1.2 gives 0.8. An almost black base would make the division
  // useless, so it counts as 1.
  float litRatio = sum > 0.01f ? (frontColor.r + frontColor.g + frontColor.b) / sum : 1;
  // Maps the marks' range of ±0.5 onto the flat part of the face, ±0.4, and so keeps them off the
  // bevel.
  const float span = 1 - 2 * BEVEL;
  // Projects a convex outline onto the front face and adds it to faces_ as a fan of triangles.
  auto emit = [&](const std::vector<Vector2>& points, Vector2 offset, float size, SDL_Color sc, float lift) {
    std::array<Vector2, 20> pts;
    std::size_t count = std::min(points.size(), pts.size());
    for (std::size_t k = 0; k < count; ++k) {
      Vector2 p = offset + points[k] * size;
      Vector3 local{p.x * span, p.y * span, -0.5f - 0.002f};
      pts[k] = view_.Project(position + toWorld * local).XY();
    }
    for (std::size_t k = 1; k + 1 < count; ++k) {
      Face f;
      f.count = 3;
      f.p[0] = {pts[0].x, pts[0].y};
      f.p[1] = {pts[k].x, pts[k].y};
      f.p[2] = {pts[k + 1].x, pts[k + 1].y};
      // Takes the whole face's depth less a small lift, not the depth of the points themselves. On
      // a tilted brick, real depths could sort part of a mark behind its own face. The lifts 1e-4,
      // 2e-4 and 3e-4 stack the kind's mark, the badge and the symbol.
      f.depth = frontDepth - lift;
      f.color = sc;
      faces_.push_back(f);
    }
  };
  for (const DecalPart& part : DecalsOf(material)) {
    // The cap of 1.2 keeps a strong highlight from washing out the mark.
    Color c = Scaled(Mix(color, part.tint, part.mix), std::min(1.2f, litRatio));
    // The look's own alpha is left out, so the marks on ice are not thinned along with its faces.
    c.a = part.alpha * alpha * color.a;
    emit(part.points, {}, 1, ToSdl(c), 1e-4f);
  }
  if (symbol < 0) return;
  // The colour's symbol: white on a dark badge, the same on every kind.
  static const std::vector<Vector2> badge = Circle(0, 0, 1, 20);
  // Badge and symbol are not scaled by the light, so their contrast is the same on bright and dark
  // bricks.
  emit(badge, BADGE_CENTER, BADGE_RADIUS, ToSdl(Color{0.06f, 0.07f, 0.1f, alpha * color.a}), 2e-4f);
  SDL_Color mark = ToSdl(Color{1, 1, 1, alpha * color.a});
  for (const auto& part : SymbolOf(symbol)) emit(part, BADGE_CENTER, BADGE_SYMBOL, mark, 3e-4f);
}

void SceneRenderer::EmitFaces() {
  // Painter's order: farthest first; the stable sort keeps a brick's marks over its face.
  std::stable_sort(faces_.begin(), faces_.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
  faceCount_ = static_cast<int>(faces_.size());
  if (faces_.empty()) return;
  for (const Face& f : faces_) {
    Begin(nullptr, BlendFor(f.color), 0);
    int a = Vertex(f.p[0].x, f.p[0].y, f.color), b = Vertex(f.p[1].x, f.p[1].y, f.color);
    int c = Vertex(f.p[2].x, f.p[2].y, f.color);
    Triangle(a, b, c);
    // The second triangle reuses two vertices of the first, so a quad needs four vertices and not
    // six.
    if (f.count == 4) Triangle(a, c, Vertex(f.p[3].x, f.p[3].y, f.color));
  }
}

// ---- UI ----

void SceneRenderer::UiPass(Scene& scene) {
  (void)scene;
  std::vector<std::pair<int, const Canvas*>> canvases;
  for (const Canvas* c : canvases_) canvases.push_back({c->SortingOrder, c});
  // Canvases with a higher order are painted later and so lie on top; equal ones keep their order
  // in the scene.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, canvas] : canvases) {
    UiFrame root;
    RectTransform::Frame f = RectTransform::Place(canvas->Owner(), {});
    root.rect = f.rect;
    root.unit = f.unit;
    root.alpha = 1;
    UiTree(canvas->Owner(), *canvas, root);
  }
}

// Draws an object, then its children, so children cover their parent. Each level hands its
// rectangle, unit and alpha down through UiFrame.
void SceneRenderer::UiTree(const GameObject& o, const Canvas& canvas, const UiFrame& parent) {
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
  // A nested canvas that is enabled is a root of its own in UiPass and would be drawn twice. A
  // disabled one is not among the roots, so its object is drawn here as part of the outer canvas.
  if (auto* c = o.GetComponent<Canvas>(); c && c != &canvas && c->Enabled()) return;  // drawn in its own pass
  UiFrame here;
  RectTransform::Frame placed = RectTransform::Place(o, {parent.rect, parent.unit});
  here.rect = placed.rect;
  here.unit = placed.unit;
  here.alpha = parent.alpha;
  for (const auto& up : o.Components()) {
    if (KindOf(*up) != CompKind::CanvasGroup || !up->Enabled()) continue;
    auto* g = static_cast<const CanvasGroup*>(up.get());
    // Group alphas multiply on the way down, 0.5 within 0.5 giving 0.25, unless a group ignores
    // its parents and starts afresh.
    here.alpha = g->IgnoreParentGroups ? g->Alpha : here.alpha * g->Alpha;
  }
  if (here.alpha <= 0) return;  // a hidden screen leaves no pixel

  const Selectable* control = nullptr;
  CompKind controlKind = CompKind::Other;
  for (const auto& up : o.Components())
    if (CompKind k = KindOf(*up); IsControl(k)) {
      // The first control on the object governs its images: it sets their shade and, for a slider,
      // adds the fill and the knob.
      control = static_cast<const Selectable*>(up.get());
      controlKind = k;
      break;
    }
  for (const auto& up : o.Components()) {
    if (!up->Enabled()) continue;
    const CompKind t = KindOf(*up);
    if (t == CompKind::Image) {
      auto* img = static_cast<const Image*>(up.get());
      Color c = img->Color;
      float a = here.alpha;
      if (control) {
        // The control's look: lighter under the pointer, darker while held, faded when unusable.
        ControlState state = !control->IsInteractable() ? ControlState::Disabled
                             : control == pressed_        ? ControlState::Pressed
                             : control == hovered_        ? ControlState::Highlighted
                                                          : ControlState::Normal;
        Color face = ControlFace(c, state);
        // Moves the change of alpha made by ControlFace into a, while c keeps its original alpha.
        // With c.a at 0.8 and a face alpha of 0.4, a is halved. The test avoids dividing by zero.
        a *= c.a > 0 ? face.a / c.a : 1;
        c = {face.r, face.g, face.b, c.a};
      }
      if (c.a * a <= 0) continue;
      if (img->Sprite.IsSet()) {
        // If no texture is found, the image falls through to the plain rounded rectangle below.
        if (SDL_Texture* tex = sprites_.Get(img->Sprite.Name)) {
          TexturedRect(here.rect, tex, ToSdl(c, a));
          continue;
        }
      }
      auto* rt = o.GetComponent<RectTransform>();
      // Anchors that lie apart tie the image's size to its parent, as with full-screen panels;
      // those keep square corners.
      bool stretched = rt && rt->AnchorMin != rt->AnchorMax;
      float radius = stretched ? 0 : 22 * here.unit.y;
      RoundedRect(here.rect, radius, ToSdl(c, a));
      if (controlKind == CompKind::Slider) {
        auto* slider = static_cast<const Slider*>(control);
        const Rect& r = here.rect;
        float t = slider->NormalizedValue();
        float knob = Slider::KnobX(r, t);
        // Reaches from the left end to the centre of the knob. It is painted over the track and
        // under the knob, so the three calls must stay in this order.
        Rect fill{r.x, r.y, knob - r.x, r.height};
        RoundedRect(fill, radius, ToSdl(Color{1.0f, 0.8f, 0.0f, 1}, a));
        Disc({knob, r.y + r.height / 2}, Slider::KnobRadius(r) * 0.9f, ToSdl(Color::White(), a));
      }
    } else if (t == CompKind::Text) {
      auto* text = static_cast<const Text*>(up.get());
      if (text->Color.a * here.alpha > 0) DrawText(*text, here.rect, here.unit.y, here.alpha);
    }
  }
  for (const GameObject* child : o.Children()) UiTree(*child, canvas, here);
  // Comes after the children so that the selection and the caret are painted over them.
  if (controlKind == CompKind::InputField) InputFieldMarks(o, here.rect, here.alpha);
}

// Fits the text into the rectangle and returns its left edge and the scale used. A tint replaces
// the text's own colour, as for the shadow of world text. InputFieldMarks repeats the horizontal
// layout, so a change to size, alignment or shrinking here has to be made there too.
Vector2 SceneRenderer::DrawText(const Text& t, const Rect& rect, float unit, float alpha, const Color* tint) {
  int pixelSize = std::max(4, static_cast<int>(std::lround(static_cast<float>(t.FontSize) * unit)));
  bool bold = t.FontName != "regular";
  // Alignment numbers a 3 by 3 grid row by row from the upper left: 5 is column 2 and row 1, which
  // is right and middle.
  int col = static_cast<int>(t.Alignment) % 3, row = static_cast<int>(t.Alignment) / 3;
  LineAlign align = col == 0 ? LineAlign::Left : col == 1 ? LineAlign::Center : LineAlign::Right;
  const TextCache::Entry* e = text_.Get(t.GetText(), pixelSize, bold, align);
  if (!e) return {rect.x, 1};
  float w = static_cast<float>(e->Width), h = static_cast<float>(e->Height);
  // Text too long for its rectangle shrinks to fit rather than spilling out.
  float scale = 1;
  // One scale serves both directions, so the letters keep their shape: 300 pixels in a width of
  // 200 give 0.67. The height may run over by 15% before it shrinks the text further. A side of
  // zero or less sets no limit.
  if (rect.width > 0 && w > rect.width) scale = rect.width / w;
  if (rect.height > 0 && h * scale > rect.height * 1.15f) scale = rect.height * 1.15f / h;
  w *= scale;
  h *= scale;
  float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - w) / 2 : rect.x + rect.width - w;
  // y is the lower edge of the text, so the top row is the one that adds the rectangle's height.
  float y = row == 2 ? rect.y : row == 1 ? rect.y + (rect.height - h) / 2 : rect.y + rect.height - h;
  TexturedRect({std::round(x), std::round(y), w, h}, e->Texture, ToSdl(tint ? *tint : t.Color, alpha), SDL_BLENDMODE_BLEND,
               e->Serial);
  return {std::round(x), scale};
}

// Works out where the field's text stands by the same steps as DrawText, then adds the selection
// and the caret. Fields without focus get neither.
void SceneRenderer::InputFieldMarks(const GameObject& o, const Rect& rect, float alpha) {
  auto* field = o.GetComponent<InputField>();
  if (!field || !field->IsFocused()) return;
  const Text* text = field->TextComponent.Get();
  Rect textRect = rect;
  // A fallback for a field without a text component; otherwise the canvas's scale factor replaces
  // it where there is a canvas.
  float unit = rect.height / 110;
  if (text) {
    if (auto* rt = text->Owner().GetComponent<RectTransform>()) textRect = rt->ScreenRect();
    if (auto* canvas = Canvas::Of(text->Owner())) unit = canvas->ScaleFactor();
  }
  int fontSize = text ? text->FontSize : 48;
  int pixelSize = std::max(4, static_cast<int>(std::lround(static_cast<float>(fontSize) * unit)));
  const std::string& s = field->GetText();
  int full = text_.MeasureWidth(s, pixelSize, true);
  int col = text ? static_cast<int>(text->Alignment) % 3 : 1;
  float scale = textRect.width > 0 && static_cast<float>(full) > textRect.width ? textRect.width / static_cast<float>(full) : 1;
  float w = static_cast<float>(full) * scale;
  float left = col == 0 ? textRect.x : col == 1 ? textRect.x + (textRect.width - w) / 2 : textRect.x + textRect.width - w;
  // The screen x of a position in the text: the width of the part before it, shrunk like the text
  // itself. The offset counts bytes of the string and is clamped to its length.
  auto xAt = [&](int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(s.size()));
    return left + static_cast<float>(text_.MeasureWidth(std::string_view(s).substr(0, static_cast<std::size_t>(offset)),
                                                        pixelSize, true)) * scale;
  };
  float lineH = static_cast<float>(text_.LineHeight(pixelSize, true)) * scale;
  float midY = textRect.y + textRect.height / 2;
  int caret = field->CaretPosition(), anchor = field->SelectionAnchor();
  // The caret and the anchor are apart only while something is selected, and either may come
  // first.
  if (caret != anchor) {
    float x0 = xAt(std::min(caret, anchor)), x1 = xAt(std::max(caret, anchor));
    FilledRect({x0, midY - lineH / 2, x1 - x0, lineH}, ToSdl(Color{0.35f, 0.55f, 1.0f, 0.45f}, alpha));
  }
  // The caret blinks in real time, twice a second.
  double now = scene_ ? scene_->GetTime().realtimeSinceStartup() : 0;
  // Half-seconds are counted and the caret shows in the even ones: from 0 to 0.5 it is visible,
  // from 0.5 to 1 hidden. Each switch changes the draw list, so Build reports a new frame.
  if (static_cast<long long>(now * 2) % 2 == 0) {
    float x = xAt(caret);
    // Never thinner than two pixels, so the caret does not vanish on small screens.
    float cw = std::max(2.0f, 4 * unit);
    FilledRect({x - cw / 2, midY - lineH / 2, cw, lineH}, ToSdl(text ? text->Color : Color::White(), alpha));
  }
}

}  // namespace engine::platform
