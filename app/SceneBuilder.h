// Assembles the game's scene in code: the store, the managers and their content.
#pragma once

#include <memory>
#include <vector>

#include "Options.h"
#include "engine/core/Scene.h"
#include "engine/store/StoreLock.h"
#include "field/LevelLoader.h"

namespace brickfall {

/// The file in the data directory whose one line is the leaderboard service's URL.
inline constexpr const char* LEADERBOARD_CONFIG = "leaderboard.conf";

/// Fills `scene` with everything the game needs for a run with these options.
/// Returns false (after logging why) when the run cannot start. The saves are guarded
/// by `lock` (default: an flock in the data directory); a copy that finds it held
/// writes nothing and shows the screen that offers to take over.
bool BuildScene(engine::Scene& scene, const Options& options, std::shared_ptr<engine::StoreLock> lock = nullptr);

/// True when another copy of the game had the saves as `scene` was built (it writes
/// nothing); the run without a window refuses then.
bool SavesHeldElsewhere(const engine::Scene& scene);

/// BuildScene with these level slots (level n at index n - 1) in place of the level
/// folder: no data directory is looked up. For runs that bring their own levels.
bool BuildSceneWithLevels(engine::Scene& scene, const Options& options,
                          std::vector<std::shared_ptr<LevelProfile>> levelSlots,
                          std::shared_ptr<engine::StoreLock> lock = nullptr);

/// The level list's slots, level n at index n - 1, up to the highest number of a
/// good or broken file; a slot without a profile is a level shown as unavailable.
std::vector<std::shared_ptr<LevelProfile>> LevelSlots(const LevelSetLoadResult& levels);

}  // namespace brickfall
