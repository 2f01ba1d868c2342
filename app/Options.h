// Command-line options of the game and their parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brickfall {

struct Options {
  bool help = false;
  /// Run without a window, as fast as frames can be computed.
  bool headless = false;
  /// Frames to run; none means until the game quits (or SIGINT/SIGTERM).
  std::optional<std::int64_t> frames;
  /// Fixes every random draw of the run.
  std::uint64_t seed = 1;
  /// Where the persistent store lives; empty means the user's data directory.
  std::string dataDir;
};

struct ParseResult {
  Options options;
  /// Empty when the arguments were fine; otherwise one line saying what is wrong.
  std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& args);

/// The text printed by --help.
std::string HelpText();

}  // namespace brickfall
