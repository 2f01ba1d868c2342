// A level that loads is played: the bot plays it for a few hundred frames in the
// whole game's scene, which must neither crash nor trip the sanitizers.
#include <cstdint>
#include <string>

#include "Bot.h"
#include "FuzzScene.h"
#include "field/LevelLoader.h"
#include "field/LevelProfile.h"

constexpr int PLAY_FRAMES = 300;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Scene& scene = fuzz::GameScene();
  engine::Scene::CurrentScope current(scene);
  static brickfall::Bot* bot = brickfall::Bot::CreateFor(scene);
  (void)bot;
  LevelLoadResult loaded = LevelLoader::ParseLevel(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  if (!loaded.Ok()) return 0;
  loaded.Profile->level = 1;
  GameManager::i()->Profile = loaded.Profile;
  GameManager::ContinuePuzzle = false;
  GameManager::i()->LoadLevel();
  for (int i = 0; i < PLAY_FRAMES && GameManager::State() == GameState::Playing; ++i) scene.RunFrame();
  fuzz::BackToMenu(scene);
  return 0;
}
