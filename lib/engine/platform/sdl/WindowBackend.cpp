#include "engine/platform/sdl/WindowBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <string_view>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/EditKey.h"
#include "engine/platform/sdl/FontFinder.h"
#include "engine/platform/sdl/SceneRenderer.h"
#include "engine/platform/sdl/SpriteBook.h"
#include "engine/platform/sdl/TextCache.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace engine::platform {

namespace {

using Clock = std::chrono::steady_clock;

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// SDL is set up once per process and stays up: tests open many windows in turn.
bool InitSdl(bool offscreen, std::string& error) {
  static bool videoUp = false, offscreenUp = false;
  if (videoUp && offscreenUp != offscreen) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoUp = false;
  }
  if (!videoUp) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, offscreen ? "offscreen" : "");
    // Fingers are read as fingers; no mouse events made from them as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Sound goes through the audio system; a screen saver may run while a menu waits.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot open a window (is there a display?): ") + SDL_GetError() +
              "; --headless runs without one, --screenshot draws offscreen";
      return false;
    }
    videoUp = true;
    offscreenUp = offscreen;
  }
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("cannot start the font renderer: ") + TTF_GetError();
    return false;
  }
  static bool imageUp = false;
  if (!imageUp) {
    IMG_Init(IMG_INIT_PNG);
    imageUp = true;
  }
  return true;
}

// A GPU driver shows as a render node; without one, "accelerated" means GL on the CPU.
bool HasGpuDevice() {
#ifdef __EMSCRIPTEN__
  return true;  // a page draws through WebGL; the browser knows where that runs best
#endif
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

// True when the renderer draws through a GL implementation that runs on the CPU.
bool IsSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
  const unsigned char* name = getString(GL_RENDERER_NAME);
  if (!name) return false;
  std::string_view n(reinterpret_cast<const char*>(name));
  return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos || n.find("Software") != n.npos;
}

}  // namespace

double Pacer::Now() { return ::engine::platform::Now(); }
void Pacer::Sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
void Pacer::WaitForEvents(double seconds) {
  SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000)));
}

double DrawStats::MeanUs() const {
  return DrawUs.empty() ? 0 : std::accumulate(DrawUs.begin(), DrawUs.end(), 0.0) / static_cast<double>(DrawUs.size());
}

double DrawStats::PercentileUs(double p) const {
  if (DrawUs.empty()) return 0;
  std::vector<double> sorted = DrawUs;
  std::sort(sorted.begin(), sorted.end());
  auto k = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
  return sorted[std::min(sorted.size() - 1, k == 0 ? 0 : k - 1)];
}

WindowBackend::WindowBackend() = default;

WindowBackend::~WindowBackend() {
  if (textInput_) SDL_StopTextInput();
  scene_.reset();
  sprites_.reset();
  text_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool WindowBackend::Open(const WindowSettings& settings) {
  settings_ = settings;
  if (!InitSdl(settings.Offscreen, error_)) return false;

  FontFiles fonts = FindFonts(settings.FontDir);
  if (!fonts.Error.empty()) {
    error_ = fonts.Error;
    return false;
  }

  int w = settings.Width, h = settings.Height;
  if (w <= 0 || h <= 0) {
    SDL_Rect usable{0, 0, 1080, 1920};
    if (settings.Offscreen || SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 720, 1280};
    h = settings.Offscreen ? 1280 : static_cast<int>(static_cast<float>(usable.h) * 0.85f);
    w = static_cast<int>(std::lround(static_cast<float>(h) * settings.Aspect));
  }
#ifdef __EMSCRIPTEN__
  // The 2D renderer never tests depth: no depth buffer for the page to clear each frame.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.Offscreen) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // A player can't shrink the window past use; an offscreen picture (a small icon) may be any size.
  if (!settings.Offscreen) SDL_SetWindowMinimumSize(window_, 180, 240);

  bool software = settings.Software || settings.Offscreen || !HasGpuDevice();
  // The software renderer draws into the window's own framebuffer; uploading that to a
  // GL texture each frame (the default where GL exists, even a CPU one) doubles the cost.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 rflags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (settings.VSync && !settings.Offscreen) rflags |= SDL_RENDERER_PRESENTVSYNC;
  renderer_ = SDL_CreateRenderer(window_, -1, rflags);
  if (renderer_ && !software && IsSoftwareGl(renderer_)) {
    // GL drawn by the CPU (llvmpipe under a virtual X server) is slower and far heavier
    // than the renderer's own software path.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_ && !software) {
    // No GPU driver: the software renderer draws the same picture.
    rflags = SDL_RENDERER_SOFTWARE;
    if (settings.VSync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
  }
  if (!renderer_) {
    error_ = std::string("cannot make a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  vsyncOn_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  // The software renderer draws straight into the window's surface, which keeps its
  // pixels from one present to the next.
  keepsPixels_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 && !settings.FullRedraws;
#ifdef __EMSCRIPTEN__
  // So does the page's canvas when the browser agreed to keep it (see its index.html).
  keepsPixels_ = !settings.FullRedraws && EM_ASM_INT({ return Module.pageCanvasKeepsPixels ? 1 : 0; });
#endif

  text_ = std::make_unique<TextCache>(renderer_, fonts.Regular, fonts.Bold);
  sprites_ = std::make_unique<SpriteBook>(renderer_);
  scene_ = std::make_unique<SceneRenderer>(renderer_, *text_, *sprites_);
  scene_->TrackChanges = keepsPixels_;
  Log::Info(std::string("Window: ") + std::to_string(w) + "x" + std::to_string(h) + ", renderer " + info.name +
            (vsyncOn_ ? ", vsync" : ""));
  return true;
}

std::string WindowBackend::RendererName() const {
  SDL_RendererInfo info{};
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return {};
  return info.name;
}

void WindowBackend::Layout(Scene& scene) {
  int tw = 0, th = 0;
  SDL_GetRendererOutputSize(renderer_, &tw, &th);
  Viewport v;
  v.TargetWidth = tw;
  v.TargetHeight = th;
  // The largest area of the game's aspect that fits, centred: bars, never a stretch.
  // A window narrower than that aspect is used whole, as far as the tallest aspect allows.
  const float windowAspect = static_cast<float>(tw) / static_cast<float>(std::max(1, th));
  float aspect = settings_.Aspect;
  if (settings_.TallestAspect > 0 && windowAspect < aspect)
    aspect = std::max(windowAspect, std::min(settings_.TallestAspect, aspect));
  if (windowAspect > aspect) {
    v.Height = th;
    v.Width = std::max(1, static_cast<int>(std::lround(static_cast<float>(th) * aspect)));
  } else {
    v.Width = tw;
    v.Height = std::max(1, static_cast<int>(std::lround(static_cast<float>(tw) / aspect)));
  }
  v.X = (tw - v.Width) / 2;
  v.Y = (th - v.Height) / 2;
  if (v.Width != viewport_.Width || v.Height != viewport_.Height || v.X != viewport_.X || v.Y != viewport_.Y)
    exposed_ = true;
  viewport_ = v;
  scene.GetScreen().width = v.Width;
  scene.GetScreen().height = v.Height;
}

Vector2 WindowBackend::ToScreen(float windowX, float windowY) const {
  // Window points to target pixels (high-DPI displays have more pixels than points),
  // then to the game's screen: origin at the bottom left of the letterboxed area.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  float sx = static_cast<float>(viewport_.TargetWidth) / static_cast<float>(std::max(1, ww));
  float sy = static_cast<float>(viewport_.TargetHeight) / static_cast<float>(std::max(1, wh));
  float px = windowX * sx - static_cast<float>(viewport_.X);
  float py = windowY * sy - static_cast<float>(viewport_.Y);
  return {px, static_cast<float>(viewport_.Height) - py};
}

void WindowBackend::HandleEvent(Scene& scene, const SDL_Event& e) {
  Input& input = scene.GetInput();
  input_ = true;
  auto inside = [this](Vector2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(viewport_.Width) &&
           p.y <= static_cast<float>(viewport_.Height);
  };
  switch (e.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (OnFocusLost) OnFocusLost();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          if (OnFocusLost) OnFocusLost();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          exposed_ = true;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          input.QueuePointerLeave();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (Vector2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)); inside(p))
        input.QueuePointerDown(p);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      input.QueuePointerUp(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.QueuePointerMove(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), true);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are fractions of the window.
      int ww = 1, wh = 1;
      SDL_GetWindowSize(window_, &ww, &wh);
      Vector2 p = ToScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
      auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (finger_ < 0 && inside(p)) {
          finger_ = id;
          input.QueuePointerDown(p);
        }
      } else if (id == finger_) {
        if (e.type == SDL_FINGERUP) {
          input.QueuePointerUp(p);
          finger_ = -1;
        } else {
          input.QueuePointerMove(p);
        }
      }
      break;
    }
    case SDL_KEYDOWN: {
      SDL_Keycode key = e.key.keysym.sym;
      bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      bool ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
      if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        if (!e.key.repeat) input.QueueBack();
      } else if (key == SDLK_BACKSPACE) {
        input.QueueKey(EditKey::Backspace, shift);
      } else if (key == SDLK_DELETE) {
        input.QueueKey(EditKey::Delete, shift);
      } else if (key == SDLK_LEFT) {
        input.QueueKey(EditKey::Left, shift);
      } else if (key == SDLK_RIGHT) {
        input.QueueKey(EditKey::Right, shift);
      } else if (key == SDLK_HOME) {
        input.QueueKey(EditKey::Home, shift);
      } else if (key == SDLK_END) {
        input.QueueKey(EditKey::End, shift);
      } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        input.QueueKey(EditKey::Submit, shift);
      } else if (key == SDLK_a && ctrl) {
        input.QueueKey(EditKey::SelectAll, shift);
      } else if (key == SDLK_v && ctrl && SDL_HasClipboardText()) {
        // A paste is typing of the clipboard's text (a share code, a name).
        if (char* text = SDL_GetClipboardText()) {
          input.QueueText(text);
          SDL_free(text);
        }
      }
      break;
    }
    case SDL_TEXTINPUT:
      input.QueueText(e.text.text);
      break;
    default:
      break;
  }
}

bool WindowBackend::PumpEvents(Scene& scene) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(scene, e);
  Layout(scene);
  return !closeRequested_;
}

InputField* WindowBackend::EditedField() const {
  if (EventSystem* events = scene_->Events())
    if (GameObject* selected = events->CurrentSelected())
      if (auto* field = selected->GetComponent<InputField>(); field && field->IsFocused()) return field;
  return nullptr;
}

void WindowBackend::UpdateTextInput(Scene& scene) {
  // The keyboard (on a phone, the on-screen one) is up only while a field is edited.
  (void)scene;
  bool editing = EditedField() != nullptr;
  if (editing == textInput_) return;
  textInput_ = editing;
  if (editing)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

bool WindowBackend::Draw(Scene& scene, bool force) {
  auto begin = Clock::now();
  bool changed = scene_->Build(scene, viewport_);
  UpdateTextInput(scene);
  if (!changed && !force && !exposed_) return false;
  if (keepsPixels_ && !force && !exposed_) {
    // The window's surface still shows the last frame: draw and send only what changed.
    const std::vector<SDL_Rect>& rects = scene_->SubmitChanged();
    SDL_RenderFlush(renderer_);
    double us = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
    stats_.DrawUs.push_back(us);
    ++stats_.Drawn;
    stats_.DrawnPixels += scene_->LastChangedPixels();
#ifdef __EMSCRIPTEN__
    // The canvas shows what was drawn into it once the page's frame ends.
    if (!rects.empty()) SDL_RenderPresent(renderer_);
    const bool shown = true;
#else
    const bool shown =
        rects.empty() || SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) == 0;
#endif
    if (!shown) {
      scene_->Invalidate();  // the surface went away (a resize): all of it next time
      exposed_ = true;
      return true;
    }
    pacer_->Presented();
    return true;
  }
  scene_->Submit();
  SDL_RenderFlush(renderer_);
  double us = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
  stats_.DrawUs.push_back(us);
  ++stats_.Drawn;
  stats_.DrawnPixels += static_cast<std::int64_t>(viewport_.TargetWidth) * viewport_.TargetHeight;
  SDL_RenderPresent(renderer_);
  pacer_->Presented();
  exposed_ = false;
  return true;
}

void WindowBackend::Run(Scene& scene, std::int64_t maxFrames, bool paced) {
  clock_.Start(pacer_->Now());
  Layout(scene);
  while (!closeRequested_ && !scene.App().QuitRequested() && (maxFrames < 0 || clock_.Frames() < maxFrames)) {
    if (StopRequested && StopRequested()) break;
    if (!PumpEvents(scene)) break;
    int ran = 0;
    if (paced) {
      ran = RunDueSteps(scene, pacer_->Now(), maxFrames);
    } else {
      TimedFrame(scene);
      ran = 1;
    }
    if (ran > 0) quietDraws_ = Draw(scene) || input_ ? 0 : quietDraws_ + 1;
    input_ = false;

    if (paced) {
      double wait = clock_.UntilNext(pacer_->Now());
      if (quietDraws_ >= QUIET_DRAWS) {
        // Nothing on screen has changed for a while: run the steps in small batches,
        // waking at once for input. The steps stay 1/60 s of game time each.
        pacer_->WaitForEvents((quietDraws_ >= REST_DRAWS ? REST_WAIT_MS : IDLE_WAIT_MS) / 1000.0);
      } else if (wait > 0) {
        // Sleep until the next step is due; input waits at most that long, which is no
        // later than a frame reads it.
        pacer_->Sleep(wait);
      }
    }
  }
}

int WindowBackend::RunDueSteps(Scene& scene, double nowSeconds, std::int64_t maxFrames) {
  const int due = clock_.Due(nowSeconds);
  int ran = 0;
  for (; ran < due && (maxFrames < 0 || clock_.Frames() < maxFrames); ++ran) TimedFrame(scene);
  return ran;
}

bool WindowBackend::AfterFrame(Scene& scene, bool paced) {
  // The caller ran the frame; the first one was due when it ran.
  if (paced && !clock_.Started()) clock_.Due(pacer_->Now());
  clock_.Count();
  CopyClockStats();
  if (StopRequested && StopRequested()) return false;
  Draw(scene);
  if (paced) {
    clock_.Due(pacer_->Now());
    pacer_->Sleep(clock_.UntilNext(pacer_->Now()));
  }
  return PumpEvents(scene);
}

void WindowBackend::TimedFrame(Scene& scene) {
  clock_.Run([&scene] { scene.RunFrame(); });
  CopyClockStats();
}

void WindowBackend::CopyClockStats() {
  stats_.Frames = clock_.Frames();
  stats_.FrameUsTotal = clock_.FrameUsTotal();
  stats_.FrameUsMax = clock_.FrameUsMax();
}

std::vector<std::uint8_t> WindowBackend::ReadPixels(int& width, int& height, bool redraw) {
  width = height = 0;
  std::vector<std::uint8_t> pixels;
  if (!renderer_) return pixels;
  // Read back before any present: draw the last built list again into the back buffer.
  if (redraw || !keepsPixels_) scene_->Submit();
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0) {
    pixels.clear();
    width = height = 0;
  }
  return pixels;
}

bool WindowBackend::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels = ReadPixels(w, h);
  if (pixels.empty()) {
    error_ = std::string("cannot read the frame: ") + SDL_GetError();
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) error_ = std::string("cannot write ") + path + ": " + IMG_GetError();
  if (s) SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine::platform
