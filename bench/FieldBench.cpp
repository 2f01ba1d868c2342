// The brick field's heavy moments: building and linking the largest puzzle wall
// (10 x 20, every cell filled), and the frames in which a bomb and a lightning brick
// go off in such a wall (kills, points, effect copies, the falling that follows).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "BrickPalette.h"
#include "EffectTemplates.h"
#include "FieldContent.h"
#include "UiContent.h"
#include "audio/SoundClips.h"
#include "audio/SoundManager.h"
#include "effects/Particles.h"
#include "engine/core/Scene.h"
#include "field/Bricks.h"
#include "field/LevelProfile.h"
#include "game/GameManager.h"

namespace {

struct FieldScene {
  std::unique_ptr<engine::Scene> scene;
  // Ends before the scene: the benchmark's own calls reach the game between frames.
  std::unique_ptr<engine::Scene::CurrentScope> current;
  Bricks* field = nullptr;
};

/// A full 10 x 20 level; colours cycle so every colour has bricks all over the wall,
/// with the bomb at (4, 15) and the lightning brick at (5, 15).
std::shared_ptr<LevelProfile> LargestLevel() {
  auto level = std::make_shared<LevelProfile>();
  level->level = 1;
  level->width = 10;
  level->height = 20;
  level->BrickSize = 0.5f;
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 10; ++c) {
      level->SetBrickColor(c, r, (c * 3 + r * 5) % 7 + 1);
      level->SetBonus(c, r, 0);
    }
  level->SetBonus(4, 15, static_cast<int>(BrickType::Bomb));
  level->SetBonus(5, 15, static_cast<int>(BrickType::Lightning));
  return level;
}

FieldScene MakeScene() {
  FieldScene s;
  s.scene = std::make_unique<engine::Scene>(11);
  s.current = std::make_unique<engine::Scene::CurrentScope>(*s.scene);
  engine::Scene& scene = *s.scene;
  engine::GameObject* templates = scene.CreateObject("Templates");
  templates->SetActive(false);
  brickfall::FieldContent content = brickfall::BuildField(scene, templates, brickfall::BrickPalette());
  engine::GameObject* sound = scene.CreateObject("SoundManager");
  sound->SetActive(false);
  sound->AddComponent<SoundManager>()->sounds = SoundClips::Create();
  sound->SetActive(true);
  auto* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
  gm->Bricks = content.Bricks;
  gm->SimpleBlast = content.SimpleBlast;
  gm->BombBlast = content.BombBlast;
  gm->Field = content.Field;
  gm->Particles = brickfall::BuildEffects(scene, templates)->GetComponent<Particles>();
  // The menus the game manager starts with and ends levels through, then its start-up:
  // a frame of the field then runs in the game's scene, not in one that lacks its parts.
  brickfall::BuildUi(scene, gm, {});
  scene.RunFrames(2);
  content.Field->SetActive(true);  // as a game start does; the main menu put it away
  s.field = content.Bricks;
  GameManager::Required().Profile = LargestLevel();
  GameManager::Endless = false;
  GameManager::SetState(GameState::Playing);
  return s;
}

Brick* At(Bricks& field, int x, int y) {
  for (const auto& b : field.Items())
    if (b->X == x && b->Y == y) return b.Get();
  return nullptr;
}

// Init of the full wall: the previous wall back to the pool, 200 bricks from it,
// their saved cells written, every neighbour pair linked, the base check. A frame
// runs between builds, as in play (it flushes the physics' pending moves).
void BM_BuildLargestPuzzleWall(benchmark::State& state) {
  FieldScene s = MakeScene();
  s.field->Init(false, false);  // fills the pool once
  for (auto _ : state) {
    state.PauseTiming();
    s.scene->RunFrame();
    state.ResumeTiming();
    s.field->Init(false, false);
    benchmark::DoNotOptimize(s.field->Count());
  }
  state.counters["bricks"] = s.field->Count();
  s.scene.reset();
}
BENCHMARK(BM_BuildLargestPuzzleWall)->Unit(benchmark::kMicrosecond);

// The same build and the frame that follows it (the new bodies' first physics step,
// the store's commit of 200 cells). The level is being played: rebuilding its wall
// must not count as completing it.
void BM_BuildLargestPuzzleWallAndItsFrame(benchmark::State& state) {
  FieldScene s = MakeScene();
  s.field->Init(false, false);
  for (auto _ : state) {
    s.field->Init(false, false);
    s.scene->RunFrame();
  }
  s.scene.reset();
}
BENCHMARK(BM_BuildLargestPuzzleWallAndItsFrame)->Unit(benchmark::kMicrosecond);

// Linking alone, on a built wall whose links are cleared between runs.
void BM_JoinLargestPuzzleWall(benchmark::State& state) {
  FieldScene s = MakeScene();
  s.field->Init(false, false);
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& b : s.field->Items()) b->JoinedBricks.clear();
    state.ResumeTiming();
    s.field->CreateJoints();
  }
  s.scene.reset();
}
BENCHMARK(BM_JoinLargestPuzzleWall)->Unit(benchmark::kMicrosecond);

// A bomb and a lightning brick killed together in the full wall: the kill itself
// (the first strike comes at once) and the 0.15 s that follow, up to and including
// the frame of the bomb's blast. Reported per frame: mean and the worst frame.
void BM_FrameBombAndLightning(benchmark::State& state) {
  FieldScene s = MakeScene();
  constexpr int FRAMES = 10;  // the blast goes off in the ninth frame
  double worst = 0, total = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.field->Init(false, false);
    s.scene->RunFrames(2);  // effects of the build settle
    Brick* bomb = At(*s.field, 4, 15);
    Brick* lightning = At(*s.field, 5, 15);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    bomb->Kill();
    lightning->Kill();
    for (int f = 0; f < FRAMES; ++f) {
      s.scene->RunFrame();
      auto t1 = std::chrono::steady_clock::now();
      double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
      worst = std::max(worst, us);
      total += us;
      ++frames;
      t0 = t1;
    }
  }
  state.counters["mean_frame_us"] = total / static_cast<double>(std::max<std::int64_t>(frames, 1));
  state.counters["worst_frame_us"] = worst;
  s.scene.reset();
}
BENCHMARK(BM_FrameBombAndLightning)->Unit(benchmark::kMicrosecond);

}  // namespace
