// Drawn frames through the window backend's software renderer, offscreen (no display
// needed): a full endless wall with a ball in flight, sparks, a bomb's burst and a
// lightning bolt, and the idle main menu. Each iteration builds the draw list and
// draws it (forced, so an unchanged frame is drawn too); the 99th percentile of the
// iterations is reported beside the mean.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "Options.h"
#include "SceneBuilder.h"
#include "balls/Ball.h"
#include "balls/Balls.h"
#include "effects/Lightning.h"
#include "effects/Particles.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SceneRenderer.h"
#include "engine/platform/sdl/WindowBackend.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "field/LevelProfile.h"
#include "game/GameManager.h"
#include "ui/LevelButton.h"

namespace {

using Clock = std::chrono::steady_clock;

class DrawnGame {
 public:
  explicit DrawnGame(bool fullRedraws = false) {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    dir = std::filesystem::temp_directory_path() / ("brickfall-drawbench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    scene = std::make_unique<engine::Scene>(1);
    current.emplace(*scene);
    brickfall::Options options;
    options.headless = true;
    options.dataDir = dir.string();
    brickfall::BuildScene(*scene, options);
    engine::platform::WindowSettings settings;
    settings.Width = 720;
    settings.Height = 1280;
    settings.Offscreen = true;
    settings.FullRedraws = fullRedraws;
    window.Open(settings);
    window.Layout(*scene);
    scene->RunFrames(60);
  }
  ~DrawnGame() {
    current.reset();
    scene.reset();
    std::filesystem::remove_all(dir);
  }
  GameManager& Gm() const { return *GameManager::i(); }

  std::filesystem::path dir;
  std::unique_ptr<engine::Scene> scene;
  std::optional<engine::Scene::CurrentScope> current;
  engine::platform::WindowBackend window;
};

void TimedDraws(benchmark::State& state, DrawnGame& game) {
  std::vector<double> us;
  for (auto _ : state) {
    auto begin = Clock::now();
    game.window.Draw(*game.scene, true);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
  }
  std::sort(us.begin(), us.end());
  if (!us.empty()) state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["faces"] = game.window.Renderer().LastFaceCount();
  state.counters["batches"] = game.window.Renderer().LastBatchCount();
}

// The busiest frame of play: the endless wall, a ball in flight, sparks, a bomb's
// burst with its light, a bolt, score pop-ups.
void BM_DrawEndlessFrame720x1280(benchmark::State& state) {
  DrawnGame game;
  game.Gm().OnEndlessPressed();
  game.scene->RunFrames(40);
  Balls& launcher = *game.Gm().Balls;
  engine::Vector3 s = launcher.Camera->WorldToScreenPoint(launcher.Owner().Position());
  game.scene->GetInput().QueuePointerPress({s.x + 120, static_cast<float>(game.scene->GetScreen().height) / 1.3f});
  game.scene->RunFrames(20);
  const auto& bricks = game.Gm().Bricks->Items();
  Particles* particles = game.Gm().Particles.Get();
  std::vector<Brick*> live;
  for (const auto& b : bricks)
    if (b && !b->Destroyed) live.push_back(b.Get());
  if (live.size() >= 2 && particles) {
    Lightning::CreateLightning(particles, 4, &live.front()->Owner(), &live.back()->Owner(), engine::Color::White());
    particles->EmitBomb(live[live.size() / 2]->Owner().Position().XY());
    particles->EmitBallDestroy(live[1]->Owner().Position().XY(), live[1]->BrickColor);
    particles->EmitScore(live[2]->Owner().Position().XY(), 30);
  }
  game.scene->RunFrames(4);
  TimedDraws(state, game);
  state.counters["bricks"] = static_cast<double>(live.size());
}
BENCHMARK(BM_DrawEndlessFrame720x1280)->Unit(benchmark::kMicrosecond);

// Frames of endless play, each run and then drawn (only the drawing is timed), with a
// ball kept in flight by fixed taps: the wall slides after each shot and holds still
// in between, bricks break and fall. Each frame is drawn as the window draws it: only
// where it changed (the software renderer's window keeps its pixels), or whole with
// the argument 1. Reported beside the mean: the 99th percentile, the shares of frames
// that drew the wall from its cached layer (copied) or into it, and the mean share of
// the window's pixels drawn. (Shares of frames: the wall's picture moved while it slid,
// and pictures made for it per frame.)
void BM_DrawEndlessPlay720x1280(benchmark::State& state) {
  DrawnGame game(state.range(1) != 0);
  game.Gm().SetOrthographicCamera(state.range(0) != 0);
  game.Gm().OnEndlessPressed();
  game.scene->RunFrames(40);
  std::vector<double> us;
  std::int64_t copied = 0, redrawn = 0, moved = 0;
  double drawnShare = 0;
  std::int64_t sliding = 0;
  const double windowPixels = 720.0 * 1280.0;
  using LayerUse = engine::platform::SceneRenderer::LayerUse;
  const std::uint64_t picturesBefore = game.window.Renderer().MovingPictures();
  for (auto _ : state) {
    if (GameManager::State() != GameState::Playing) game.Gm().OnRestartGamePressed();
    Balls& launcher = *game.Gm().Balls;
    if (launcher.CanShot()) {
      engine::Vector3 s = launcher.Camera->WorldToScreenPoint(launcher.Owner().Position());
      game.scene->GetInput().QueuePointerPress({s.x + 120, static_cast<float>(game.scene->GetScreen().height) / 1.3f});
    }
    const engine::Vector3 wallBefore = game.Gm().Bricks->Owner().Position();
    game.scene->RunFrame();
    sliding += game.Gm().Bricks->Owner().Position() != wallBefore;
    auto begin = Clock::now();
    const bool drawn = game.window.Draw(*game.scene);
    const std::chrono::duration<double> took = Clock::now() - begin;
    if (drawn)
      drawnShare +=
          state.range(1) != 0 ? 1.0 : static_cast<double>(game.window.Renderer().LastChangedPixels()) / windowPixels;
    state.SetIterationTime(took.count());
    us.push_back(took.count() * 1e6);
    const LayerUse use = game.window.Renderer().LastLayerUse();
    copied += use == LayerUse::Copied;
    redrawn += use == LayerUse::Redrawn;
    moved += use == LayerUse::Moved;
  }
  std::sort(us.begin(), us.end());
  if (!us.empty()) state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  const double n = us.empty() ? 1.0 : static_cast<double>(us.size());
  state.counters["layer_copied"] = static_cast<double>(copied) / n;
  state.counters["layer_redrawn"] = static_cast<double>(redrawn) / n;
  state.counters["layer_moved"] = static_cast<double>(moved) / n;
  state.counters["drawn_share"] = drawnShare / n;
  state.counters["wall_sliding"] = static_cast<double>(sliding) / n;
  state.counters["moving_pictures"] = static_cast<double>(game.window.Renderer().MovingPictures() - picturesBefore) / n;
}
// Arguments: flat (1) or perspective (0) camera; whole frames (1) or only what changed (0).
BENCHMARK(BM_DrawEndlessPlay720x1280)
    ->ArgNames({"flat", "whole"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(3000);

// The main menu at rest, as an idle game draws it when it has to (an exposed window).
void BM_DrawIdleMainMenu720x1280(benchmark::State& state) {
  DrawnGame game;
  TimedDraws(state, game);
}
BENCHMARK(BM_DrawIdleMainMenu720x1280)->Unit(benchmark::kMicrosecond);

// What an idle main menu costs per display refresh: build the list, find it unchanged.
void BM_IdleMainMenuUnchangedFrame(benchmark::State& state) {
  DrawnGame game;
  game.window.Draw(*game.scene, true);
  for (auto _ : state) benchmark::DoNotOptimize(game.window.Draw(*game.scene));
}
BENCHMARK(BM_IdleMainMenuUnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
