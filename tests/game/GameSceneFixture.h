// The whole game's scene as the command line builds it (field, launcher, menus,
// HUD, authored levels), on a store in a temporary directory, so a second Build on
// the same directory is the game after the process was ended and started again.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "Options.h"
#include "SceneBuilder.h"
#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "balls/Ball.h"
#include "balls/Balls.h"
#include "common/TempDir.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "field/LevelProfile.h"
#include "game/GameManager.h"
#include "menu/MenuScreen.h"
#include "menu/MenuSystem.h"
#include "ui/LevelButton.h"
#include "window/WindowRuns.h"

namespace game_test {

class GameSceneTest : public ::testing::Test {
 protected:
  ~GameSceneTest() override { Drop(); }

  /// Ends the running scene as the process ending would. The scene's teardown commits
  /// what was written since the last frame, so this is a clean exit: to end as a
  /// killed process would, call it right after a frame.
  void Drop() {
    current.reset();
    scene.reset();
  }

  /// Builds the game's scene on the store in `dir` and runs the start-up frames
  /// (the main menu is shown once the fader's tween has run).
  void Build(std::uint64_t seed = 3) {
    Drop();
    scene = std::make_unique<engine::Scene>(seed);
    current.emplace(*scene);
    brickfall::Options options;
    options.seed = seed;
    options.headless = true;
    options.dataDir = dir.string();
    options.assetsDir = assetsDir.string();
    options.network = brickfall::CurlNetwork();
    ASSERT_TRUE(brickfall::BuildScene(*scene, options));
    BeforeFirstFrame();
    Frames(2);
  }

  /// Hook for tests that change the scene before its first frame.
  virtual void BeforeFirstFrame() {}

  void Frames(int n) { scene->RunFrames(n); }

  GameManager& Gm() const { return *GameManager::i(); }
  Bricks& Field() const { return *Gm().Bricks; }
  Balls& Launcher() const { return *Gm().Balls; }
  MenuSystem& Menus() const { return *scene->FindObjectOfType<MenuSystem>(true); }
  MenuScreen& Screen(const std::string& name) const { return *Menus().GetScreen(name); }
  bool Shown(const std::string& name) const {
    MenuScreen& s = Screen(name);
    return s.Owner().ActiveSelf() && s.CanvasGroup()->Alpha == 1;
  }

  /// Starts level `n` through its button, as a click on an unlocked button does.
  void StartLevel(int n) {
    LevelButton* button = LevelButton::Find(*scene, n);
    ASSERT_TRUE(button);
    button->LoadLevel();
  }

  /// Runs frames until the waiting ball can be fired (at most `limit`).
  bool WaitReady(int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (Launcher().CanShot()) return true;
      Frames(1);
    }
    return Launcher().CanShot();
  }

  /// Taps the screen at the point the camera shows `world` at (clamped below the tap limit).
  void TapAt(engine::Vector3 world) {
    engine::Camera* cam = Gm().GameCamera.Get();
    engine::Vector3 p = cam->WorldToScreenPoint(world);
    float limit = static_cast<float>(scene->GetScreen().height) / Balls::SHOT_LIMIT_DIVISOR - 2;
    if (p.y > limit) p.y = limit;
    scene->GetInput().QueuePointerPress({p.x, p.y});
  }

  /// Fires the waiting ball straight up and runs until it is gone and the next one
  /// is ready (or the game left Playing).
  void ShootUpAndSettle() {
    ASSERT_TRUE(WaitReady());
    engine::Vector3 launcher = Launcher().Owner().Position();
    TapAt({launcher.x, launcher.y + 6, 0});
    Frames(2);
    for (int i = 0; i < 600 && GameManager::State() == GameState::Playing && !Launcher().CanShot(); ++i) Frames(1);
  }

  /// Every live brick as (column, row, colour, kind).
  std::set<std::tuple<int, int, int, int>> Wall() const {
    std::set<std::tuple<int, int, int, int>> out;
    for (const auto& b : Field().Items())
      if (b && !b->Destroyed) out.emplace(b->X, b->Y, b->ColorNum, static_cast<int>(b->Type));
    return out;
  }

  test_support::TempDir temp{"brickfall-flow"};
  std::filesystem::path dir = temp.Path();
  /// The game's data for Build; empty: the copy next to the test binary.
  std::filesystem::path assetsDir;
  std::unique_ptr<engine::Scene> scene;
  // The test's checks reach the game's accessors between frames.
  std::optional<engine::Scene::CurrentScope> current;
};

}  // namespace game_test
