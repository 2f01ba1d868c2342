// Assembles the game's scene in code: the store, the managers and their content.
#pragma once

#include "Options.h"
#include "engine/Scene.h"

namespace brickfall {

/// Fills `scene` with everything the game needs for a run with these options.
/// Returns false (after logging why) when the run cannot start.
bool BuildScene(engine::Scene& scene, const Options& options);

}  // namespace brickfall
