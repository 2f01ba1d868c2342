// The SceneRenderer's cached layer. While every mesh of the frame lies under the
// scene's CachedLayer (the wall, with no fragments flying), the list up to and with
// those meshes' faces (the sky and what lies behind the wall, then the wall) is the
// layer. Drawn directly while it changes; once it stood still for a frame it is drawn
// into a texture, and from then on copied from there, pixel for pixel the same, until
// it changes again.
//
// While the layer's object slides and its meshes only move with it, their faces alone
// (the sky shows between them) are drawn once into a picture of their own, which each
// frame copies to where the object is now, to the nearest pixel. In a flat view that
// is the faces' own move. In perspective a slide in the screen's plane moves a point
// at depth z by k / z: the picture is moved as its nearest faces (the bricks' fronts)
// move, and the deepest edges it holds lag behind by the slide times the difference
// of k / z across the picture's depth. Once that lag would pass MAX_LAG the picture is
// drawn again where the faces are. Once the object holds still, its faces are drawn
// directly again, exactly where they are, and cached as above.
#include "engine/platform/sdl/SceneRenderer.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

namespace engine::platform {

namespace {

// How far (pixels) a perspective picture's deepest edges may lie from their place
// before it is drawn again: a quarter pixel, on top of the nearest-pixel rounding.
constexpr float MAX_LAG = 0.25f;

bool SameView(const CameraView& a, const CameraView& b) {
  return a.Position == b.Position && a.Rotation.x == b.Rotation.x && a.Rotation.y == b.Rotation.y &&
         a.Rotation.z == b.Rotation.z && a.Rotation.w == b.Rotation.w && a.Orthographic == b.Orthographic &&
         a.OrthographicSize == b.OrthographicSize && a.TanHalfFov == b.TanHalfFov && a.Aspect == b.Aspect &&
         a.Width == b.Width && a.Height == b.Height;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  if (layerTexture_) SDL_DestroyTexture(layerTexture_);
  if (movingTexture_) SDL_DestroyTexture(movingTexture_);
}

bool SceneRenderer::Holds(const Picture& p) const {
  return p.items == items_ && p.vertices.size() == vertices_.size() && p.indices.size() == indices_.size() &&
         (vertices_.empty() || std::memcmp(p.vertices.data(), vertices_.data(), vertices_.size() * sizeof(SDL_Vertex)) == 0) &&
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

void SceneRenderer::RedrawLayer() {
  if (!layerRedraw_ || !layerTexture_) return;
  layerRedraw_ = false;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, layerTexture_) != 0) {
    layerValid_ = false;
    return;
  }
  DrawItems(layerCached_.items, layerCached_.vertices, layerCached_.indices);
  SDL_SetRenderTarget(renderer_, target);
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
    return a.mesh == b.mesh && a.key.material == b.key.material && a.key.color == b.key.color &&
           a.key.rotation.x == b.key.rotation.x && a.key.rotation.y == b.key.rotation.y &&
           a.key.rotation.z == b.key.rotation.z && a.key.rotation.w == b.key.rotation.w &&
           a.key.scale == b.key.scale && a.key.symbol == b.key.symbol &&
           std::fabs(a.key.position.x - b.key.position.x) < NEAR && std::fabs(a.key.position.y - b.key.position.y) < NEAR &&
           std::fabs(a.key.position.z - b.key.position.z) < NEAR;
  };
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
  if (!movingValid_ || !movingTexture_ || movingWidth_ != w || movingHeight_ != h) return false;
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

SDL_Point SceneRenderer::MovingShift(float* lag) const {
  if (lag) *lag = 0;
  // Screen y runs up, the target's down.
  if (view_.Orthographic)
    return {static_cast<int>(std::lround(layerAt_.x - movingAt_.x)),
            -static_cast<int>(std::lround(layerAt_.y - movingAt_.y))};
  const Vector3 d = view_.ToCamera(lastLayerPosition_) - view_.ToCamera(movingPosition_);
  const float nearUnit = view_.PixelsPerUnitAt(movingNear_);
  if (lag) *lag = std::hypot(d.x, d.y) * (nearUnit - view_.PixelsPerUnitAt(movingFar_));
  return {static_cast<int>(std::lround(d.x * nearUnit)), -static_cast<int>(std::lround(d.y * nearUnit))};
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
    std::swap(items_, moving_.items);
    std::swap(vertices_, moving_.vertices);
    std::swap(indices_, moving_.indices);
    std::swap(cuts_, movingCuts_);
    const int l = std::max(0, static_cast<int>(std::floor(x0)) - 1), t = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int r = std::min(w, static_cast<int>(std::ceil(x1)) + 1), b = std::min(h, static_cast<int>(std::ceil(y1)) + 1);
    if (r <= l || b <= t) return false;
    movingBox_ = {l, t, r - l, b - t};
    movingNearest_ = faces.back().depth;  // farthest first
    movingFaces_ = faces;
    movingMeshes_ = layerMeshes_;
    movingAt_ = layerAt_;
    movingView_ = view_;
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

void SceneRenderer::EmitOverMoving(const std::vector<Face>& over) {
  if (over.empty()) return;
  const SDL_Point shift = MovingShift();
  const Vector2 offset{static_cast<float>(shift.x), -static_cast<float>(shift.y)};
  auto box = [](const Face& f, Vector2 o) {
    SDL_FRect r{f.p[0].x + o.x, f.p[0].y + o.y, 0, 0};
    float x1 = r.x, y1 = r.y;
    for (int k = 1; k < f.count; ++k) {
      r.x = std::min(r.x, f.p[k].x + o.x);
      r.y = std::min(r.y, f.p[k].y + o.y);
      x1 = std::max(x1, f.p[k].x + o.x);
      y1 = std::max(y1, f.p[k].y + o.y);
    }
    // Two pixels more on each side: the translucent faces move a little against the
    // picture while it holds.
    return SDL_FRect{r.x - 2, r.y - 2, x1 - r.x + 4, y1 - r.y + 4};
  };
  auto meet = [](const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  if (overSerial_ != movingSerial_ || overCount_ != over.size()) {
    // In perspective a brick's sides reach past the gap under its neighbours' fronts:
    // a picture face nearer than a face drawn over it goes over that face again, and
    // so on from the faces taken.
    overSerial_ = movingSerial_;
    overCount_ = over.size();
    overCover_.clear();
    struct Taken {
      SDL_FRect box;
      float depth;
    };
    std::vector<Taken> taken;
    for (const Face& f : over) taken.push_back({box(f, {}), f.depth});
    std::vector<std::uint8_t> in(movingFaces_.size(), 0);
    std::vector<SDL_FRect> boxes(movingFaces_.size());
    for (std::size_t i = 0; i < movingFaces_.size(); ++i) boxes[i] = box(movingFaces_[i], offset);
    for (std::size_t from = 0; from < taken.size();) {
      const std::size_t to = taken.size();
      for (std::size_t i = 0; i < movingFaces_.size(); ++i) {
        if (in[i]) continue;
        for (std::size_t t = from; t < to; ++t)
          if (movingFaces_[i].depth < taken[t].depth && meet(boxes[i], taken[t].box)) {
            in[i] = 1;
            taken.push_back({boxes[i], movingFaces_[i].depth});
            break;
          }
      }
      from = to;
    }
    for (std::size_t i = 0; i < movingFaces_.size(); ++i)
      if (in[i]) overCover_.push_back(static_cast<int>(i));
  }
  // Both lists run farthest first: merged, they are drawn in depth order.
  std::size_t k = 0;
  for (const Face& f : over) {
    for (; k < overCover_.size() && movingFaces_[static_cast<std::size_t>(overCover_[k])].depth >= f.depth; ++k)
      EmitFaceList({movingFaces_[static_cast<std::size_t>(overCover_[k])]}, offset);
    EmitFaceList({f}, {});
  }
  for (; k < overCover_.size(); ++k) EmitFaceList({movingFaces_[static_cast<std::size_t>(overCover_[k])]}, offset);
}

void SceneRenderer::RedrawMoving() {
  if (!movingRedraw_ || !movingTexture_) return;
  movingRedraw_ = false;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, movingTexture_) != 0) {
    movingValid_ = false;
    return;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  DrawItems(moving_.items, moving_.vertices, moving_.indices);
  SDL_SetRenderTarget(renderer_, target);
}

}  // namespace engine::platform
