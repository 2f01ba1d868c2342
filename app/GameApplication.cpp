/*
 * Turns a run's options into the engine's settings, and those settings into the save folder.
 */
#include "GameApplication.h"

namespace brickfall {

engine::ApplicationInfo GameApplication(const Options& options) {
  return {.Name = GAME_DATA_NAME, .DataFolder = options.dataDir};
}

std::filesystem::path GameDataFolder(const Options& options) { return engine::DataFolderOf(GameApplication(options)); }

}  // namespace brickfall
