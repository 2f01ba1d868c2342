// The game's icon, drawn by the game's own renderer: a few bevelled bricks in the
// palette's colours and a ball, on the field's background.
#pragma once

#include <string>

namespace brickfall {

/// Draws the icon offscreen at `size` x `size` pixels and writes it to `path` as PNG.
/// Returns an empty string, or one line saying what failed.
std::string WriteIcon(const std::string& path, int size = 256);

}  // namespace brickfall
