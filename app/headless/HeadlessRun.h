// The runs of the game that need no window: headless frames, the bot, the sound
// files. They stand on the engine and the game alone, so the plain `brickfall`
// executable links no window, font, image or HTTP library and starts quickly; a run
// that needs those goes on in `brickfall-window`, the build with everything.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "Options.h"
#include "engine/core/Scene.h"

namespace brickfall {

/// The name of the executable with the window, font, image and HTTP libraries, found
/// next to `brickfall`.
inline constexpr const char* WINDOW_BUILD_NAME = "brickfall-window";

/// Whether a run with these options needs the window build: a window (or offscreen
/// drawing: gallery, icon, screenshot) or a leaderboard service (an option or the
/// data directory's leaderboard.conf).
bool NeedsWindowBuild(const Options& options);

/// SIGINT and SIGTERM end the frame loop at the next frame.
void CatchStopSignals();
bool StopRequested();

/// What a watched bot run adds around the scene; empty for a headless one.
struct AutoplayWindow {
  /// Before the scene is built; false ends the run with exit code 1.
  std::function<bool(engine::Scene&)> Open;
  /// After each frame; false ends the run (the window was closed).
  std::function<bool(engine::Scene&)> AfterFrame;
  /// After the run, before the scene goes: adds to the summary; false fails the run.
  std::function<bool(engine::Scene&, nlohmann::json&)> Finish;
};

/// The bot's run; prints its summary line. Returns the exit code.
int RunAutoplay(const Options& options, const AutoplayWindow& window = {});

/// A headless run of frames; prints its summary line. Returns the exit code.
int RunHeadless(const Options& options);

/// Every sound of the game as a WAV file, with its levels.
int WriteSounds(const std::string& dir);

/// The command line of the plain executable: runs what needs no window, and hands
/// the rest to the window build (replacing this process). Returns the exit code.
int RunHeadlessCommandLine(int argc, char** argv);

}  // namespace brickfall
