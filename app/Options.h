// Command-line options of the game and their parser.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BotSkill.h"
#include "engine/platform/HttpTransport.h"

namespace brickfall {

/// Makes the transport a leaderboard run posts and reads through.
using NetworkFactory = std::function<std::unique_ptr<engine::HttpTransport>()>;

/// Frames a screenshot of the editor (--edit) runs when --frames is not given.
inline constexpr std::int64_t EDIT_SCREENSHOT_FRAMES = 40;

struct Options {
  bool help = false;
  /// Run without a window, as fast as frames can be computed.
  bool headless = false;
  /// Frames to run; none means until the game quits (or SIGINT/SIGTERM).
  std::optional<std::int64_t> frames;
  /// Fixes every random draw of the run. The command line draws a fresh one for
  /// every start unless --seed is given; code that builds Options itself (tests,
  /// benchmarks, the gallery) keeps this fixed default.
  std::uint64_t seed = 1;
  /// --seed was given.
  bool seedGiven = false;
  /// Print the version and exit.
  bool version = false;
  /// Where the persistent store lives; empty means the user's data directory (for
  /// --autoplay: a store in memory only).
  std::string dataDir;
  /// Where the game's data (levels/) is; empty means next to the executable.
  std::string assetsDir;
  /// The built-in bot plays instead of a player.
  bool autoplay = false;
  /// Autoplay: the puzzle levels to play, first to last (both from 1).
  struct LevelRange {
    int first = 1;
    int last = 1;
  };
  std::optional<LevelRange> levels;
  /// Autoplay: how well the bot plays.
  BotSkill bot = BotSkill::Expert;
  /// Rates every level of this directory with both bot skills and exits.
  std::string rateLevels;
  /// Rating: seeds per level and skill, and the PNG to draw the set's curve into.
  int rateSeeds = 100;
  std::string plot;
  /// Rating: every level's rating, each completed play included, as JSON into this file.
  std::string ratingJson;
  /// Autoplay: the endless game instead of puzzle levels.
  bool endless = false;
  /// Autoplay: play on the store as found (needs --data-dir): the game in progress
  /// is continued, and puzzle play starts from the level in progress or the first
  /// one not yet unlocked past.
  bool continueStore = false;
  /// Window size in screen points; none picks a 9:16 window sized to the display.
  struct WindowSize {
    int width = 0;
    int height = 0;
  };
  std::optional<WindowSize> window;
  /// Writes the last drawn frame to this PNG file at the end of the run; the run is
  /// drawn offscreen with the software renderer (no display needed) and unpaced.
  std::string screenshot;
  /// Draw with the software renderer even where a GPU driver exists.
  bool software = false;
  /// The leaderboard service as address + "/" + write code; empty: the config file
  /// leaderboard.conf in the data directory, else the local board.
  std::string leaderboard;
  /// Draws the game's icon into this PNG file and exits (the build makes the installed icon so).
  std::string writeIcon;
  /// The icon's width and height in pixels (the page's install icons need several).
  int iconSize = 256;
  /// Writes every synthesised sound into this directory as NAME.wav, prints each one's
  /// levels, and exits.
  std::string writeSounds;
  /// Opens this level file in the editor once the game is up (created when saved).
  std::string editFile;
  /// Adds the level of this share code to the player's levels and plays it.
  std::string playCode;
  /// The page's own address in the browser (the page passes it): shares are links to it.
  std::string pageAddress;
  /// Draws the gallery (every screen, brick kind and effect) into this directory and exits.
  std::string gallery;

  /// Not an option: the network of the executable that runs (RunCommandLine sets it
  /// from its Executable). Empty: the run reaches no network, and a configured
  /// leaderboard service is left alone for the board on this machine.
  NetworkFactory network;
};

struct ParseResult {
  Options options;
  /// Empty when the arguments were fine; otherwise one line saying what is wrong.
  std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& args);

/// The front of every command line: records the program name, parses the options
/// into `out`, and handles what ends the run at once (a bad option: one line and 2;
/// --help: the help and 0). Returns that exit code, or none when the run goes on.
std::optional<int> ReadCommandLine(int argc, char** argv, Options& out);

/// Without --seed, a fresh seed for the run (not for the gallery or the icon, which
/// keep their fixed one). ReadCommandLine does this; a front end without one calls it.
void PickSeed(Options& options);

/// `text` in single quotes with control characters and backslashes escaped, so an
/// error that echoes an argument stays one line.
std::string Quoted(std::string_view text);

/// The text printed by --help.
std::string HelpText();

/// "brickfall VERSION", as --version prints it.
std::string VersionText();

/// The seed line every run logs, so any game can be played again.
std::string SeedLogLine(std::uint64_t seed);

}  // namespace brickfall
