// The colour-blind symbols: one shape per brick colour, put on the bricks and the balls
// while the setting is on.
#pragma once

#include <vector>

#include "engine/render/ColorSymbols.h"

namespace brickfall {

/// The symbols' shapes, entry n for colour number n: they differ in outline, not only
/// in size or turn (ring, triangle, square, diamond, plus, cross, star).
std::vector<engine::ColorSymbols::Shape> ColorSymbolShapes();

/// Gives `symbols` the brick palette, the shapes and the sprites that carry them (the
/// ball); leaves On as it is.
void SetUpColorSymbols(engine::ColorSymbols& symbols);

}  // namespace brickfall
