// The SceneRenderer's cached layer. While every mesh of the frame lies under the
// scene's CachedLayer (with no fragments flying), the list up to and with those
// meshes' faces (the background and what lies behind them, then the meshes) is the
// layer. Drawn directly while it changes; once it stood still for a frame it is drawn
// into a texture, and from then on copied from there, pixel for pixel the same, until
// it changes again.
//
// While the layer's object slides and its meshes only move with it, their faces alone
// (the background shows between them) are drawn once into a picture of their own, which each
// frame copies to where the object is now, to the nearest pixel. In a flat view that
// is the faces' own move. In perspective a slide in the screen's plane moves a point
// at depth z by k / z: the picture is moved as the middle of its depths moves, and its
// nearest and deepest edges (the cubes' fronts, the far ends of their sides) are off
// by half the slide times the spread of k / z across its depths, 2.3 % of the slide in
// pixels for one row of cubes as seen in play. Once that would pass MAX_LAG the picture is drawn again
// where the faces are. Once the object holds still, its faces are drawn
// directly again, exactly where they are, and cached as above.
#include "engine/platform/sdl/SceneRenderer.h"
#include "engine/platform/sdl/SceneRendererShared.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

namespace engine::platform {

using scene_draw::SameView;

namespace {

// How far (pixels) a perspective picture's edges may lie from their place before it
// is drawn again: a quarter pixel, on top of the nearest-pixel rounding.
constexpr float MAX_LAG = 0.25f;

}  // namespace

SceneRenderer::~SceneRenderer() {
  if (layerTexture_) SDL_DestroyTexture(layerTexture_);
  if (movingTexture_) SDL_DestroyTexture(movingTexture_);
}

bool SceneRenderer::Holds(const Picture& p) const {
  return p.items == items_ && p.vertices.size() == vertices_.size() && p.indices.size() == indices_.size() &&
         (vertices_.empty() ||
          std::memcmp(p.vertices.data(), vertices_.data(), vertices_.size() * sizeof(SDL_Vertex)) == 0) &&
         (indices_.empty() || std::memcmp(p.indices.data(), indices_.data(), indices_.size() * sizeof(int)) == 0);
}

void SceneRenderer::UseLayer() {
  layerUse_ = LayerUse::Direct;
  auto fromTexture = [this] {
    items_.clear();  // their vertices stay, unused: later items index past them
    Item item;
    item.kind = Kind::Layer;
    item.texture = layerTexture_;
    item.blend = SDL_BLENDMODE_NONE;
    item.serial = layerSerial_;
    item.rect = {static_cast<float>(viewport_.X), static_cast<float>(viewport_.Y), static_cast<float>(viewport_.Width),
                 static_cast<float>(viewport_.Height)};
    items_.push_back(item);
  };
  if (layerValid_ && Holds(layerCached_)) {
    fromTexture();
    layerUse_ = LayerUse::Copied;
    return;
  }
  if (Holds(layerCandidate_) && LayerTexture()) {
    layerCached_.items = items_;
    layerCached_.vertices = vertices_;
    layerCached_.indices = indices_;
    layerValid_ = true;
    layerRedraw_ = true;
    ++layerSerial_;
    fromTexture();
    layerUse_ = LayerUse::Redrawn;
    return;
  }
  layerCandidate_.items = items_;
  layerCandidate_.vertices = vertices_;
  layerCandidate_.indices = indices_;
}

bool SceneRenderer::LayerTexture() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
  if (viewport_.X < 0 || viewport_.Y < 0 || viewport_.X + viewport_.Width > w || viewport_.Y + viewport_.Height > h)
    return false;
  if (layerTexture_ && layerWidth_ == w && layerHeight_ == h) return true;
  if (layerTexture_) SDL_DestroyTexture(layerTexture_);
  layerValid_ = false;
  // The target's own size, so the list draws into it at the very same pixels.
  layerTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  layerWidth_ = layerTexture_ ? w : 0;
  layerHeight_ = layerTexture_ ? h : 0;
  return layerTexture_ != nullptr;  // without render targets the layer is always drawn directly
}

bool SceneRenderer::DrawInto(SDL_Texture* texture, const Picture& picture, bool clear) {
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, texture) != 0) return false;
  if (clear) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
  }
  DrawItems(picture.items, picture.vertices, picture.indices);
  SDL_SetRenderTarget(renderer_, target);
  return true;
}

void SceneRenderer::RedrawLayer() {
  if (!layerRedraw_ || !layerTexture_) return;
  layerRedraw_ = false;
  if (!DrawInto(layerTexture_, layerCached_, false)) layerValid_ = false;
}

void SceneRenderer::ForgetKept() {
  meshesKept_.clear();
  layerCandidate_ = {};
  layerValid_ = false;
  movingValid_ = false;
}

bool SceneRenderer::MovingHolds() const {
  auto same = [](const LayerMesh& a, const LayerMesh& b) {
    // Relative places come from subtracting two world positions: a rounding apart.
    constexpr float NEAR = 1e-4f;
    return a.mesh == b.mesh && a.key.shading == b.key.shading && a.key.decal == b.key.decal &&
           a.key.color == b.key.color && a.key.rotation.x == b.key.rotation.x && a.key.rotation.y == b.key.rotation.y &&
           a.key.rotation.z == b.key.rotation.z && a.key.rotation.w == b.key.rotation.w && a.key.scale == b.key.scale &&
           a.key.symbol == b.key.symbol && std::fabs(a.key.position.x - b.key.position.x) < NEAR &&
           std::fabs(a.key.position.y - b.key.position.y) < NEAR &&
           std::fabs(a.key.position.z - b.key.position.z) < NEAR;
  };
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
  if (!movingValid_ || !movingTexture_ || movingWidth_ != w || movingHeight_ != h) return false;
  // Its meshes are lit by the directional lights alone.
  auto sameLight = [](const LightInfo& a, const LightInfo& b) {
    return a.direction == b.direction && a.color == b.color && a.intensity == b.intensity;
  };
  std::size_t k = 0;
  for (const LightInfo& l : lights_)
    if (l.directional && (k >= movingLights_.size() || !sameLight(l, movingLights_[k++]))) return false;
  if (k != movingLights_.size()) return false;
  if (!view_.Orthographic) {
    // Only a slide in the screen's plane, under the same view, moves all of a depth alike.
    if (!SameView(view_, movingView_)) return false;
    const Vector3 d = view_.ToCamera(lastLayerPosition_) - view_.ToCamera(movingPosition_);
    if (std::fabs(d.z) > 1e-5f * std::max(1.0f, movingNear_)) return false;
    float lag = 0;
    MovingShift(&lag);
    if (lag > MAX_LAG) return false;
  }
  return std::equal(layerMeshes_.begin(), layerMeshes_.end(), movingMeshes_.begin(), movingMeshes_.end(), same);
}

bool SceneRenderer::PointLit(const MeshKey& key) const {
  for (const LightInfo& l : lights_) {
    if (l.directional || l.range <= 0) continue;
    // Faces are lit at their centres, all within half the box's diagonal of its own.
    if (Vector3::Distance(l.position, key.position) < l.range + 0.5f * key.scale.Magnitude()) return true;
  }
  return false;
}

SDL_Point SceneRenderer::MovingShift(float* lag) const {
  if (lag) *lag = 0;
  // Screen y runs up, the target's down.
  if (view_.Orthographic)
    return {static_cast<int>(std::lround(layerAt_.x - movingAt_.x)),
            -static_cast<int>(std::lround(layerAt_.y - movingAt_.y))};
  // Moved as the middle of its depths moves: the nearest and the deepest edges are as
  // far off, half the spread each.
  const Vector3 d = view_.ToCamera(lastLayerPosition_) - view_.ToCamera(movingPosition_);
  const float nearUnit = view_.PixelsPerUnitAt(movingNear_), farUnit = view_.PixelsPerUnitAt(movingFar_);
  const float unit = (nearUnit + farUnit) / 2;
  if (lag) *lag = std::hypot(d.x, d.y) * (nearUnit - farUnit) / 2;
  return {static_cast<int>(std::lround(d.x * unit)), -static_cast<int>(std::lround(d.y * unit))};
}

bool SceneRenderer::MoveLayer(const std::vector<Face>& faces) {
  if (!layerMovable_ || !layerSlid_ || (faces.empty() && !moveHeld_)) return false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
  if (!moveHeld_ && !MovingHolds()) {
    if (!movingTexture_ || movingWidth_ != w || movingHeight_ != h) {
      if (movingTexture_) SDL_DestroyTexture(movingTexture_);
      movingTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      movingWidth_ = movingTexture_ ? w : 0;
      movingHeight_ = movingTexture_ ? h : 0;
      movingValid_ = false;
      if (!movingTexture_) return false;
    }
    // This frame's faces are the picture, drawn where they are now.
    std::swap(items_, moving_.items);
    std::swap(vertices_, moving_.vertices);
    std::swap(indices_, moving_.indices);
    std::swap(cuts_, movingCuts_);
    items_.clear();
    vertices_.clear();
    indices_.clear();
    cuts_.clear();
    EmitFaceList(faces, {});
    // Each pixel takes its face's colour and alpha as they are; the copy blends them.
    for (Item& item : items_) item.blend = SDL_BLENDMODE_NONE;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const SDL_Vertex& v : vertices_) {
      x0 = std::min(x0, v.position.x);
      y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x);
      y1 = std::max(y1, v.position.y);
    }
    for (const Item& item : items_)
      if (item.kind == Kind::Fill) {  // faces filled as rectangles
        x0 = std::min(x0, item.rect.x);
        y0 = std::min(y0, item.rect.y);
        x1 = std::max(x1, item.rect.x + item.rect.w);
        y1 = std::max(y1, item.rect.y + item.rect.h);
      }
    std::swap(items_, moving_.items);
    std::swap(vertices_, moving_.vertices);
    std::swap(indices_, moving_.indices);
    std::swap(cuts_, movingCuts_);
    const int l = std::max(0, static_cast<int>(std::floor(x0)) - 1),
              t = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int r = std::min(w, static_cast<int>(std::ceil(x1)) + 1),
              b = std::min(h, static_cast<int>(std::ceil(y1)) + 1);
    if (r <= l || b <= t) return false;
    movingBox_ = {l, t, r - l, b - t};
    movingNearest_ = faces.back().depth;  // farthest first
    movingFaces_ = faces;
    movingMeshes_ = layerMeshes_;
    movingDecals_.clear();
    for (const LayerMesh& m : movingMeshes_) movingDecals_.push_back(DecalHeld(m.mesh));
    movingAt_ = layerAt_;
    movingView_ = view_;
    movingLights_.clear();
    for (const LightInfo& l : lights_)
      if (l.directional) movingLights_.push_back(l);
    movingPosition_ = lastLayerPosition_;
    // The depths the meshes span (each lies within its unit cube).
    movingNear_ = 1e30f;
    movingFar_ = 0;
    for (const LayerMesh& m : layerMeshes_)
      for (int c = 0; c < 8; ++c) {
        const Vector3 corner{(c & 1 ? 0.5f : -0.5f) * m.key.scale.x, (c & 2 ? 0.5f : -0.5f) * m.key.scale.y,
                             (c & 4 ? 0.5f : -0.5f) * m.key.scale.z};
        const float z = view_.ToCamera(lastLayerPosition_ + m.key.position + m.key.rotation * corner).z;
        movingNear_ = std::min(movingNear_, z);
        movingFar_ = std::max(movingFar_, z);
      }
    if (!view_.Orthographic && !(movingNear_ > 0)) {
      movingValid_ = false;  // a mesh at or behind the eye: no picture moves as it does
      return false;
    }
    movingValid_ = true;
    movingRedraw_ = true;
    ++movingSerial_;
  }
  const SDL_Point shift = MovingShift();
  Item item;
  item.kind = Kind::Shifted;
  item.texture = movingTexture_;
  item.blend = SDL_BLENDMODE_BLEND;
  item.serial = movingSerial_;
  item.shift = shift;
  item.rect = {static_cast<float>(movingBox_.x + shift.x), static_cast<float>(movingBox_.y + shift.y),
               static_cast<float>(movingBox_.w), static_cast<float>(movingBox_.h)};
  items_.push_back(item);
  layerUse_ = LayerUse::Moved;
  return true;
}

bool SceneRenderer::EmitLayer() {
  if (moveHeld_) {
    // The layer's opaque faces were not made: its moving picture holds them, and every
    // face made goes over it.
    MoveLayer({});
    if (movingGridSerial_ != movingSerial_) {
      IndexFaces(movingFaces_, movingGrid_);
      movingGridSerial_ = movingSerial_;
    }
    const SDL_Point shift = MovingShift();
    const Vector2 offset{static_cast<float>(shift.x), -static_cast<float>(shift.y)};
    Cover(movingFaces_, movingGrid_, offset, faces_, true);
    EmitCovered(faces_, movingFaces_, offset);
    return true;
  }
  if (!layerRoot_ || faces_.empty()) return false;
  // The layer's opaque faces while it may move as a picture (its translucent ones go
  // over the picture, blended once); then, if it does not, all of its faces.
  layerFaces_.clear();
  frontFaces_.clear();
  for (const Face& f : faces_) (f.layer && !f.over ? layerFaces_ : frontFaces_).push_back(f);
  if (layerFaces_.empty()) return false;
  if (MoveLayer(layerFaces_)) {
    movingGridSerial_ = movingSerial_;
    IndexFaces(movingFaces_, movingGrid_);
    Cover(movingFaces_, movingGrid_, {}, frontFaces_, true);
    EmitCovered(frontFaces_, movingFaces_, {});
    return true;
  }
  layerFaces_.clear();
  frontFaces_.clear();
  for (const Face& f : faces_) (f.layer ? layerFaces_ : frontFaces_).push_back(f);
  // Drawn directly or from the layer's texture, the faces of the rest over it.
  auto sameFaces = [](const std::vector<Face>& a, const std::vector<Face>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Face& f, const Face& g) {
      if (f.depth != g.depth || f.count != g.count || f.color.r != g.color.r || f.color.g != g.color.g ||
          f.color.b != g.color.b || f.color.a != g.color.a)
        return false;
      for (int k = 0; k < f.count; ++k)
        if (f.p[k].x != g.p[k].x || f.p[k].y != g.p[k].y) return false;
      return true;
    });
  };
  const bool behind = !frontFaces_.empty() && frontFaces_.front().depth >= layerFaces_.back().depth;
  if (behind && !sameFaces(layerFaces_, layerGridFaces_)) {
    IndexFaces(layerFaces_, layerGrid_);
    layerGridFaces_ = layerFaces_;
  }
  if (behind && !Cover(layerFaces_, layerGrid_, {}, frontFaces_, false)) return false;
  if (!behind) cover_.clear();
  EmitFaceList(layerFaces_, {});
  UseLayer();
  EmitCovered(frontFaces_, layerFaces_, {});
  return true;
}

namespace {

constexpr int GRID_TILE = 32;

// The pixels a face may touch (a pixel more on each side), in the faces' screen points.
SDL_FRect FaceBox(const SDL_FPoint* p, int count, float dx, float dy) {
  float x0 = p[0].x, y0 = p[0].y, x1 = x0, y1 = y0;
  for (int k = 1; k < count; ++k) {
    x0 = std::min(x0, p[k].x);
    y0 = std::min(y0, p[k].y);
    x1 = std::max(x1, p[k].x);
    y1 = std::max(y1, p[k].y);
  }
  return {x0 + dx - 1, y0 + dy - 1, x1 - x0 + 2, y1 - y0 + 2};
}

bool Meet(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The grid's tiles a box touches, as first and last column and row.
struct TileSpan {
  int c0, c1, r0, r1;
};

TileSpan TilesOf(const SDL_FRect& b, int columns, int rows) {
  auto at = [](float v, int count) { return std::clamp(static_cast<int>(std::floor(v / GRID_TILE)), 0, count - 1); };
  return {at(b.x, columns), at(b.x + b.w, columns), at(b.y, rows), at(b.y + b.h, rows)};
}

}  // namespace

void SceneRenderer::IndexFaces(const std::vector<Face>& faces, FaceGrid& grid) const {
  grid.columns = std::max(1, static_cast<int>(std::ceil(view_.Width / GRID_TILE)));
  grid.rows = std::max(1, static_cast<int>(std::ceil(view_.Height / GRID_TILE)));
  grid.boxes.resize(faces.size());
  grid.nearest = faces.empty() ? 0 : faces.back().depth;  // farthest first
  const std::size_t tiles = static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows);
  grid.start.assign(tiles + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < faces.size(); ++i) {
      if (pass == 0) grid.boxes[i] = FaceBox(faces[i].p, faces[i].count, 0, 0);
      const TileSpan span = TilesOf(grid.boxes[i], grid.columns, grid.rows);
      for (int r = span.r0; r <= span.r1; ++r)
        for (int c = span.c0; c <= span.c1; ++c) {
          const std::size_t t =
              static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) + static_cast<std::size_t>(c);
          if (pass == 0)
            ++grid.start[t + 1];
          else
            grid.faces[static_cast<std::size_t>(grid.start[t]++)] = static_cast<int>(i);
        }
    }
    if (pass == 0) {
      for (std::size_t t = 0; t < tiles; ++t) grid.start[t + 1] += grid.start[t];
      grid.faces.resize(static_cast<std::size_t>(grid.start[tiles]));
    } else {
      // The fill moved each start to the next tile's: move them back.
      for (std::size_t t = tiles; t > 0; --t) grid.start[t] = grid.start[t - 1];
      grid.start[0] = 0;
    }
  }
}

bool SceneRenderer::Cover(const std::vector<Face>& under, const FaceGrid& grid, Vector2 offset,
                          const std::vector<Face>& front, bool moving) {
  cover_.clear();
  if (under.empty()) return true;
  // From the faces taken so far (boxes in the picture's own place), those of the
  // picture as near as one of them that meet it, and so on.
  auto reach = [&](std::vector<std::uint8_t>& covered) {
    for (std::size_t t = 0; t < taken_.size(); ++t) {
      const Taken taken = taken_[t];
      const TileSpan span = TilesOf(taken.box, grid.columns, grid.rows);
      for (int r = span.r0; r <= span.r1; ++r)
        for (int c = span.c0; c <= span.c1; ++c) {
          const std::size_t tile =
              static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) + static_cast<std::size_t>(c);
          for (int k = grid.start[tile]; k < grid.start[tile + 1]; ++k) {
            const std::size_t i = static_cast<std::size_t>(grid.faces[static_cast<std::size_t>(k)]);
            // As near as the face over it: at equal depths the layer's come after the rest.
            if (covered[i] || under[i].depth > taken.depth || !Meet(grid.boxes[i], taken.box)) continue;
            if (under[i].color.a < 255) return false;
            covered[i] = 1;
            taken_.push_back({grid.boxes[i], under[i].depth});
          }
        }
    }
    return true;
  };
  // Only a face at least as deep as the picture's nearest one can lie under one of its faces.
  auto seeds = [&](bool over, float margin) {
    taken_.clear();
    for (const Face& f : front)
      if ((moving && f.over) == over && f.depth >= grid.nearest) {
        SDL_FRect b = FaceBox(f.p, f.count, -offset.x, -offset.y);
        taken_.push_back({{b.x - margin, b.y - margin, b.w + 2 * margin, b.h + 2 * margin}, f.depth});
      }
  };
  if (moving) {
    // The layer's translucent faces move with the picture, within a pixel: what they
    // take is kept with it, found with two pixels to spare.
    const std::size_t overs =
        static_cast<std::size_t>(std::count_if(front.begin(), front.end(), [](const Face& f) { return f.over; }));
    if (overSerial_ != movingSerial_ || overCount_ != overs) {
      overSerial_ = movingSerial_;
      overCount_ = overs;
      overCovered_.assign(under.size(), 0);
      seeds(true, 2);
      reach(overCovered_);  // the moving picture holds opaque faces only
    }
    covered_ = overCovered_;
  } else {
    covered_.assign(under.size(), 0);
  }
  seeds(false, 0);
  if (!reach(covered_)) return false;
  for (std::size_t i = 0; i < under.size(); ++i)
    if (covered_[i]) cover_.push_back(static_cast<int>(i));
  return true;
}

void SceneRenderer::EmitCovered(const std::vector<Face>& front, const std::vector<Face>& under, Vector2 offset) {
  // Both run farthest first; at equal depths the picture's faces come after.
  std::size_t k = 0;
  for (const Face& f : front) {
    for (; k < cover_.size() && under[static_cast<std::size_t>(cover_[k])].depth > f.depth; ++k)
      EmitFace(under[static_cast<std::size_t>(cover_[k])], offset);
    EmitFace(f, {});
  }
  for (; k < cover_.size(); ++k) EmitFace(under[static_cast<std::size_t>(cover_[k])], offset);
}

void SceneRenderer::RedrawMoving() {
  if (!movingRedraw_ || !movingTexture_) return;
  movingRedraw_ = false;
  // Clear: the background shows between its faces.
  if (!DrawInto(movingTexture_, moving_, true)) movingValid_ = false;
}

}  // namespace engine::platform
