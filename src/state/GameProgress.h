// GameProgress: the game manager's named statics, in the lowest game folder so that
// the field, the balls, the effects and the screens read the mode, the scores and the
// stored progress without the manager. GameManager derives from it, so every name
// also reads as GameManager::X. The stored properties read or write the store on
// every access (nothing is cached); Endless, Score and BestScore are only what the
// screens show, kept per scene, and are set again whenever a game starts.
#pragma once

#include <limits>
#include <string>

#include "engine/core/SceneStatic.h"
#include "state/GameState.h"
#include "state/SaveKeys.h"
#include "state/StoredValue.h"

struct GameProgress {
  /// Colour numbers are 0..ColorsCount-1.
  static constexpr int ColorsCount = 7;
  /// Brick kinds below Metall (kinds 0..9).
  static constexpr int BrickTypesCount = 10;

  // Values shown on screen (not stored): statics in code, kept by each scene, so a
  // new scene starts from these initial values.
  struct Shown {
    bool Endless = false;
    int Score = 0;
    int BestScore = 0;
  };
  /// True in the endless game, false in puzzle levels.
  static inline engine::SceneStatic<&Shown::Endless> Endless;
  /// Score of the game under way.
  static inline engine::SceneStatic<&Shown::Score> Score;
  /// Best score shown beside it: the level's best in puzzle mode, the endless best in endless mode.
  static inline engine::SceneStatic<&Shown::BestScore> BestScore;

  // Stored properties: every access reads or writes the store, nothing is cached.
  static inline StoredBool ContinueEndless{std::string(SaveKeys::CONTINUE_ENDLESS)};
  static inline StoredBool ContinuePuzzle{std::string(SaveKeys::CONTINUE_PUZZLE)};
  static inline StoredInt PuzzleScore{std::string(SaveKeys::PUZZLE_SCORE)};
  static inline StoredInt EndlessScore{std::string(SaveKeys::ENDLESS_SCORE)};
  static inline StoredInt EndlessBestScore{std::string(SaveKeys::ENDLESS_BEST_SCORE)};
  /// The endless best when the endless game in progress began (a score above it is a
  /// new best); unknown for a game begun before it was kept, which then celebrates nothing.
  static inline StoredInt EndlessBestAtStart{std::string(SaveKeys::ENDLESS_BEST_AT_START),
                                             std::numeric_limits<int>::max()};
  static inline StoredInt CurrentLevel{std::string(SaveKeys::CURRENT_LEVEL)};
  static inline StoredInt MaxLevel{std::string(SaveKeys::MAX_LEVEL), SaveKeys::MAX_LEVEL_DEFAULT};
  static inline StoredBool SoundOff{std::string(SaveKeys::SOUND)};
  /// Name used on the online leaderboard; the first read makes up a default one and stores it.
  static inline StoredPlayerName PlayerName;
  /// Balls left in the puzzle level in progress.
  static inline StoredInt BallsCount{std::string(SaveKeys::BALLS_COUNT)};

  /// The current state, read from the store on every call (MainMenu when absent).
  static GameState State();
  /// The same value as State().
  static GameState CurrentState() { return State(); }
  /// Writes the state through to the store; nothing else changes with it.
  static void SetState(GameState state);

  /// Best score stored for a puzzle level, 0 when none.
  static int GetBestScore(int level);
  /// Stores `score` as the level's best (and shows it) only when it beats the stored best.
  static void UpdateBestScore(int level, int score);
  /// Stars stored for a puzzle level, 0 when none.
  static int GetStarsCount(int levelNum);
  /// Stores `count` only when it is more than the stored stars: stars never decrease.
  static void SetStarsCount(int levelNum, int count);
};
