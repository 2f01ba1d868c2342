// The SceneRenderer's cached layer. While every mesh of the frame lies under the
// scene's CachedLayer (the wall, with no fragments flying), the list up to and with
// those meshes' faces (the sky and what lies behind the wall, then the wall) is the
// layer. Drawn directly while it changes; once it stood still for a frame it is drawn
// into a texture, and from then on copied from there, pixel for pixel the same, until
// it changes again.
//
// While the layer's object slides and its meshes only move with it, in a flat view,
// their faces alone (the sky shows between them) are drawn once into a picture of
// their own, which each frame copies to where the object is now, to the nearest
// pixel. A perspective view sees a moved brick from another angle: there the faces
// are drawn directly while they slide. Once the object holds still, its faces are
// drawn directly again, exactly where they are, and cached as above.
#include "engine/platform/sdl/SceneRenderer.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

namespace engine::platform {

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
  return movingValid_ && movingTexture_ && movingWidth_ == w && movingHeight_ == h &&
         std::equal(layerMeshes_.begin(), layerMeshes_.end(), movingMeshes_.begin(), movingMeshes_.end(), same);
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
    const int l = std::max(0, static_cast<int>(std::floor(x0)) - 1), t = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int r = std::min(w, static_cast<int>(std::ceil(x1)) + 1), b = std::min(h, static_cast<int>(std::ceil(y1)) + 1);
    if (r <= l || b <= t) return false;
    movingBox_ = {l, t, r - l, b - t};
    movingNearest_ = faces.back().depth;  // farthest first
    movingMeshes_ = layerMeshes_;
    movingAt_ = layerAt_;
    movingValid_ = true;
    movingRedraw_ = true;
    ++movingSerial_;
  }
  // Screen y runs up, the target's down.
  const SDL_Point shift{static_cast<int>(std::lround(layerAt_.x - movingAt_.x)),
                        -static_cast<int>(std::lround(layerAt_.y - movingAt_.y))};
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
