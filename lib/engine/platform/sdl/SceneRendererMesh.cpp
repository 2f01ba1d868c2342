// The SceneRenderer's meshes: the bevelled cube projected and lit per face, the
// material's mark and the colour's symbol on its front face, and the faces in painter's order.
#include "engine/platform/sdl/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/platform/sdl/SceneRendererShared.h"
#include "engine/platform/sdl/SoftwareFill.h"
#include "engine/render/ColorSymbols.h"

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
// The face that looks at a camera in front of it (-z); the material's mark goes on it.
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
      for (int k = 0; k < 4; ++k)
        f.index[static_cast<std::size_t>(k)] = corner(axis(a, s * o) + axis(b, us[k]) + axis(c, vs[k]));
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

std::vector<Vector2> Circle(float cx, float cy, float r, int n) {
  std::vector<Vector2> p;
  for (int k = 0; k < n; ++k) {
    float a = 2 * mathf::Pi * static_cast<float>(k) / static_cast<float>(n);
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

}  // namespace

Color SceneRenderer::Shade(Color base, const Shading& look, Vector3 n, Vector3 point, Vector3 eye) const {
  if (look.Tint.a > 0) base = Mix(base, Color{look.Tint.r, look.Tint.g, look.Tint.b, base.a}, look.Tint.a);
  float r = base.r * look.Ambient, g = base.g * look.Ambient, b = base.b * look.Ambient, shine = 0;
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
    float k = look.Diffuse * ndl * strength;
    r += base.r * k * l.color.r;
    g += base.g * k * l.color.g;
    b += base.b * k * l.color.b;
    Vector3 h = (toLight + eye).Normalized();
    shine += look.Specular * std::pow(std::max(0.0f, Vector3::Dot(n, h)), look.Shininess) * strength;
  }
  return {r + shine, g + shine, b + shine, base.a * look.Alpha};
}

void SceneRenderer::SpriteSymbol(int symbol, const Vector2 (&corners)[4], float alpha) {
  if (!symbols_ || symbol < 0 || static_cast<std::size_t>(symbol) >= symbols_->Shapes.size()) return;
  Vector2 c = (corners[0] + corners[2]) * 0.5f;
  Vector2 ux = (corners[1] - corners[0]) * 0.5f, uy = (corners[3] - corners[0]) * 0.5f;
  const Color mark = symbols_->SpriteMark;
  const float size = symbols_->SpriteMarkSize;
  SDL_Color dark = ToSdl(Color{mark.r, mark.g, mark.b, mark.a * alpha});
  for (const auto& part : symbols_->Shapes[static_cast<std::size_t>(symbol)]) {
    if (part.size() < 3) continue;
    Begin(nullptr, BlendFor(dark), 0);
    auto at = [&](Vector2 p) {
      Vector2 q = c + ux * (p.x * size) + uy * (p.y * size);
      return Vertex(q.x, q.y, dark);
    };
    int first = at(part[0]), previous = at(part[1]);
    for (std::size_t k = 2; k < part.size(); ++k) {
      int v = at(part[k]);
      Triangle(first, previous, v);
      previous = v;
    }
  }
}

void SceneRenderer::MeshFaces(const Shading& shading, const Decal* decal, Color color, Vector3 position,
                              Quaternion rotation, Vector3 scale, float alpha, int symbol) {
  // Every mesh is drawn as the bevelled cube.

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
    for (std::size_t fi = 0; fi < cube.faces.size(); ++fi)
      normals_[fi] = (toNormal * cube.faces[fi].normal).Normalized();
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
    Color c = Shade(color, shading, n, center, eye);
    c.a *= alpha;
    f.color = ToSdl(c);
    faces_.push_back(f);
    if (fi == FRONT_FACE) {
      frontVisible = true;
      frontDepth = f.depth;
      frontColor = c;
    }
  }
  const bool marked = symbol >= 0 && symbols_ && static_cast<std::size_t>(symbol) < symbols_->Shapes.size();
  if (!frontVisible || ((!decal || decal->empty()) && !marked)) return;
  // The material's mark on the front face, just in front of it.
  float sum = color.r + color.g + color.b;
  float litRatio = sum > 0.01f ? (frontColor.r + frontColor.g + frontColor.b) / sum : 1;
  const float span = 1 - 2 * BEVEL;
  auto emit = [&](const std::vector<Vector2>& points, Vector2 offset, float size, SDL_Color sc, float lift) {
    std::array<Vector2, DecalPart::MAX_POINTS> pts;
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
  if (decal)
    for (const DecalPart& part : *decal) {
      Color c = Scaled(Mix(color, part.Tint, part.Mix), std::min(1.2f, litRatio));
      c.a = part.Alpha * alpha * color.a;
      emit(part.Points, {}, 1, ToSdl(c), 1e-4f);
    }
  if (!marked) return;
  // The colour's symbol on its badge, the same whatever the mark.
  static const std::vector<Vector2> badge = Circle(0, 0, 1, 20);
  const ColorSymbols& s = *symbols_;
  emit(badge, s.BadgeCenter, s.BadgeRadius, ToSdl(Color{s.Badge.r, s.Badge.g, s.Badge.b, s.Badge.a * alpha * color.a}),
       2e-4f);
  SDL_Color mark = ToSdl(Color{s.BadgeMark.r, s.BadgeMark.g, s.BadgeMark.b, s.BadgeMark.a * alpha * color.a});
  for (const auto& part : s.Shapes[static_cast<std::size_t>(symbol)])
    emit(part, s.BadgeCenter, s.BadgeSymbolSize, mark, 3e-4f);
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
    if (count[((order_.empty() ? 0 : order_[0] >> shift) & 0xff) + 1] == order_.size())
      continue;  // one value: nothing moves
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (std::uint64_t v : order_) order2_[count[(v >> shift) & 0xff]++] = v;
    order_.swap(order2_);
  }
  sorted_.resize(faces_.size());
  for (std::size_t k = 0; k < order_.size(); ++k) sorted_[k] = faces_[static_cast<std::uint32_t>(order_[k])];
  faces_.swap(sorted_);
}

void SceneRenderer::EmitFaces() {
  // Painter's order: farthest first; equal depths keep a mesh's marks over its face.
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
  for (int k = 0; k < f.count; ++k)
    v[k] = {{left + (f.p[k].x + o.x), top - (f.p[k].y + o.y)}, f.color, {0, 0}};  // as Vertex places it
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
