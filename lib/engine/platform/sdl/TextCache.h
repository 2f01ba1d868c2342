// TextCache: text rendered once into textures and kept, so a steady frame renders
// no glyph. Glyphs are rendered white; the draw colours them through its vertex
// colours, so one texture serves every colour of the same text. Bounded by entry
// count and by pixel bytes; the least recently used entries go first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine::platform {

/// How lines of a multi-line text line up with each other.
enum class LineAlign { Left, Center, Right };

class TextCache {
 public:
  struct Entry {
    SDL_Texture* Texture = nullptr;
    int Width = 0, Height = 0;
    /// Unique per rendered texture (a freed texture's address may come back).
    std::uint64_t Serial = 0;
  };

  /// Fonts are opened from these files on demand, one per pixel size.
  TextCache(SDL_Renderer* renderer, std::string regularFont, std::string boldFont, std::size_t maxEntries = 384,
            std::size_t maxBytes = 48u << 20);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The texture of `text` at `pixelSize`, rendered now if it is not cached; null for
  /// empty text or when the font cannot draw it.
  const Entry* Get(std::string_view text, int pixelSize, bool bold, LineAlign align);
  /// Starts a drawn frame: textures handed out from now on stay alive until the next
  /// call, even over the budget (the frame still has to draw them).
  void BeginFrame() { ++frame_; }
  /// Width in pixels of `text` on one line (no texture is made).
  int MeasureWidth(std::string_view text, int pixelSize, bool bold);
  /// Height of one line in pixels.
  int LineHeight(int pixelSize, bool bold);

  std::size_t EntryCount() const { return entries_.size(); }
  std::size_t Bytes() const { return bytes_; }
  std::size_t MaxEntries() const { return maxEntries_; }
  /// Texts rendered since the cache was made (each miss renders one).
  std::uint64_t Renders() const { return renders_; }

 private:
  struct Node {
    std::string key;
    Entry entry;
    std::size_t bytes = 0;
    std::uint64_t lastFrame = 0;
  };
  _TTF_Font* Font(int pixelSize, bool bold);
  void Evict();

  SDL_Renderer* renderer_;
  std::string regularFont_, boldFont_;
  std::size_t maxEntries_, maxBytes_;
  std::size_t bytes_ = 0;
  std::uint64_t renders_ = 0;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t frame_ = 0;
  std::list<Node> lru_;  // most recent first
  std::unordered_map<std::string, std::list<Node>::iterator> entries_;
  std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
};

}  // namespace engine::platform
