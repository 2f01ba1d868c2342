// The whole game's scene drawn through the real window backend, offscreen (SDL's
// offscreen driver and software renderer: no display needed), with helpers to read
// the drawn pixels and to send the window real SDL events.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WindowRun.h"
#include "engine/platform/sdl/WindowBackend.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSceneFixture.h"

namespace window_test {

struct Rgb {
  int r = 0, g = 0, b = 0;
  int Luminance() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

class WindowTest : public game_test::GameSceneTest {
 protected:
  ~WindowTest() override { window.reset(); }

  /// Builds the game and lets the start-up fade finish on the main menu.
  void BuildToMainMenu() {
    Build();
    for (int i = 0; i < 300 && scene->Find("ScreenFade"); ++i) Frames(1);
    // And at rest: the fader's tail and the menu's fade-up have played out.
    Frames(30);
  }

  /// Opens the offscreen window at this size (window points = pixels offscreen).
  void Open(int width, int height) {
    window = std::make_unique<engine::platform::WindowBackend>();
    engine::platform::WindowSettings settings;
    settings.Title = "test";
    settings.Width = width;
    settings.Height = height;
    settings.Offscreen = true;
    settings.TallestAspect = brickfall::TALLEST_SCREEN_ASPECT;
    ASSERT_TRUE(window->Open(settings)) << window->Error();
    window->OnFocusLost = [this] { brickfall::PauseIfPlaying(*scene); };
    window->Layout(*scene);
  }

  /// Draws the scene as it stands and reads the frame back.
  void Draw() {
    window->Layout(*scene);
    window->Draw(*scene, true);
    pixels = window->ReadPixels(width, height);
    ASSERT_FALSE(pixels.empty());
  }

  /// Pixel at target coordinates (origin top left).
  Rgb At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    const std::uint8_t* p =
        &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
  }

  /// Pixel at the engine's screen point (origin at the bottom left of the viewport).
  Rgb AtScreen(engine::Vector2 p) const {
    auto [x, y] = ToWindow(p);
    return At(x, y);
  }

  /// Window coordinates of an engine screen point (offscreen windows have no DPI scale).
  std::array<int, 2> ToWindow(engine::Vector2 p) const {
    const auto& v = window->GetViewport();
    return {v.X + static_cast<int>(p.x), v.Y + v.Height - static_cast<int>(p.y)};
  }

  /// A left click at an engine screen point, through SDL's event queue.
  void Click(engine::Vector2 p) {
    auto [x, y] = ToWindow(p);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = SDL_GetWindowID(window->SdlWindow());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
      e.button.clicks = 1;
      SDL_PushEvent(&e);
    }
    window->PumpEvents(*scene);
  }

  /// The pointer pressed at `from`, dragged to `to` over a few frames, and let go.
  void Drag(engine::Vector2 from, engine::Vector2 to) {
    auto send = [this](Uint32 type, engine::Vector2 p) {
      auto [x, y] = ToWindow(p);
      SDL_Event e{};
      e.type = type;
      if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window->SdlWindow());
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
      } else {
        e.button.windowID = SDL_GetWindowID(window->SdlWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
      }
      SDL_PushEvent(&e);
      window->PumpEvents(*scene);
      Frames(1);
    };
    send(SDL_MOUSEBUTTONDOWN, from);
    for (int k = 1; k <= 4; ++k) send(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(k) / 4));
    send(SDL_MOUSEBUTTONUP, to);
  }

  /// Text typed on the keyboard, as SDL delivers it (UTF-8, a piece at a time).
  void Type(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window->SdlWindow());
    SDL_strlcpy(e.text.text, utf8.c_str(), sizeof(e.text.text));
    SDL_PushEvent(&e);
    window->PumpEvents(*scene);
  }

  void PushKey(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window->SdlWindow());
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = modifiers;
    SDL_PushEvent(&e);
    window->PumpEvents(*scene);
  }

  void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window->SdlWindow());
    e.window.event = event;
    SDL_PushEvent(&e);
    window->PumpEvents(*scene);
  }

  /// The object's rectangle in the engine's screen pixels.
  static engine::Rect RectOf(const engine::GameObject& o) { return engine::RectTransform::ScreenRectOf(o); }

  engine::GameObject& MainMenuChild(const std::string& name) {
    engine::GameObject* o = Screen("MainMenu").Owner().FindChild(name);
    if (!o) throw std::runtime_error("no " + name + " on the main menu");
    return *o;
  }

  std::unique_ptr<engine::platform::WindowBackend> window;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
};

}  // namespace window_test
