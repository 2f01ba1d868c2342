// ScoreStars: the level-complete count-up. The level score is counted up in 101
// steps, the star marks light as it passes the level's thresholds, each ball left
// adds 50 bonus points, then the stars are stored and the end buttons appear.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

class ScoreStars : public engine::Component {
 public:
  engine::Handle<engine::Text> ScoreText;
  engine::Handle<engine::Text> BestScoreText;
  engine::Handle<engine::GameObject> First;
  engine::Handle<engine::GameObject> Second;
  engine::Handle<engine::GameObject> Third;
  /// Hidden during the count-up.
  engine::Handle<engine::GameObject> MainMenuButton;
  /// Hidden during the count-up.
  engine::Handle<engine::GameObject> NextLevelButton;
  /// Hidden during the count-up; its label asks for more stars while fewer than three are stored.
  engine::Handle<engine::GameObject> RetryButton;
  engine::Handle<engine::Text> RetryText;

  /// Starts a fresh count-up; only in the LevelComplete state.
  void StartCountScore();
  /// Lights the first unlit mark whose threshold `currScore` exceeds (at most one).
  void CheckStarsCount(float currScore);
  /// Stars lit in the current count-up.
  int StarsCount() const { return starsCount; }
  /// Most ticks of the ball bonus: a bigger supply is counted several balls a tick.
  static constexpr int MAX_COUNT_STEPS = 50;

  ScoreStars() = default;
  ScoreStars(const ScoreStars&) = default;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  engine::Routine CountScore();

  int starsCount = 0;
};
