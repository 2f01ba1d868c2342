// The game in a window: opening it for the command line's options, the focus rule
// (leaving the window pauses a game in play), the summary line of a counted run.
#pragma once

#include <memory>
#include <string>

#include "Options.h"
#include "engine/platform/sdl/WindowBackend.h"

namespace brickfall {

/// The tallest screen the game uses whole (width over height): phones stand about
/// 9:21 inside their browser; a taller window has bars above and below.
inline constexpr float TALLEST_SCREEN_ASPECT = 9.0f / 22.0f;

/// The window settings the options ask for (a screenshot run draws offscreen).
engine::platform::WindowSettings WindowSettingsFor(const Options& options);

/// Opens the window for a run, wired to the game: losing the focus or being minimised
/// while a game is in play pauses it as the pause button does. Null (after printing
/// why) when no window opens.
std::unique_ptr<engine::platform::WindowBackend> OpenGameWindow(engine::Scene& scene, const Options& options);

/// Pauses the game the way its pause button does, when a game is in play.
void PauseIfPlaying(engine::Scene& scene);

/// Writes the screenshot a run asked for; false (after printing why) when it cannot.
bool WriteScreenshot(engine::platform::WindowBackend& window, engine::Scene& scene, const std::string& path);

}  // namespace brickfall
