#include "window/WindowRuns.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Gallery.h"
#include "Icon.h"
#include "SceneBuilder.h"
#include "WindowRun.h"
#include "engine/core/Scene.h"
#include "engine/platform/HttpTransport.h"
#include "engine/platform/curl/CurlHttpTransport.h"
#include "engine/store/KeyValueStore.h"
#include "headless/HeadlessRun.h"

namespace brickfall {

namespace {

// How long a process that ends waits for its leaderboard posts to complete.
constexpr double POST_DRAIN_SECONDS = 2.0;

// The bot in a window: watched at real speed; a screenshot run goes as fast as it can.
int RunWatchedAutoplay(const Options& options) {
  std::unique_ptr<engine::platform::WindowBackend> window;
  AutoplayWindow hooks;
  hooks.Open = [&](engine::Scene& scene) { return (window = OpenGameWindow(scene, options)) != nullptr; };
  const bool paced = options.screenshot.empty();
  hooks.AfterFrame = [&window, paced](engine::Scene& scene) { return window->AfterFrame(scene, paced); };
  hooks.Finish = [&](engine::Scene& scene, nlohmann::json& summary) {
    summary["draw_mean_us"] = window->Stats().MeanUs();
    summary["draw_p99_us"] = window->Stats().PercentileUs(99);
    bool ok = options.screenshot.empty() || WriteScreenshot(*window, scene, options.screenshot);
    window.reset();  // before the scene it drew
    return ok;
  };
  return RunAutoplay(options, hooks);
}

// A player's game in the window (or, with --screenshot, drawn offscreen).
int RunWindow(const Options& options) {
  CatchStopSignals();
  engine::Scene scene(options.seed);
  engine::Scene::CurrentScope current(scene);
  std::unique_ptr<engine::platform::WindowBackend> window = OpenGameWindow(scene, options);
  if (!window) return 1;
  window->StopRequested = [] { return StopRequested(); };
  if (!BuildScene(scene, options)) return 1;
  // A screenshot run is drawn offscreen, one frame after another as fast as they come.
  window->Run(scene, options.frames ? *options.frames : -1, options.screenshot.empty());
  // Closing the window must not lose the frame in progress.
  scene.Store().Flush();
  if (!options.screenshot.empty() && !WriteScreenshot(*window, scene, options.screenshot)) return 1;
  if (options.frames) {
    const engine::platform::DrawStats& stats = window->Stats();
    double mean = stats.Frames ? stats.FrameUsTotal / static_cast<double>(stats.Frames) : 0.0;
    std::printf(
        "{\"frames\":%lld,\"mean_frame_us\":%.1f,\"max_frame_us\":%.1f,\"draw_mean_us\":%.1f,"
        "\"draw_p99_us\":%.1f,\"seed\":%llu}\n",
        static_cast<long long>(stats.Frames), mean, stats.FrameUsMax, stats.MeanUs(), stats.PercentileUs(99),
        static_cast<unsigned long long>(options.seed));
  }
  // The window goes first, so a closed game is not left frozen on screen while a
  // score being posted gets its moment to arrive.
  window.reset();
  scene.Http().Drain(POST_DRAIN_SECONDS);
  return 0;
}

// The error of a picture-writing run, as its exit code.
int Reported(const std::string& error) {
  if (!error.empty()) std::fprintf(stderr, "brickfall: %s\n", error.c_str());
  return error.empty() ? 0 : 1;
}

}  // namespace

int RunDrawn(RunKind run, const Options& options) {
  switch (run) {
    case RunKind::WriteIcon:
      return Reported(WriteIcon(options.writeIcon, options.iconSize));
    case RunKind::Gallery:
      return Reported(WriteGallery(options.gallery, options.seed));
    case RunKind::WatchedAutoplay:
      return RunWatchedAutoplay(options);
    case RunKind::Window:
      return RunWindow(options);
    default:
      std::fprintf(stderr, "brickfall: not a run that draws\n");
      return 1;
  }
}

NetworkFactory CurlNetwork() {
  return [] { return std::make_unique<engine::platform::CurlHttpTransport>(); };
}

Executable WindowExecutable() {
  Executable window;
  window.Draw = [](RunKind run, const Options& options, const std::vector<std::string>&) {
    return RunDrawn(run, options);
  };
  window.Network = CurlNetwork();
  return window;
}

}  // namespace brickfall
