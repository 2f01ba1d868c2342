// The one command line of the game's executables: parses the options, picks the run
// they ask for and runs it. What draws (a window, offscreen pictures) is behind one
// seam, the executable's Draw: `brickfall-window` draws itself, the plain `brickfall`
// (which links no window, font, image or HTTP library) hands the command line over to
// it. Every other run (headless frames, the bot without a window, the sound files, the
// level rating) runs in the executable it was started in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Options.h"

namespace brickfall {

/// The runs a command line can ask for.
enum class RunKind {
  WriteSounds,       // the sounds as WAV files
  RateLevels,        // both bots over a level folder
  Headless,          // frames without a window
  HeadlessAutoplay,  // the bot without a window
  WriteIcon,         // the icon, drawn offscreen
  Gallery,           // every screen, drawn offscreen
  WatchedAutoplay,   // the bot in a window (or offscreen with --screenshot)
  Window,            // a player's game in a window (or offscreen with --screenshot)
};

/// The run for options the parser accepted.
RunKind ChooseRun(const Options& options);

/// True for the runs that draw, which only an executable with the window libraries can.
bool Draws(RunKind run);

/// What the executable that runs the command line brings to it.
struct Executable {
  /// Runs what draws; `args` is the whole command line, the program name first.
  std::function<int(RunKind run, const Options& options, const std::vector<std::string>& args)> Draw;
  /// The network a leaderboard run talks through; empty: this executable reaches none.
  NetworkFactory Network;
};

/// Runs the program for these arguments; returns the process exit code.
int RunCommandLine(int argc, char** argv, const Executable& executable);

}  // namespace brickfall
