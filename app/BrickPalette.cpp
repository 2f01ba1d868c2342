/*
 * Converts the palette's byte colours to the engine's colour type in number order; the build stops
 * if the game counts a different number.
 */
#include "BrickPalette.h"

#include "game/GameManager.h"

namespace brickfall {

static_assert(static_cast<int>(BRICK_COLORS_32.size()) == GameManager::ColorsCount,
              "one palette entry per colour number");

std::vector<engine::Color> BrickPalette() {
  std::vector<engine::Color> colors;
  colors.reserve(BRICK_COLORS_32.size());
  for (const auto& c : BRICK_COLORS_32) colors.push_back(c.ToColor());
  return colors;
}

}  // namespace brickfall
