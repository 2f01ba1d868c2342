/*
 * Turns picture names into SDL textures, painting each picture in code the first time it is asked
 * for. A name is looked up in the scene's PictureBook, then among the two built-in soft discs. The
 * recipe found is painted into a pixel buffer, uploaded and cached until the book is destroyed.
 * Failure yields null, for which the caller draws a plain shape.
 */
#include "engine/platform/sdl/SpriteBook.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/PicturePaint.h"

namespace engine::platform {

namespace {

using picture::Rgba;

Rgba Dot(float x, float y, float) {
  float dx = x - 0.5f, dy = y - 0.5f;
  float r = std::sqrt(dx * dx + dy * dy) / 0.5f;
  if (r >= 1) return {};
  float a = (1 - r) * (1 - r);
  // Solid near the centre, then fading: halfway out, 0.25 * 1.6 = 0.4.
  return {1, 1, 1, std::min(1.0f, a * 1.6f)};
}

Rgba Glow(float x, float y, float) {
  float dx = x - 0.5f, dy = y - 0.5f;
  float r = std::sqrt(dx * dx + dy * dy) / 0.5f;
  if (r >= 1) return {};
  // The factor (1 - r) brings the alpha to zero at the rim, where the exponential alone would
  // leave a faint edge.
  return {1, 1, 1, std::exp(-5 * r * r) * (1 - r)};
}

PixelPicture PaintDot(int size) {
  return picture::Paint(size, size, [](float x, float y, float px) { return Dot(x, y, px); });
}
PixelPicture PaintGlow(int size) {
  return picture::Paint(size, size, [](float x, float y, float px) { return Glow(x, y, px); });
}

// Soft dots are drawn small and often: nearest is quick and looks the same there.
constexpr PictureRecipe PARTICLE{PaintDot, 64, false};
constexpr PictureRecipe GLOW{PaintGlow, 64, false};

}  // namespace

SpriteBook::~SpriteBook() {
  // Must run while the renderer exists, as destroying a renderer frees its textures.
  for (auto& [key, tex] : textures_) SDL_DestroyTexture(tex);
}

const PictureRecipe* SpriteBook::Own(const std::string& name) {
  if (name == "particle") return &PARTICLE;
  if (name == "glow") return &GLOW;
  return nullptr;
}

SDL_Texture* SpriteBook::Get(const std::string& name, const PictureBook* book) {
  const PictureRecipe* recipe = book ? book->Find(name) : nullptr;
  if (!recipe) recipe = Own(name);
  if (!recipe || !recipe->Paint) {
    if (unknown_.insert(name).second) Log::Warning("Window: no picture named \"" + name + "\"; drawing a plain shape");
    return nullptr;
  }
  // Keyed by recipe, not name: names sharing a recipe share a texture.
  const auto key = std::make_tuple(recipe->Paint, recipe->Size, recipe->Smooth);
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  PixelPicture painted = recipe->Paint(recipe->Size);
  SDL_Texture* tex = nullptr;
  if (painted.Width > 0 && painted.Height > 0 &&
      painted.Rgba.size() == static_cast<std::size_t>(painted.Width) * static_cast<std::size_t>(painted.Height) * 4) {
    // The surface borrows the painted pixels, so they must outlive it; the texture has its own
    // copy.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(painted.Rgba.data(), painted.Width, painted.Height, 32,
                                                              painted.Width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
      tex = SDL_CreateTextureFromSurface(renderer_, surface);
      SDL_FreeSurface(surface);
    }
  }
  if (!tex) {
    // Not painted again: one warning, then the plain shape.
    Log::Warning("Window: the picture \"" + name + "\" could not be made; drawing a plain shape");
  } else {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, recipe->Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  // A null is stored too, so a failed picture is not tried again.
  textures_[key] = tex;
  return tex;
}

}  // namespace engine::platform
