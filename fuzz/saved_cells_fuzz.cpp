// Saved cells and the wall rebuilt from them: any cell texts, height and supply in the
// store, continued as a puzzle level or an endless game and played a little, must
// neither crash nor trip the sanitizers, and the rebuilt wall holds only valid bricks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzScene.h"
#include "balls/Balls.h"
#include "engine/store/KeyValueStore.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "state/BrickSave.h"
#include "state/BrickType.h"
#include "state/SaveKeys.h"
#include "ui/LevelButton.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Header: mode and level, the saved height (a float) and supply (an int); then one
  // cell text per line, filling the cells row by row.
  if (size < 10) return 0;
  engine::Scene& scene = fuzz::GameScene();
  engine::Scene::CurrentScope current(scene);
  engine::KeyValueStore& store = scene.Store();
  const bool endless = data[0] & 1;
  const int level = data[1] % static_cast<int>(LevelButton::All(scene).size()) + 1;
  float height;
  std::int32_t supply;
  std::memcpy(&height, data + 2, sizeof height);
  std::memcpy(&supply, data + 6, sizeof supply);
  const std::string_view cells(reinterpret_cast<const char*>(data + 10), size - 10);

  int c = 0, r = 0;
  for (std::size_t at = 0; at <= cells.size() && r < Bricks::MAX_FIELD_HEIGHT;) {
    std::size_t end = cells.find('\n', at);
    if (end == std::string_view::npos) end = cells.size();
    const std::string_view text = cells.substr(at, end - at);
    int colour = 0, kind = 0;
    (void)BrickSave::Decode(text, colour, kind);
    store.SetString(SaveKeys::BrickKey(endless, c, r), text);
    if (++c == Bricks::MAX_FIELD_WIDTH) c = 0, ++r;
    at = end + 1;
  }
  store.SetFloat(SaveKeys::CURR_POS_Y, height);
  store.SetInt(SaveKeys::BALLS_COUNT, supply);

  GameManager* gm = GameManager::i();
  if (endless) {
    GameManager::ContinueEndless = true;
    gm->OnEndlessPressed();
  } else {
    GameManager::CurrentLevel = level;
    gm->OnContinuePressed();
  }
  for (const auto& b : gm->Bricks->Items()) {
    if (!b) continue;
    if (b->ColorNum < 0 || b->ColorNum >= GameManager::ColorsCount) std::abort();
    if (static_cast<int>(b->Type) < 0 || static_cast<int>(b->Type) > BRICK_TYPE_MAX) std::abort();
  }
  for (int i = 0; i < 60 && GameManager::State() == GameState::Playing; ++i) scene.RunFrame();
  fuzz::BackToMenu(scene);
  GameManager::ContinueEndless = false;
  GameManager::CurrentLevel = 0;
  return 0;
}
