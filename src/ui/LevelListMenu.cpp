/*
 * Polls for the back press and passes it to the game manager.
 */
#include "ui/LevelListMenu.h"

#include "game/GameManager.h"

void LevelListMenu::Update() {
  if (!TakeBackKey()) return;
  if (GameManager* gm = GameManager::i()) gm->OnShowMainMenuPressed();
}
