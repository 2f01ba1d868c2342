// BrowserLoop: the game in a web page. The window backend draws into the page's
// canvas; this drives it from the browser's animation frame instead of a loop of our
// own (a page must return to the browser after every frame).
//
// Platform: emscripten (any browser with WebGL and IndexedDB).
// Depends on: the SDL2 window backend, emscripten's html5 API and IDBFS.
// Limitations: one page, one scene; the process never ends (closing the tab or going
// back past the game's first page is the only quit); saves reach the browser's storage asynchronously, so a tab closed
// in the same moment as a write may lose that last write, never an older one.
//
// The scene still runs in fixed 1/60 s steps, whatever the display's rate: one a
// frame on a 60 Hz display, never a burst after a stall (the window's FixedStepClock,
// so its DrawStats count the page's frames too). The page losing visibility, the browser's back gesture and Escape
// reach the game as focus loss and the back key; the store's file lives in the
// page's persistent file system (SAVE_DIR) and is copied to the browser's storage in
// the background after writes, and at once when the page is hidden or left. While a
// text field is edited, the page's own input element (which opens a phone's
// on-screen keyboard) holds the focus and its text is mirrored into the field. The
// sound device opens once the first picture is on screen. What it says on the
// application's behalf (its name, the question before leaving) is PageSettings'.
#pragma once

#include <functional>
#include <memory>

#include "engine/platform/sdl/WindowBackend.h"

namespace engine {
class Scene;
}

namespace engine::platform::web {

/// Where the page's persistent file system is mounted (the store goes there).
inline constexpr const char* SAVE_DIR = "/save";

class BrowserLoop {
 public:
  /// Takes the scene and its open window; both live as long as the page.
  BrowserLoop(std::unique_ptr<Scene> scene, std::unique_ptr<WindowBackend> window);
  ~BrowserLoop();

  /// Called when the page is hidden or the window loses the focus (the game pauses).
  std::function<void()> OnFocusLost;
  /// Hands the frames to the browser's animation frame; returns at once.
  void Start();

  /// One animation frame: input, the steps due since the last one, drawing (public
  /// for the browser's callbacks). Always true: the frames go on until the page is
  /// closed, since a page can't close itself (a quit leaves it only when there is a
  /// page to go back to, and the player agrees).
  bool Frame(double nowMs);
  /// The page is hidden or left: pause and save now.
  void Hidden();
  /// The browser's back gesture: the game's back key.
  void Back();
  /// The scene the page plays.
  Scene& GetScene() { return *scene_; }

 private:
  void FocusLost();
  void Leave();
  void SyncTextField();
  void SaveIfChanged(double nowMs);
  void Save();

  std::unique_ptr<Scene> scene_;
  std::unique_ptr<WindowBackend> window_;
  double lastSaveMs_ = 0;
  long long savedStamp_ = 0;
  bool firstFrame_ = true;
  // The page's input element is up for the field being edited.
  bool editing_ = false;
  int typedSeq_ = 0;
};

/// Mounts the persistent file system and reads the browser's copy into it; `ready`
/// runs once that is done (or failed: then saves last for this visit only, and the
/// page says so).
void LoadSaves(std::function<void()> ready);

}  // namespace engine::platform::web
