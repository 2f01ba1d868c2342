#include "SceneBuilder.h"

#include <string>

#include "ads/AdManager.h"
#include "audio/SoundClips.h"
#include "audio/SoundManager.h"
#include "engine/AudioSystem.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "field/LevelLoader.h"

namespace brickfall {

bool BuildScene(engine::Scene& scene, const Options& options) {
  std::filesystem::path dir =
      options.dataDir.empty() ? engine::KeyValueStore::DefaultDirectory() : std::filesystem::path(options.dataDir);
  scene.SetStore(engine::KeyValueStore::OpenInDirectory(dir));

  // The authored levels; a bad file is logged (naming file and field) and skipped.
  LevelSetLoadResult levels = LevelLoader::LoadLevels(std::filesystem::path(BRICKFALL_ASSETS_DIR) / "levels");
  engine::Log::Info("levels loaded: " + std::to_string(levels.Levels.size()));

  // Sound: a device only for a window run; headless stays silent with honest timing.
  if (!options.headless) scene.Audio().OpenDevice();
  engine::GameObject* sound = scene.CreateObject("SoundManager");
  sound->SetActive(false);  // settings first: the pool is built when it becomes active
  auto* soundManager = sound->AddComponent<SoundManager>();
  soundManager->sounds = SoundClips::Create();
  sound->SetActive(true);

  // No ad SDK exists on this platform: the manager keeps its never-an-ad networks.
  scene.CreateObject("AdManager")->AddComponent<AdManager>();
  return true;
}

}  // namespace brickfall
