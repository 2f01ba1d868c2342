#include "CommandLine.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Options.h"
#include "SceneBuilder.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace brickfall {

namespace {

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

}  // namespace

int RunCommandLine(int argc, char** argv) {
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
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  engine::Scene scene(options.seed);
  if (!options.headless) {
    engine::Log::Info("no window backend in this build yet: running paced without a window (Ctrl-C ends)");
  } else {
    // A headless run never opens a browser.
    scene.App().SetUrlOpener([](const std::string& url) {
      engine::Log::Info("headless: not opening " + url);
      return false;
    });
  }
  if (!BuildScene(scene, options)) return 1;
  FrameStats stats = RunLoop(scene, options);
  if (options.headless) {
    double mean = stats.frames ? stats.totalUs / static_cast<double>(stats.frames) : 0.0;
    std::printf("{\"frames\":%lld,\"mean_frame_us\":%.1f,\"max_frame_us\":%.1f}\n",
                static_cast<long long>(stats.frames), mean, stats.maxUs);
  }
  return 0;
}

}  // namespace brickfall
