// SpriteBook: the window's textures of the pictures a scene shows, painted from the
// scene's PictureBook the first time one is drawn and kept for the window's life. It
// paints two pictures of its own that the renderer draws without a name from the
// scene: "particle" (a soft white dot) and "glow" (a light's halo).
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/render/PictureBook.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::platform {

class SpriteBook {
 public:
  explicit SpriteBook(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteBook();
  SpriteBook(const SpriteBook&) = delete;
  SpriteBook& operator=(const SpriteBook&) = delete;

  /// The texture of a named picture as `book` (may be null) or the book's own two
  /// paint it, or null for a name neither knows (logged once).
  SDL_Texture* Get(const std::string& name, const PictureBook* book);

  /// The recipes of the pictures the renderer names itself.
  static const PictureRecipe* Own(const std::string& name);

 private:
  SDL_Renderer* renderer_;
  // By what paints them: the same name in two books may be two pictures.
  std::map<std::tuple<PictureRecipe::Painter, int, bool>, SDL_Texture*> textures_;
  std::set<std::string> unknown_;
};

}  // namespace engine::platform
