#include "SceneBuilder.h"

#include "engine/KeyValueStore.h"

namespace brickfall {

bool BuildScene(engine::Scene& scene, const Options& options) {
  std::filesystem::path dir =
      options.dataDir.empty() ? engine::KeyValueStore::DefaultDirectory() : std::filesystem::path(options.dataDir);
  scene.SetStore(engine::KeyValueStore::OpenInDirectory(dir));
  return true;
}

}  // namespace brickfall
