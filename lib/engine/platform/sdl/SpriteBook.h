// SpriteBook: the pictures the game names (sprites), drawn in code at first use and
// kept. They are white or grey shapes with soft edges, coloured by the tint they are
// drawn with, so no picture files ship with the game.
#pragma once

#include <map>
#include <set>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine::platform {

class SpriteBook {
 public:
  explicit SpriteBook(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteBook();
  SpriteBook(const SpriteBook&) = delete;
  SpriteBook& operator=(const SpriteBook&) = delete;

  /// The texture of a named picture, or null for a name nobody drew (logged once).
  SDL_Texture* Get(const std::string& name);

  /// Draws a named picture into a new surface of this size (null for an unknown name).
  static SDL_Surface* Paint(const std::string& name, int size);

 private:
  SDL_Renderer* renderer_;
  std::map<std::string, SDL_Texture*> textures_;
  std::set<std::string> unknown_;
};

}  // namespace engine::platform
