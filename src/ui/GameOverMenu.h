// GameOverMenu: the end of a lost game. Its score lines follow the running score
// and the best score every frame it is shown; the back key returns to the main menu.
#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "menu/MenuScreen.h"

class GameOverMenu : public MenuScreen {
 public:
  /// Shown only when an endless game ends above the best it began with.
  engine::Handle<engine::GameObject> NewBestMark;
  /// Shown in its place otherwise: what ended the game.
  engine::Handle<engine::GameObject> ReasonMark;

  /// True when the game just ended is an endless game that beat the best it began with.
  static bool IsNewBest();
  void Show(TransitionDirection direction = TransitionDirection::Forward, Callback callback = nullptr) override;
  /// Finds the "ScoreText" and "BestScoreText" objects anywhere in the scene.
  void Start() override;
  /// Writes the score lines; the back key returns to the main menu.
  void Update() override;

  GameOverMenu() = default;
  GameOverMenu(const GameOverMenu&) = default;
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(NewBestMark);
    map.Remap(ReasonMark);
  }

 private:
  engine::Handle<engine::Text> scoreText;
  engine::Handle<engine::Text> bestScoreText;
};
