// The runs of the game that need no window: headless frames, the bot, the sound
// files. They stand on the engine and the game alone, so the plain `brickfall`
// executable links no window, font, image or HTTP library and starts quickly; a run
// that draws goes on in `brickfall-window`, the build with everything (the hand-off).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CommandLine.h"
#include "Options.h"
#include "engine/core/Scene.h"

namespace brickfall {

/// The name of the executable with the window, font, image and HTTP libraries, found
/// next to `brickfall`.
inline constexpr const char* WINDOW_BUILD_NAME = "brickfall-window";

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

/// The hand-off to the window build: replaces this process with `brickfall-window`
/// beside it, on the same command line. The plain executable takes it for the runs
/// that draw (a window, a screenshot, the gallery, the icon), which need the window,
/// font and image libraries it does not link; never for a headless run, which plays
/// here whatever the data folder holds. Returns only when the exec failed (exit code 1).
int HandOffToWindowBuild(const std::vector<std::string>& args);

/// The plain executable: draws through the hand-off, reaches no network.
Executable PlainExecutable();

}  // namespace brickfall
