// The whole game's scene for the fuzz targets that need one: built once per process
// on a store in memory, with the shipped levels, as an autoplay run builds it.
#pragma once

#include <memory>

#include "Options.h"
#include "SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"

namespace fuzz {

inline engine::Scene& GameScene() {
  static std::unique_ptr<engine::Scene> scene = [] {
    // Bad inputs are logged as they should be; the fuzzer's output stays readable.
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    auto s = std::make_unique<engine::Scene>(1);
    brickfall::Options options;
    options.headless = true;
    options.autoplay = true;  // without --data-dir: the store lives in memory
    options.assetsDir = BRICKFALL_ASSETS_DIR;
    if (!brickfall::BuildScene(*s, options)) std::abort();
    // Up to the main menu.
    for (int i = 0; i < 10; ++i) s->RunFrame();
    return s;
  }();
  return *scene;
}

// Back to the main menu with no game in progress, so each input starts alike.
inline void BackToMenu(engine::Scene& scene) {
  GameManager* gm = GameManager::i();
  gm->OnShowMainMenuPressed();
  for (int i = 0; i < 3; ++i) scene.RunFrame();
}

}  // namespace fuzz
