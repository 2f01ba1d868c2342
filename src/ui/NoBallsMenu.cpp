/*
 * Fills in the score and the number of bricks still standing as the screen is shown, and sends the
 * back key to the main menu.
 */
#include "ui/NoBallsMenu.h"

#include <string>

#include "field/Brick.h"
#include "field/Bricks.h"
#include "game/GameManager.h"
#include "state/GameProgress.h"

int NoBallsMenu::BricksLeft() {
  GameManager* gm = GameManager::i();
  if (!gm || !gm->Bricks) return 0;
  int left = 0;
  // Null slots and bricks already marked Destroyed are passed over.
  for (const auto& b : gm->Bricks->Items())
    if (b && !b->Destroyed) ++left;
  return left;
}

void NoBallsMenu::Update() {
  if (!TakeBackKey()) return;
  if (GameManager* gm = GameManager::i()) gm->OnShowMainMenuPressed();
}

void NoBallsMenu::Show(TransitionDirection direction, Callback callback) {
  if (ScoreText) ScoreText->SetText("SCORE:" + std::to_string(GameProgress::Score));
  if (BricksLeftText) BricksLeftText->SetText("BRICKS LEFT:" + std::to_string(BricksLeft()));
  MenuScreen::Show(direction, std::move(callback));
}
