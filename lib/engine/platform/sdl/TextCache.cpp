/*
 * Turns strings into white textures and answers size questions from the same fonts. Get looks a
 * text up by a key of size, weight, alignment and content; a miss takes a font from Font, renders,
 * stores the node at the front of the list and lets Evict trim the back. The list owns the
 * textures, while the map holds iterators into it, so both must change together.
 */
#include "engine/platform/sdl/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace engine::platform {

namespace {
// Few sizes are in use at once; a window resize brings a new set.
constexpr std::size_t MAX_FONTS = 24;
}  // namespace

// A maxEntries of 0 becomes 1, while a maxBytes of 0 stays and keeps only the current frame's
// texts.
TextCache::TextCache(SDL_Renderer* renderer, std::string regularFont, std::string boldFont, std::size_t maxEntries,
                     std::size_t maxBytes)
    : renderer_(renderer),
      regularFont_(std::move(regularFont)),
      boldFont_(std::move(boldFont)),
      maxEntries_(std::max<std::size_t>(1, maxEntries)),
      maxBytes_(maxBytes) {}

TextCache::~TextCache() {
  for (auto& n : lru_) SDL_DestroyTexture(n.entry.Texture);
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

// The returned font stays owned here and may be closed by a later call that finds the set full, so
// callers use it at once.
TTF_Font* TextCache::Font(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 4, 512);
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (fonts_.size() >= MAX_FONTS) {
    // Sizes change all together (a resize): start the set afresh. Cached textures stay valid.
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
  }
  TTF_Font* font = TTF_OpenFont((bold ? boldFont_ : regularFont_).c_str(), pixelSize);
  // A failed open is not stored, so the next call tries the file again.
  if (font) fonts_[key] = font;
  return font;
}

const TextCache::Entry* TextCache::Get(std::string_view text, int pixelSize, bool bold, LineAlign align) {
  if (text.empty()) return nullptr;
  std::string key;
  key.reserve(text.size() + 16);
  // Size 24, bold, Left and "Hi" give "24b0|Hi".
  key += std::to_string(pixelSize);
  key += bold ? 'b' : 'r';
  key += static_cast<char>('0' + static_cast<int>(align));
  key += '|';
  key += text;
  if (auto it = entries_.find(key); it != entries_.end()) {
    // Splicing moves the node without invalidating the iterator kept in the map.
    lru_.splice(lru_.begin(), lru_, it->second);
    it->second->lastFrame = frame_;
    return &it->second->entry;
  }
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  // Alignment is state of the font, which texts of other alignments share, so it is set before
  // each render.
  TTF_SetFontWrappedAlign(font, align == LineAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                : align == LineAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                             : TTF_WRAPPED_ALIGN_RIGHT);
  // A string_view need not end in a null, which SDL_ttf relies on.
  std::string z(text);
  // Wrapping width 0 breaks lines at newlines only.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, z.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  ++renders_;
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  Node node;
  node.key = std::move(key);
  node.entry = {texture, surface->w, surface->h, nextSerial_++};
  // Four bytes a pixel: 200 by 30 counts as 24000.
  node.bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
  node.lastFrame = frame_;
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Text shrunk to fit its rectangle stays smooth.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  bytes_ += node.bytes;
  lru_.push_front(std::move(node));
  entries_[lru_.front().key] = lru_.begin();
  Evict();
  return &lru_.front().entry;
}

void TextCache::Evict() {
  // What this frame uses stays, even over the budget: the frame still draws it.
  while (!lru_.empty() && (lru_.size() > maxEntries_ || bytes_ > maxBytes_)) {
    Node& old = lru_.back();
    // The back is the least recently used, so if this frame used it, it used the rest too. This
    // also spares the entry Get just added.
    if (old.lastFrame == frame_) break;
    SDL_DestroyTexture(old.entry.Texture);
    bytes_ -= old.bytes;
    entries_.erase(old.key);
    lru_.pop_back();
  }
}

int TextCache::MeasureWidth(std::string_view text, int pixelSize, bool bold) {
  TTF_Font* font = Font(pixelSize, bold);
  if (!font || text.empty()) return 0;
  std::string z(text);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, z.c_str(), &w, &h) != 0) return 0;
  return w;
}

int TextCache::LineHeight(int pixelSize, bool bold) {
  TTF_Font* font = Font(pixelSize, bold);
  return font ? TTF_FontLineSkip(font) : pixelSize;
}

}  // namespace engine::platform
