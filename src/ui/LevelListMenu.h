// LevelListMenu: the screen holding the level buttons. The back key returns to the main menu.
#pragma once

#include "menu/MenuScreen.h"

class LevelListMenu : public MenuScreen {
 public:
  /// The back key returns to the main menu.
  void Update() override;

  LevelListMenu() = default;
  LevelListMenu(const LevelListMenu&) = default;
};
