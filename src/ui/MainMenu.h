// MainMenu: the first screen. Its continue button is usable, and coloured so, only
// while a puzzle level is in progress; the back key quits the game.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "menu/MenuScreen.h"

class MainMenu : public MenuScreen {
 public:
  /// Resumes the puzzle level in progress; enabled (and coloured below) only while
  /// there is one.
  engine::Handle<engine::Button> continueBtn;
  engine::Color32 enabledBtnColor{108, 196, 253, 255};
  engine::Color32 disabledBtnColor{64, 64, 64, 255};
  engine::Color32 enabledTextColor{255, 204, 0, 255};
  engine::Color32 disabledTextColor{128, 128, 128, 255};

  /// Enables or disables the continue button, colours its image and text, and names
  /// the level it continues ("CONTINUE LEVEL 7").
  void SetActiveContinueButton(bool isActive);

  /// The continue button follows whether a level is in progress.
  void OnEnable() override;
  /// The same, when the level in progress was dropped under the shown menu.
  void OnProgressChanged() override;
  /// Base Show, then the menu's music plays (carrying on if it already does).
  void Show(TransitionDirection direction = TransitionDirection::Forward, Callback callback = nullptr) override;
  /// The back key quits.
  void Update() override;

  MainMenu() = default;
  MainMenu(const MainMenu&) = default;
};
