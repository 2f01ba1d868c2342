/*
 * Joins a window to a scene and saves the picture of a screenshot run. OpenGameWindow turns the
 * options into settings, opens the window, hooks up the pause on lost focus and the clipboard, and
 * lays the scene out before handing the window back. The focus callback keeps a reference to the
 * scene, so the scene must still exist whenever the window reports a lost focus.
 */
#include "WindowRun.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "engine/platform/Application.h"
#include "game/GameManager.h"

namespace brickfall {

engine::platform::WindowSettings WindowSettingsFor(const Options& options) {
  engine::platform::WindowSettings s;
  s.Title = "Brickfall";
  // An explicit size wins, even for a screenshot run; with neither, the width and height keep the
  // defaults of WindowSettings.
  if (options.window) {
    s.Width = options.window->width;
    s.Height = options.window->height;
  } else if (!options.screenshot.empty()) {
    s.Width = 720;
    s.Height = 1280;
  }
  s.Offscreen = !options.screenshot.empty();
  s.Software = options.software;
  s.TallestAspect = TALLEST_SCREEN_ASPECT;
  return s;
}

void PauseIfPlaying(engine::Scene& scene) {
  // Called by the window between frames: no frame has made the scene current.
  engine::Scene::CurrentScope current(scene);
  if (GameManager::State() != GameState::Playing) return;
  if (GameManager* gm = GameManager::i()) gm->PauseGame();
}

std::unique_ptr<engine::platform::WindowBackend> OpenGameWindow(engine::Scene& scene, const Options& options) {
  auto window = std::make_unique<engine::platform::WindowBackend>();
  if (!window->Open(WindowSettingsFor(options))) {
    std::fprintf(stderr, "brickfall: %s\n", window->Error().c_str());
    return nullptr;
  }
  window->OnFocusLost = [&scene] { PauseIfPlaying(scene); };
  // The sharer answers with a word for success and an empty string when SDL refuses the text; the
  // copier below gives the same answer as a bool.
  scene.App().SetTextSharer([](const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0 ? std::string("COPIED") : std::string();
  });
  scene.App().SetTextCopier([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
  window->Layout(scene);
  return window;
}

bool WriteScreenshot(engine::platform::WindowBackend& window, engine::Scene& scene, const std::string& path) {
  window.Layout(scene);
  window.Draw(scene, true);
  if (!window.SaveScreenshot(path)) {
    std::fprintf(stderr, "brickfall: %s\n", window.Error().c_str());
    return false;
  }
  return true;
}

}  // namespace brickfall
