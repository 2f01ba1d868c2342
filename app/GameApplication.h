// Who the game is to the engine: its name, from which the engine derives the default
// data folder ($XDG_DATA_HOME/brickfall, where every copy of the game has kept its
// saves), and the folder a player chose with --data-dir.
#pragma once

#include <filesystem>

#include "Options.h"
#include "engine/store/DataFolder.h"

namespace brickfall {

/// The game's folder name in the user's data directory. Changing it would lose every
/// player's saves.
inline constexpr const char* GAME_DATA_NAME = "brickfall";

/// The game as the engine's settings, with the data folder `options` chose.
engine::ApplicationInfo GameApplication(const Options& options);

/// Where the saves of a run with `options` live; empty when there is no home to put
/// them in (the caller refuses to start).
std::filesystem::path GameDataFolder(const Options& options);

}  // namespace brickfall
