#include "ui/LevelCompletedMenu.h"

#include <string>

#include "field/LevelProfile.h"
#include "game/GameManager.h"
#include "ui/ScoreStars.h"

void LevelCompletedMenu::Show(TransitionDirection direction, Callback callback) {
  // A second Show on the shown screen would start a second count-up over the same
  // balls: the bonus twice and the stored count below zero.
  const bool alreadyShown = CanvasGroup() && CanvasGroup()->Alpha > 0;
  MenuScreen::Show(direction, std::move(callback));
  if (alreadyShown) return;
  auto* stars = Owner().GetComponentInChildren<ScoreStars>();
  if (!stars) throw engine::MissingReference("LevelCompletedMenu: no active ScoreStars in the screen");
  stars->StartCountScore();
  if (!LevelNumText) throw engine::MissingReference("LevelCompletedMenu: no level line set");
  const LevelProfile* level = GameManager::CurrentProfile();
  if (!level) throw engine::MissingReference("LevelCompletedMenu: no current level");
  LevelNumText->SetText("LEVEL " + std::to_string(level->level));
}

void LevelCompletedMenu::Update() {
  GameManager* gm = GameManager::i();
  if (!gm || !BallsCountText) return;
  BallsCountText->SetText("BALLS:" + std::to_string(gm->BallsCount.Get()));
}

void LevelCompletedMenu::OnCloned(const engine::CloneMap& map) {
  map.Remap(BallsCountText);
  map.Remap(LevelNumText);
}
