// WindowBackend: the game in a window, with pixels, pointer, keys and pacing.
//
// Platform: SDL2 (desktop X11/Wayland, a phone's browser later; "offscreen" for tests
// and screenshots, with the software renderer, no display needed).
// Depends on: SDL2, SDL2_ttf (text), SDL2_image (PNG), fontconfig (font lookup).
// Limitations: one window, one scene; the pointer is the left mouse button or the
// first finger; sound is not its business (the scene's audio system opens the device).
//
// The scene's logic runs in fixed 1/60 s steps by a FixedStepClock, so every
// frame-counted behaviour holds on any display; drawing follows the display and is
// skipped when nothing on screen changed, and then the loop sleeps until the next
// event or step. The game's screen is the largest 9:16 area of the window
// (letterboxed), or, with a tallest aspect set, the whole height of a window
// narrower than 9:16 up to that aspect; the scene's Screen is that area in pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/FixedStepClock.h"
#include "engine/platform/sdl/Viewport.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {
class Scene;
class InputField;
}  // namespace engine

namespace engine::platform {

class TextCache;
class SpriteBook;
class SceneRenderer;

struct WindowSettings {
  std::string Title = "Window";
  /// Window size in screen points; 0 picks a 9:16 window 85 % of the display's height.
  int Width = 0, Height = 0;
  /// No display: SDL's offscreen driver and the software renderer (tests, screenshots).
  bool Offscreen = false;
  /// The software renderer even with a display.
  bool Software = false;
  /// Wait for the display's refresh when presenting.
  bool VSync = true;
  /// Aspect (width over height) of the game's screen inside the window.
  float Aspect = 9.0f / 16.0f;
  /// The narrowest aspect the screen may take: a window narrower than Aspect (a tall
  /// phone) gives the game its whole height, down to this aspect. 0: Aspect exactly.
  float TallestAspect = 0;
  /// Where to look first for the font files (empty: the system's).
  std::string FontDir;
  /// Draw every frame whole even where the target keeps its pixels (comparisons).
  bool FullRedraws = false;
};

/// Drawing times of the frames drawn so far.
struct DrawStats {
  std::int64_t Frames = 0;  // logic frames run (the clock's count)
  double FrameUsTotal = 0;  // their time (the steps the window ran itself)
  double FrameUsMax = 0;
  std::int64_t Drawn = 0;        // frames drawn (unchanged ones are skipped)
  std::vector<double> DrawUs;    // per drawn frame: build + submit
  std::int64_t DrawnPixels = 0;  // of the target, over the drawn frames
  double MeanUs() const;
  double PercentileUs(double p) const;
};

/// The clock and the waits the frame loop paces itself with. The real one reads the
/// steady clock and sleeps; tests give a display of any refresh rate on a made-up clock.
class Pacer {
 public:
  virtual ~Pacer() = default;
  /// Seconds on a steady clock.
  virtual double Now();
  /// Sleeps this long.
  virtual void Sleep(double seconds);
  /// Waits up to this long for an input event.
  virtual void WaitForEvents(double seconds);
  /// Called right after a frame was presented (a vsynced present returns at the display's refresh).
  virtual void Presented() {}
};

class WindowBackend {
 public:
  WindowBackend();
  ~WindowBackend();
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  /// Opens the window and renderer; false (with Error() saying why) when it cannot.
  bool Open(const WindowSettings& settings);
  const std::string& Error() const { return error_; }

  /// Called when the window loses the focus or is minimised (the game pauses).
  std::function<void()> OnFocusLost;
  /// Asked once per loop; true ends Run as closing the window does (a signal arrived).
  std::function<bool()> StopRequested;
  /// Replaces the real clock and waits (tests).
  void SetPacer(std::unique_ptr<Pacer> pacer) { pacer_ = std::move(pacer); }

  /// Reads pending window events into the scene's input. False once the window was closed.
  bool PumpEvents(Scene& scene);
  /// Handles one event as PumpEvents would (tests push synthetic events through it).
  void HandleEvent(Scene& scene, const SDL_Event& event);
  /// Sizes the scene's screen to the window's area the game's aspects allow.
  void Layout(Scene& scene);
  /// Builds the frame and draws it when it differs from the last drawn one (or when
  /// `force`). Presents what was drawn. Returns whether it drew.
  bool Draw(Scene& scene, bool force = false);
  /// Runs the scene until it quits, the window closes, or `maxFrames` logic frames
  /// ran (negative: no limit). Paced: real time, sleeping while idle; unpaced: one
  /// logic frame per drawn frame, as fast as possible.
  void Run(Scene& scene, std::int64_t maxFrames, bool paced);
  /// Runs the steps the clock owes at `nowSeconds` (on the pacer's clock), no more
  /// than bring the frames to `maxFrames` (negative: no limit). Returns how many ran.
  /// For a loop driven from outside (the page's animation frames).
  int RunDueSteps(Scene& scene, double nowSeconds, std::int64_t maxFrames = -1);
  /// The clock the frames run by; a loop driven by the display sets its own settings.
  FixedStepClock& StepClock() { return clock_; }
  void SetStepClock(FixedStepSettings settings) { clock_ = FixedStepClock(settings); }
  /// For a caller that runs the scene's frames itself (a watched bot): counts the
  /// frame just run, draws it, sleeps to the next 1/60 s when `paced`, and reads the
  /// events for the next one. False once the window was closed.
  bool AfterFrame(Scene& scene, bool paced);
  /// Writes the last drawn frame (the whole window) to a PNG file.
  bool SaveScreenshot(const std::string& path);
  /// Reads the last drawn frame as RGBA bytes, rows from the top (tests); drawn whole
  /// again first, or, with `redraw` false where the target keeps its pixels, as the frames left it.
  std::vector<std::uint8_t> ReadPixels(int& width, int& height, bool redraw = true);

  bool CloseRequested() const { return closeRequested_; }
  const Viewport& GetViewport() const { return viewport_; }
  /// The text field being edited (the selected control, focused), or nullptr.
  InputField* EditedField() const;
  const DrawStats& Stats() const { return stats_; }
  TextCache& Text() { return *text_; }
  SceneRenderer& Renderer() { return *scene_; }
  SDL_Renderer* SdlRenderer() { return renderer_; }
  SDL_Window* SdlWindow() { return window_; }
  /// The renderer's name ("software", "opengl", ...).
  std::string RendererName() const;

 private:
  Vector2 ToScreen(float windowX, float windowY) const;
  void UpdateTextInput(Scene& scene);

  WindowSettings settings_;
  std::string error_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<SpriteBook> sprites_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<Pacer> pacer_ = std::make_unique<Pacer>();
  Viewport viewport_;
  DrawStats stats_;
  bool closeRequested_ = false;
  bool exposed_ = true;  // the window needs a full redraw
  bool textInput_ = false;
  bool vsyncOn_ = false;
  bool keepsPixels_ = false;  // frames draw only what changed (SceneRenderer::SubmitChanged)
  std::int64_t finger_ = -1;  // the finger that acts as the pointer
  // The window's own loop sleeps to the step, so no step needs to run early. A third of
  // a second of steps at most: more than the longest wait at rest (REST_WAIT_MS), whose
  // steps must all run, so that only a real stall is dropped.
  FixedStepClock clock_{FixedStepSettings{Time::FRAME_STEP, 20, 0}};
  // Idle pacing: after QUIET_DRAWS batches of steps that changed nothing on screen and
  // had no input, the loop waits on events up to IDLE_WAIT_MS between batches; after
  // REST_DRAWS such batches (some seconds at rest) up to REST_WAIT_MS. Input wakes it
  // at once either way. Each batch builds the frame to see whether it changed, which
  // for a full wall costs more than the steps themselves.
  static constexpr int QUIET_DRAWS = 30;
  static constexpr int IDLE_WAIT_MS = 100;
  static constexpr int REST_DRAWS = QUIET_DRAWS + 30;
  static constexpr int REST_WAIT_MS = 250;
  int quietDraws_ = 0;
  bool input_ = false;
  void TimedFrame(Scene& scene);
  void CopyClockStats();
};

}  // namespace engine::platform
