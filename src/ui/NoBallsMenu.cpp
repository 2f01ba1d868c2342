/*
 * Sends the back key to the game manager's main-menu action and otherwise behaves as the base
 * screen.
 */
#include "ui/NoBallsMenu.h"

#include "game/GameManager.h"

void NoBallsMenu::Update() {
  if (!TakeBackKey()) return;
  if (GameManager* gm = GameManager::i()) gm->OnShowMainMenuPressed();
}

void NoBallsMenu::Show(TransitionDirection direction, Callback callback) {
  MenuScreen::Show(direction, std::move(callback));
}
