// NoBallsMenu: shown when a puzzle level's balls ran out. The back key returns to the main menu.
#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

#include "menu/MenuScreen.h"

class NoBallsMenu : public MenuScreen {
 public:
  /// "SCORE:{0}": the level's score.
  engine::Handle<engine::Text> ScoreText;
  /// "BRICKS LEFT:{0}": what stood when the last ball went.
  engine::Handle<engine::Text> BricksLeftText;

  /// Bricks of the wall whose destruction has not begun.
  static int BricksLeft();
  void Show(TransitionDirection direction = TransitionDirection::Forward, Callback callback = nullptr) override;
  /// The back key returns to the main menu.
  void Update() override;

  NoBallsMenu() = default;
  NoBallsMenu(const NoBallsMenu&) = default;
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(ScoreText);
    map.Remap(BricksLeftText);
  }
};
