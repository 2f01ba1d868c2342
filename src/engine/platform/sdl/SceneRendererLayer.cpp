// The SceneRenderer's cached layer. While every mesh of the frame lies under the
// scene's CachedLayer (the wall, with no fragments flying), the list up to and with
// those meshes' faces (the sky and what lies behind the wall, then the wall) is the
// layer. Drawn directly while it changes; once it stood still for a frame it is drawn
// into a texture, and from then on copied from there, pixel for pixel the same, until
// it changes again.
#include "engine/platform/sdl/SceneRenderer.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace engine::platform {

SceneRenderer::~SceneRenderer() {
  if (layerTexture_) SDL_DestroyTexture(layerTexture_);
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

}  // namespace engine::platform
