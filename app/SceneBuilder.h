// Assembles the game's scene in code: the store, the managers and their content.
#pragma once

#include "Options.h"
#include "engine/core/Scene.h"

namespace brickfall {

/// The file in the data directory whose one line is the leaderboard service's URL.
inline constexpr const char* LEADERBOARD_CONFIG = "leaderboard.conf";

/// Fills `scene` with everything the game needs for a run with these options.
/// Returns false (after logging why) when the run cannot start.
bool BuildScene(engine::Scene& scene, const Options& options);

/// Forgets what the game keeps across scenes in one process (the managers' instances,
/// the game manager's statics, the current level, the level buttons), so that the
/// next scene starts as a new process would. For tests, tools and benchmarks that
/// build several scenes one after another.
void ResetStaticsForNewScene();

}  // namespace brickfall
