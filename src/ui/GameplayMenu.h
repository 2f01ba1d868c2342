// GameplayMenu: the in-game heads-up display (score, best score, level). Not a menu
// screen: its object stays active and it is shown and hidden through its opacity.
// The back key pauses the game, unless a menu screen is shown: the topmost screen
// takes the press first.
#pragma once

#include <optional>

#include "engine/core/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "menu/Hud.h"

class MenuSystem;

class GameplayMenu : public Hud {
 public:
  /// Fades in (at the tween runner's next update) and writes the level line.
  void Show() override;
  /// Fades out (at the tween runner's next update).
  void Hide() override;

  /// Takes the canvas group and the "Score", "BestScore" and "LevelNum" texts; transparent.
  void Start() override;
  /// Writes the score lines; the back key pauses.
  void Update() override;

  GameplayMenu() = default;
  GameplayMenu(const GameplayMenu&) = default;

 private:
  void FindParts();
  engine::Text* ChildText(const char* name) const;
  bool AnyScreenShown();

  engine::Handle<engine::CanvasGroup> canvasGroup;
  engine::Handle<engine::Text> scoreText;
  engine::Handle<engine::Text> bestScoreText;
  engine::Handle<engine::Text> levelNumText;
  engine::Handle<MenuSystem> menuSystem;
  // What the score lines show now; empty until first written.
  std::optional<int> shownScore;
  std::optional<int> shownBestScore;
};
