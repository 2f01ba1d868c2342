#include "game/GameManager.h"

#include "ads/AdManager.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "field/LevelProfile.h"

namespace {
StoredInt& StateValue() {
  static StoredInt state{std::string(SaveKeys::STATE), static_cast<int>(GameState::MainMenu)};
  return state;
}
}  // namespace

void GameManager::ResetStaticsForNewScene() {
  Endless = false;
  Score = 0;
  BestScore = 0;
}

GameState GameManager::State() { return static_cast<GameState>(StateValue().Get()); }

void GameManager::SetState(GameState state) { StateValue() = static_cast<int>(state); }

void GameManager::AddPoints(int points) {
  if (State() != GameState::Playing) return;
  Score += points;
  if (!Endless) {
    PuzzleScore = Score;
    if (LevelProfile::main) UpdateBestScore(LevelProfile::main->level, PuzzleScore);
    return;
  }
  EndlessScore = Score;
  if (EndlessScore > EndlessBestScore) EndlessBestScore = EndlessScore.Get();
  BestScore = EndlessBestScore;
}

int GameManager::GetBestScore(int level) const {
  return engine::Scene::Current()->Store().GetInt(SaveKeys::BestScore(level), 0);
}

void GameManager::UpdateBestScore(int level, int score) {
  if (GetBestScore(level) >= score) return;
  engine::Scene::Current()->Store().SetInt(SaveKeys::BestScore(level), score);
  BestScore = score;
}

int GameManager::GetStarsCount(int levelNum) const {
  return engine::Scene::Current()->Store().GetInt(SaveKeys::Stars(levelNum), 0);
}

void GameManager::SetStarsCount(int levelNum, int count) {
  if (GetStarsCount(levelNum) >= count) return;
  engine::Scene::Current()->Store().SetInt(SaveKeys::Stars(levelNum), count);
}

void GameManager::OnLevelComplete() {
  if (AdManager* ads = AdManager::i()) ads->ShowInterstitial();
  Save();
  ContinuePuzzle = false;
  CurrentLevel = 0;
  if (LevelProfile::main && MaxLevel < LevelProfile::main->level + 1) MaxLevel = LevelProfile::main->level + 1;
  SetState(GameState::LevelComplete);
}

void GameManager::Save() { engine::Scene::Current()->Store().Flush(); }

void GameManager::Explode(engine::MeshExplosion* blast, engine::Vector3 pos) {
  if (!blast) throw engine::MissingReference("GameManager: no mesh explosion set");
  engine::GameObject& o = blast->Owner();
  o.SetPosition({pos.x, pos.y, o.Position().z});
  blast->ExplodeInRadius();
}

void GameManager::SimpleExplode(engine::Vector3 pos, float /*speed*/) {
  GameManager* gm = i();
  Explode(gm ? gm->SimpleBlast.Get() : nullptr, pos);
}

void GameManager::BombExplode(engine::Vector3 pos) {
  GameManager* gm = i();
  Explode(gm ? gm->BombBlast.Get() : nullptr, pos);
}
