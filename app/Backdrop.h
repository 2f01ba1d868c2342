// The backdrop of play: a faint lane behind the wall with thin edges, drawn where the
// walls are (its sides and top are the walls' inner faces, its bottom the collector's
// top), so the picture shows where a ball bounces. Part of the playfield: put away with it.
#pragma once

#include "BallsContent.h"
#include "engine/core/GameObject.h"

namespace brickfall {

/// Half the lane's width and its top and bottom, world units.
inline constexpr float LANE_HALF_WIDTH = VISIBLE_HALF_WIDTH;
inline constexpr float LANE_TOP = VISIBLE_TOP;
inline constexpr float LANE_BOTTOM = COLLECTOR_TOP;

void BuildBackdrop(engine::Scene& scene, engine::GameObject* playfield);

}  // namespace brickfall
