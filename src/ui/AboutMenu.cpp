/*
 * Polls the back key each frame; with no game manager, a taken press does nothing.
 */
#include "ui/AboutMenu.h"

#include "game/GameManager.h"

void AboutMenu::Update() {
  if (!TakeBackKey()) return;
  if (GameManager* gm = GameManager::i()) gm->OnShowMainMenuPressed();
}
