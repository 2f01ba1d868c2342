// The gallery: a contact sheet of the game's look, drawn offscreen and written as
// PNG files. Every screen, every brick kind in every colour in both camera
// projections (with and without the colour-blind symbols), and the main effects at
// their peak; the same pictures for the same seed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/BrickType.h"

namespace engine::platform {
class WindowBackend;
}

namespace brickfall {

/// The size the gallery draws at (the game's 9:16 screen).
inline constexpr int GALLERY_WIDTH = 720;
inline constexpr int GALLERY_HEIGHT = 1280;

/// One drawn picture of the brick kinds: a row per kind, a column per colour.
struct BrickSheet {
  struct Tile {
    int x = 0, y = 0, w = 0, h = 0;  // pixels, from the top left
  };
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // RGBA, rows from the top
  /// tiles[kind][colour]: where that brick's front face was drawn.
  std::array<std::array<Tile, 7>, BRICK_TYPE_MAX + 1> tiles{};
};

/// Draws the brick kinds into `window` (opened at the gallery's size): the field's
/// own kind materials and palette, lit as in play.
BrickSheet DrawBrickSheet(engine::platform::WindowBackend& window, bool orthographic, bool symbols);

/// Writes the gallery into `dir` (made when missing). Empty on success, else why not.
std::string WriteGallery(const std::string& dir, std::uint64_t seed);

}  // namespace brickfall
