// PlayerLevels: the levels players make, kept as level files in a folder of the data
// directory of their own, apart from the numbered levels and their progress.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "field/LevelProfile.h"

class PlayerLevels {
 public:
  PlayerLevels() = delete;

  /// The folder inside the data directory.
  static constexpr const char* FOLDER = "levels";

  struct Entry {
    std::filesystem::path File;
    /// The level, or none when the file does not load (Error says why).
    std::shared_ptr<LevelProfile> Level;
    std::string Error;
  };
  /// Every level file of `dir`, by name.
  static std::vector<Entry> List(const std::filesystem::path& dir);
  /// A file name in `dir` that no level has yet (my_level_001.json, 002, ...).
  static std::filesystem::path NewFile(const std::filesystem::path& dir);
  /// Saves a level (one received as a share code) under a new name; "" and `error` on failure.
  static std::filesystem::path Add(const std::filesystem::path& dir, const LevelProfile& level, std::string& error);
  /// Where a level's share code is written beside it.
  static std::filesystem::path ShareFile(const std::filesystem::path& levelFile);
  static bool WriteShareCode(const std::filesystem::path& levelFile, const std::string& code);
};
