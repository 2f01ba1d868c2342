/*
 * Reads the arguments into options, picks a single run from them and returns that run's exit code.
 * Runs that draw go to the executable's own Draw; the rest are carried out here, where a
 * leaderboard without a network ends the program with code 2.
 */
#include "CommandLine.h"

#include <cstdio>

#include "RateLevelsRun.h"
#include "headless/HeadlessRun.h"

namespace brickfall {

RunKind ChooseRun(const Options& options) {
  // The order is the precedence: with both writeIcon and gallery set, the icon is written and the
  // gallery is ignored.
  if (!options.writeIcon.empty()) return RunKind::WriteIcon;
  if (!options.writeSounds.empty()) return RunKind::WriteSounds;
  if (!options.rateLevels.empty()) return RunKind::RateLevels;
  if (!options.gallery.empty()) return RunKind::Gallery;
  if (options.autoplay) return options.headless ? RunKind::HeadlessAutoplay : RunKind::WatchedAutoplay;
  return options.headless ? RunKind::Headless : RunKind::Window;
}

bool Draws(RunKind run) {
  switch (run) {
    case RunKind::WriteIcon:
    case RunKind::Gallery:
    case RunKind::WatchedAutoplay:
    case RunKind::Window:
      return true;
    case RunKind::WriteSounds:
    case RunKind::RateLevels:
    case RunKind::Headless:
    case RunKind::HeadlessAutoplay:
      return false;
  }
  return false;
}

int RunCommandLine(int argc, char** argv, const Executable& executable) {
  Options options;
  // A value here means the command line is already settled, and it becomes the exit code; an empty
  // result lets the run go on.
  if (std::optional<int> code = ReadCommandLine(argc, argv, options)) return *code;
  options.network = executable.Network;
  const RunKind run = ChooseRun(options);
  if (Draws(run)) {
    if (!executable.Draw) {
      std::fprintf(stderr, "brickfall: this executable draws nothing; run brickfall-window\n");
      return 1;
    }
    return executable.Draw(run, options, std::vector<std::string>(argv, argv + argc));
  }
  // A run without a window stays in this executable, so one asking for a service this
  // executable cannot reach is refused rather than played offline.
  if (!options.leaderboard.empty() && !options.network) {
    std::fprintf(stderr,
                 "brickfall: --leaderboard: this executable reaches no network; brickfall-window takes the same "
                 "options and posts\n");
    return 2;
  }
  switch (run) {
    case RunKind::WriteSounds:
      return WriteSounds(options.writeSounds);
    case RunKind::RateLevels:
      return RunRateLevels(options);
    case RunKind::HeadlessAutoplay:
      return RunAutoplay(options);
    // Only Headless reaches this branch, since the drawing runs have returned above.
    default:
      CatchStopSignals();
      return RunHeadless(options);
  }
}

}  // namespace brickfall
