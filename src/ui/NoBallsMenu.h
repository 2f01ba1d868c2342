// NoBallsMenu: shown when a puzzle level's balls ran out. The back key returns to the main menu.
#pragma once

#include "ui/MenuScreen.h"

class NoBallsMenu : public MenuScreen {
 public:
  void Show(TransitionDirection direction = TransitionDirection::Forward, Callback callback = nullptr) override;
  /// The back key returns to the main menu.
  void Update() override;

  NoBallsMenu() = default;
  NoBallsMenu(const NoBallsMenu&) = default;
};
