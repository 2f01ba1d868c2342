// The backdrop of play: a faint lane behind the wall with thin edges, from the top of
// the view to just above the launcher, so the field reads as framed on the dark
// gradient. Part of the playfield: put away with it.
#pragma once

#include "engine/core/GameObject.h"

namespace brickfall {

/// Half the lane's width and its top and bottom, world units.
inline constexpr float LANE_HALF_WIDTH = 5.3f;
inline constexpr float LANE_TOP = 12.5f;
inline constexpr float LANE_BOTTOM = -3.4f;

void BuildBackdrop(engine::Scene& scene, engine::GameObject* playfield);

}  // namespace brickfall
