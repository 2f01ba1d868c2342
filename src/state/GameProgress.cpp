/*
 * Reads and writes the state, the best scores and the stars through the current scene's store. The
 * two update methods compare with the stored number first and write only a higher one, so
 * repeating a call changes nothing.
 */
#include "state/GameProgress.h"

#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"

namespace {
StoredInt& StateValue() {
  static StoredInt state{std::string(SaveKeys::STATE), static_cast<int>(GameState::MainMenu)};
  return state;
}

// The same store every stored property goes to.
engine::KeyValueStore& Store() { return engine::Scene::Current()->Store(); }
}  // namespace

GameState GameProgress::State() { return static_cast<GameState>(StateValue().Get()); }

void GameProgress::SetState(GameState state) { StateValue() = static_cast<int>(state); }

int GameProgress::GetBestScore(int level) { return Store().GetInt(SaveKeys::BestScore(level), 0); }

void GameProgress::UpdateBestScore(int level, int score) {
  // A tie stops here too. With nothing stored the best reads 0, so a score of 0 writes no key and
  // leaves the shown BestScore alone.
  if (GetBestScore(level) >= score) return;
  Store().SetInt(SaveKeys::BestScore(level), score);
  BestScore = score;
}

int GameProgress::GetStarsCount(int levelNum) { return Store().GetInt(SaveKeys::Stars(levelNum), 0); }

void GameProgress::SetStarsCount(int levelNum, int count) {
  if (GetStarsCount(levelNum) >= count) return;
  Store().SetInt(SaveKeys::Stars(levelNum), count);
}
