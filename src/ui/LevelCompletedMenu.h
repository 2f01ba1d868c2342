// LevelCompletedMenu: shown when a puzzle level is complete. Each show starts the
// score count-up and writes the level line; the balls line follows the balls left
// (counting down while the bonus is added). The back key does nothing here.
#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "menu/MenuScreen.h"

class LevelCompletedMenu : public MenuScreen {
 public:
  /// The remaining-balls line.
  engine::Handle<engine::Text> BallsCountText;
  /// The level-number line.
  engine::Handle<engine::Text> LevelNumText;

  /// Base Show, then starts the ScoreStars count-up and writes "LEVEL {n}".
  void Show(TransitionDirection direction = TransitionDirection::Forward, Callback callback = nullptr) override;
  /// Writes the balls line.
  void Update() override;

  LevelCompletedMenu() = default;
  LevelCompletedMenu(const LevelCompletedMenu&) = default;
  void OnCloned(const engine::CloneMap& map) override;
};
