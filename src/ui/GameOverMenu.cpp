/*
 * Picks the mark for a lost game as the screen is shown, then keeps two scene texts up to date.
 * Start looks the texts up by name, and Update throws if they are gone.
 */
#include "ui/GameOverMenu.h"

#include <string>

#include "engine/core/Scene.h"
#include "game/GameManager.h"
#include "state/GameProgress.h"

namespace {
engine::Text* SceneText(engine::Scene& scene, const char* name) {
  engine::GameObject* object = scene.Find(name);
  engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
  if (!text) throw engine::MissingReference(std::string("GameOverMenu: no active text object '") + name + "'");
  return text;
}
}  // namespace

bool GameOverMenu::IsNewBest() {
  // Compares with the best from before the game as well as the present one. With 100 at the start,
  // a score of 120 that has become the best counts; equalling 100 does not, nor does a score of 0.
  return GameProgress::Endless && GameProgress::Score > 0 && GameProgress::Score > GameProgress::EndlessBestAtStart &&
         GameProgress::Score >= GameProgress::EndlessBestScore;
}

void GameOverMenu::Show(TransitionDirection direction, Callback callback) {
  // Before the base Show, so the mark's pop-in starts with the screen.
  const bool best = IsNewBest();
  if (NewBestMark) NewBestMark->SetActive(best);
  if (ReasonMark) ReasonMark->SetActive(!best);
  MenuScreen::Show(direction, std::move(callback));
}

void GameOverMenu::Start() {
  scoreText = SceneText(GetScene(), "ScoreText");
  bestScoreText = SceneText(GetScene(), "BestScoreText");
}

void GameOverMenu::Update() {
  if (!scoreText || !bestScoreText) throw engine::MissingReference("GameOverMenu: score lines not found");
  scoreText->SetText("SCORE:" + std::to_string(GameProgress::Score));
  bestScoreText->SetText("BEST:" + std::to_string(GameProgress::BestScore));
  if (!TakeBackKey()) return;
  if (GameManager* gm = GameManager::i()) gm->OnShowMainMenuPressed();
}
