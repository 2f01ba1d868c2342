// Autoplay: runs a built scene with the bot at the controls and sums up the play.
// Menus are driven through the game manager's actions and the level buttons; only the
// shots go through the input, as taps.
//
// Puzzle levels: the store is erased first, so play starts from a first start's
// progress. Each level after a completed one is reached through the next-level
// action, as a player would; a lost level (no balls left, or the wall came down)
// counts as played, and the next one is started through its level button's
// LoadLevel(), which does not test the lock (the unlocked level would otherwise stop
// the run there). A completed level is left only once its count-up has stored the
// stars.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "Options.h"
#include "engine/core/Scene.h"
#include "engine/platform/FixedStepClock.h"

namespace brickfall {

class Autoplay {
 public:
  /// A level that runs this many frames without ending fails the run.
  std::int64_t LevelFrameLimit = 60000;
  /// Frames allowed for the menus to settle and for a level's count-up.
  static constexpr std::int64_t MENU_FRAME_LIMIT = 600;
  static constexpr std::int64_t COUNT_UP_FRAME_LIMIT = 6000;

  struct Result {
    /// The summary line's fields (levels_* , stars and score for levels; endless_score
    /// for the endless game; frames and the time per frame always).
    nlohmann::json Summary;
    /// Empty when the run went well; otherwise what failed.
    std::string Error;
  };

  /// `scene` was built by BuildScene for these options and has run no frame yet.
  Autoplay(engine::Scene& scene, const Options& options);

  /// Called after every frame when set (a window draws and paces there); returning
  /// false ends the run as a spent frame budget would (the window was closed).
  std::function<bool()> AfterFrame;

  /// Plays what the options ask for and sums it up. Errors logged during the run
  /// make it fail too.
  Result Run();

 private:
  /// One frame, timed; false once the run's frame budget (--frames) is spent.
  bool Step();
  /// Frames until `done` holds; false (with `error` set) when `limit` frames pass first.
  template <class Done>
  bool RunUntil(Done done, std::int64_t limit, const std::string& what);
  void PlayLevels(int first, int last, Result& result);
  void PlayEndless(Result& result);

  engine::Scene& scene;
  const Options& options;
  // Counts and times the bot's frames (run as fast as they come, or paced by a window).
  engine::platform::FixedStepClock clock;
  bool budgetSpent = false;
  std::string error;
};

}  // namespace brickfall
