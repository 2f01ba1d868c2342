// AboutMenu: the about screen. The back key returns to the main menu.
#pragma once

#include "menu/MenuScreen.h"

class AboutMenu : public MenuScreen {
 public:
  /// The back key returns to the main menu.
  void Update() override;

  AboutMenu() = default;
  AboutMenu(const AboutMenu&) = default;
};
