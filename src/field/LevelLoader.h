// Reads and writes level profiles as JSON files, one file per level, with errors
// that name the file and the field. The format is described in assets/levels/README.md.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "field/LevelProfile.h"

/// One thing wrong with a level: the cell it is on (-1 when it is not about a cell) and why.
struct LevelProblem {
  int Column = -1;
  int Row = -1;
  std::string Reason;
  bool Blocking = true;
};

/// Outcome of loading one level file: a profile, or an error naming file and field
/// (or cell). Problems lists every blocking problem of a file that parsed but cannot
/// be played, so an editor can mark each cell.
struct LevelLoadResult {
  std::shared_ptr<LevelProfile> Profile;
  std::string Error;
  std::vector<LevelProblem> Problems;
  /// The level as read when only those problems refused it, for an editor to mend.
  std::shared_ptr<LevelProfile> Unplayable;
  bool Ok() const { return Profile != nullptr; }
};

/// Outcome of loading a folder: the good levels in level-number order (each
/// profile's `level` is its file's number), one error per file that was skipped, and
/// the numbers of the files that hold a number but failed to load.
struct LevelSetLoadResult {
  std::vector<std::shared_ptr<LevelProfile>> Levels;
  std::vector<std::string> Errors;
  std::vector<int> Broken;
};

/// Outcome of saving: empty Error on success.
struct LevelSaveResult {
  std::string Error;
  bool Ok() const { return Error.empty(); }
};

class LevelLoader {
 public:
  LevelLoader() = delete;

  /// Most balls a level may supply; the level-complete count-up stays short anyway.
  static constexpr int MAX_BALLS_COUNT = 999;
  /// Highest level number a file name may carry (the level list has a button for each).
  static constexpr int MAX_LEVEL_NUMBER = 999;

  /// Half the width between the side walls, and the top of the ball waiting in the
  /// launcher, in world units (the playfield's own geometry; app/BallsContent.h
  /// checks that they match).
  static constexpr float FIELD_HALF_WIDTH = 5.625f;
  static constexpr float LAUNCHER_BALL_TOP_Y = -5.25f;

  /// Blocking problems of a profile (a metal brick in row 0, a supply of 0,
  /// thresholds that do not rise, bricks outside the field...): empty when the level
  /// can be played. Used by ParseLevel/LoadLevelFile and by editors to mark cells.
  static std::vector<LevelProblem> Validate(const LevelProfile& profile);
  /// What makes a playable level odd rather than broken (Blocking false): bricks
  /// not linked to row 0, which fall as the level starts or hang from nothing.
  static std::vector<LevelProblem> Warnings(const LevelProfile& profile);
  /// "x 3, y 0: why" (or just "why" when the problem is not about a cell).
  static std::string Describe(const LevelProblem& problem);

  /// Loads one level file. Never throws; a failure is logged as an error and returned.
  static LevelLoadResult LoadLevelFile(const std::filesystem::path& path);
  /// Parses level JSON text; `name` stands for the file in error messages.
  static LevelLoadResult ParseLevel(const std::string& text, const std::string& name);

  /// Loads every *.json file of a folder, ordered by the number in the file name
  /// (the last run of digits: level_007.json is 7), which is the level's number.
  /// Files without a number (or one above MAX_LEVEL_NUMBER), files repeating a
  /// number (the name sorting first keeps it) and files that fail to load are
  /// skipped with an error.
  static LevelSetLoadResult LoadLevels(const std::filesystem::path& dir);

  /// The level number in a file name (last run of digits of the stem), or -1.
  static long long FileLevelNumber(const std::filesystem::path& path);

  /// Writes every field of the profile. Refuses (with an error) a profile the
  /// loader would reject (Validate's problems included) or whose arrays hold data
  /// outside its width x height grid.
  static LevelSaveResult SaveLevelFile(const LevelProfile& profile, const std::filesystem::path& path);
  /// The JSON text SaveLevelFile writes; fills `error` and returns "" when refused.
  static std::string FormatLevel(const LevelProfile& profile, std::string& error);
};
