// PauseMenu: shown over the game while it is paused; never on the menu history.
// The back key resumes the game.
#pragma once

#include "menu/MenuScreen.h"

class PauseMenu : public MenuScreen {
 public:
  /// The back key resumes the game.
  void Update() override;

  PauseMenu() = default;
  PauseMenu(const PauseMenu&) = default;
};
