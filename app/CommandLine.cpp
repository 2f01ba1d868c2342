#include "CommandLine.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AssetPaths.h"
#include "Autoplay.h"
#include "Options.h"
#include "SceneBuilder.h"
#include "Icon.h"
#include "Gallery.h"
#include "WindowRun.h"
#include "audio/ClipLevels.h"
#include "audio/SoundClips.h"
#include "audio/WavFile.h"
#include "engine/store/KeyValueStore.h"
#include "engine/platform/Application.h"
#include "engine/platform/HttpTransport.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "ui/LevelButton.h"

namespace brickfall {

namespace {

// How long a process that ends waits for its leaderboard posts to complete.
constexpr double POST_DRAIN_SECONDS = 2.0;

volatile std::sig_atomic_t stopRequested = 0;
void OnStopSignal(int) { stopRequested = 1; }

struct FrameStats {
  std::int64_t frames = 0;
  double totalUs = 0;
  double maxUs = 0;
};

FrameStats RunLoop(engine::Scene& scene, const Options& options) {
  using Clock = std::chrono::steady_clock;
  FrameStats stats;
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine::Time::FRAME_STEP));
  auto next = Clock::now();
  while (!stopRequested && !scene.App().QuitRequested() && (!options.frames || stats.frames < *options.frames)) {
    auto begin = Clock::now();
    scene.RunFrame();
    double us = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
    ++stats.frames;
    stats.totalUs += us;
    stats.maxUs = std::max(stats.maxUs, us);
    if (!options.headless) {
      // Paced to the display rate so that an idle menu does not burn a core.
      next += step;
      auto now = Clock::now();
      if (next < now) next = now;
      std::this_thread::sleep_until(next);
    }
  }
  return stats;
}

int RunAutoplay(const Options& options) {
  Autoplay::Result result;
  {
    engine::Scene scene(options.seed);
    std::unique_ptr<engine::platform::WindowBackend> window;
    if (options.headless) {
      scene.App().SetUrlOpener([](const std::string& url) {
        engine::Log::Info("headless: not opening " + url);
        return false;
      });
    } else if (!(window = OpenGameWindow(scene, options))) {
      return 1;
    }
    if (!BuildScene(scene, options)) return 1;
    // The level count is known once the levels are loaded: a range beyond it is a bad value.
    const std::map<int, LevelButton*> buttons = LevelButton::All(scene);
    if (options.levels && !buttons.contains(options.levels->last)) {
      std::fprintf(stderr, "brickfall: --levels: %s asks for levels beyond the last one, %d\n",
                   Quoted(std::to_string(options.levels->first) + "-" + std::to_string(options.levels->last)).c_str(),
                   buttons.empty() ? 0 : buttons.rbegin()->first);
      return 2;
    }
    Autoplay autoplay(scene, options);
    if (window) {
      // Watched at real speed; a screenshot run goes as fast as it can.
      bool paced = options.screenshot.empty();
      autoplay.AfterFrame = [&window, &scene, paced] { return window->AfterFrame(scene, paced); };
    }
    result = autoplay.Run();
    // An endless run ends right after its game over: let its post reach the service.
    scene.Http().Drain(POST_DRAIN_SECONDS);
    if (window) {
      result.Summary["draw_mean_us"] = window->Stats().MeanUs();
      result.Summary["draw_p99_us"] = window->Stats().PercentileUs(99);
      if (!options.screenshot.empty() && !WriteScreenshot(*window, scene, options.screenshot)) return 1;
    }
  }
  std::printf("%s\n", result.Summary.dump().c_str());
  std::fflush(stdout);
  if (!result.Error.empty()) {
    std::fprintf(stderr, "brickfall: autoplay failed: %s\n", result.Error.c_str());
    return 1;
  }
  return 0;
}

// Every sound of the game as a WAV file, with its levels, to hear and measure them.
int WriteSounds(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::vector<engine::AudioClipRef> clips = SoundClips::Create();
  for (const engine::AudioClipRef& track : SoundClips::Music()) clips.push_back(track);
  for (const engine::AudioClipRef& clip : clips) {
    std::filesystem::path file = std::filesystem::path(dir) / (clip->Name() + ".wav");
    if (std::string error = WriteWav(file, *clip); !error.empty()) {
      std::fprintf(stderr, "brickfall: %s\n", error.c_str());
      return 1;
    }
    ClipLevels levels = ClipLevels::Measure(clip->Samples(), clip->SampleRate());
    std::printf("%-16s %5.2f s  peak %6.1f dB  rms %6.1f dB  loudness %6.1f dB\n", clip->Name().c_str(),
                clip->Length(), levels.peakDb, levels.rmsDb, levels.loudnessDb);
  }
  return 0;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  if (argc > 0) SetProgramName(argv[0]);
  std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult parsed = ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "brickfall: %s\n", parsed.error.c_str());
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (!options.writeIcon.empty()) {
    std::string error = WriteIcon(options.writeIcon);
    if (!error.empty()) std::fprintf(stderr, "brickfall: %s\n", error.c_str());
    return error.empty() ? 0 : 1;
  }
  if (!options.writeSounds.empty()) return WriteSounds(options.writeSounds);
  if (!options.gallery.empty()) {
    std::string error = WriteGallery(options.gallery, options.seed);
    if (!error.empty()) std::fprintf(stderr, "brickfall: %s\n", error.c_str());
    return error.empty() ? 0 : 1;
  }
  if (options.autoplay) return RunAutoplay(options);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  engine::Scene scene(options.seed);
  if (options.headless) {
    // A headless run never opens a browser.
    scene.App().SetUrlOpener([](const std::string& url) {
      engine::Log::Info("headless: not opening " + url);
      return false;
    });
    if (!BuildScene(scene, options)) return 1;
    FrameStats stats = RunLoop(scene, options);
    scene.Http().Drain(POST_DRAIN_SECONDS);
    double mean = stats.frames ? stats.totalUs / static_cast<double>(stats.frames) : 0.0;
    std::printf("{\"frames\":%lld,\"mean_frame_us\":%.1f,\"max_frame_us\":%.1f}\n",
                static_cast<long long>(stats.frames), mean, stats.maxUs);
    return 0;
  }

  std::unique_ptr<engine::platform::WindowBackend> window = OpenGameWindow(scene, options);
  if (!window) return 1;
  window->StopRequested = [] { return stopRequested != 0; };
  if (!BuildScene(scene, options)) return 1;
  // A screenshot run is drawn offscreen, one frame after another as fast as they come.
  window->Run(scene, options.frames ? *options.frames : -1, options.screenshot.empty());
  // Closing the window must not lose the frame in progress.
  scene.Store().Flush();
  if (!options.screenshot.empty() && !WriteScreenshot(*window, scene, options.screenshot)) return 1;
  if (options.frames) {
    const engine::platform::DrawStats& stats = window->Stats();
    double mean = stats.Frames ? stats.FrameUsTotal / static_cast<double>(stats.Frames) : 0.0;
    std::printf("{\"frames\":%lld,\"mean_frame_us\":%.1f,\"max_frame_us\":%.1f,\"draw_mean_us\":%.1f,"
                "\"draw_p99_us\":%.1f}\n",
                static_cast<long long>(stats.Frames), mean, stats.FrameUsMax, stats.MeanUs(), stats.PercentileUs(99));
  }
  // The window goes first, so a closed game is not left frozen on screen while a
  // score being posted gets its moment to arrive.
  window.reset();
  scene.Http().Drain(POST_DRAIN_SECONDS);
  return 0;
}

}  // namespace brickfall
