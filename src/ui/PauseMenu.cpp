/*
 * Polls for the back press and resumes the game on it.
 */
#include "ui/PauseMenu.h"

#include "game/GameManager.h"

void PauseMenu::Update() {
  if (!TakeBackKey()) return;
  if (GameManager* gm = GameManager::i()) gm->ResumeGame();
}
