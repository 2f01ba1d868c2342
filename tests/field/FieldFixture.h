// A scene with the real brick field content, a game manager pointing at it, the
// sound manager and the effect factory, for the field's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "EffectTemplates.h"
#include "FieldContent.h"
#include "SceneBuilder.h"
#include "UiContent.h"
#include "ads/AdManager.h"
#include "audio/SoundClips.h"
#include "audio/SoundManager.h"
#include "effects/Particles.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "field/LevelProfile.h"
#include "game/GameManager.h"
#include "state/BrickSave.h"

namespace field_test {

/// Seven colours that differ in every channel, so a wrong index shows.
inline std::vector<engine::Color> TestPalette() {
  std::vector<engine::Color> p;
  for (int i = 0; i < 7; ++i)
    p.push_back({0.1f * static_cast<float>(i + 1), 0.5f, 1.0f - 0.1f * static_cast<float>(i), 1});
  return p;
}

class FieldTest : public ::testing::Test {
 protected:
  FieldTest() { Build(); }

  /// (Re)builds the whole scene; with `storeDir` its store is a file there, so a
  /// second Build on the same directory is the game after a restart.
  void Build(const std::filesystem::path& storeDir = {}) {
    current.reset();
    scene.reset();
    scene = std::make_unique<engine::Scene>(7);
    current.emplace(*scene);
    if (!storeDir.empty()) scene->SetStore(engine::KeyValueStore::OpenInDirectory(storeDir));
    templates = scene->CreateObject("Templates");
    templates->SetActive(false);
    content = brickfall::BuildField(*scene, templates, TestPalette());
    field = content.Bricks;

    engine::GameObject* sound = scene->CreateObject("SoundManager");
    sound->SetActive(false);
    sound->AddComponent<SoundManager>()->sounds = SoundClips::Create();
    sound->SetActive(true);

    engine::GameObject* gmObject = scene->CreateObject("GameManager");
    gm = gmObject->AddComponent<GameManager>();
    gm->Bricks = field;
    gm->SimpleBlast = content.SimpleBlast;
    gm->BombBlast = content.BombBlast;
    gm->Field = content.Field;
    gm->Particles = MakeEffects();
    // The menus the game manager starts with and ends levels through; then its start-up.
    brickfall::BuildUi(*scene, gm, {});
    scene->RunFrames(2);
    content.Field->SetActive(true);  // as a game start does; the main menu put it away
  }

  ~FieldTest() override {
    current.reset();
    scene.reset();
  }

  /// The game's own effect factory and templates.
  Particles* MakeEffects() { return brickfall::BuildEffects(*scene, templates)->GetComponent<Particles>(); }

  /// A puzzle level of `rows` strings, one character per cell: '.' empty, '0'..'6' a
  /// Simple brick of that colour number; `kinds` (same shape, optional) gives each
  /// cell's kind as a letter: s simple, a armor1, A armor2, b bomb, r brush,
  /// d destroyer, f frozen, i ice, l lightning, u upper, m metall.
  std::shared_ptr<LevelProfile> MakeLevel(const std::vector<std::string>& rows,
                                          const std::vector<std::string>& kinds = {}, float brickSize = 1.0f) {
    auto level = std::make_shared<LevelProfile>();
    level->level = 3;
    level->height = static_cast<int>(rows.size());
    level->width = static_cast<int>(rows.front().size());
    level->BrickSize = brickSize;
    const std::string kindLetters = "saAbrdfilum";
    for (int r = 0; r < level->height; ++r) {
      for (int c = 0; c < level->width; ++c) {
        char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        level->SetBrickColor(c, r, ch == '.' ? 0 : ch - '0' + 1);
        int kind = 0;
        if (!kinds.empty()) {
          char k = kinds[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
          kind = k == '.' ? 0 : static_cast<int>(kindLetters.find(k));
        }
        level->SetBonus(c, r, kind);
      }
    }
    GameManager::Required().Profile = level;
    return level;
  }

  /// Builds the level as a fresh puzzle game in state Playing.
  void StartPuzzle(const std::vector<std::string>& rows, const std::vector<std::string>& kinds = {},
                   float brickSize = 1.0f) {
    MakeLevel(rows, kinds, brickSize);
    GameManager::Endless = false;
    GameManager::SetState(GameState::Playing);
    field->Init(false, false);
  }

  /// The live brick at (x, y), or nullptr.
  Brick* At(int x, int y) const {
    for (const auto& b : field->Items())
      if (b && b->X == x && b->Y == y && !b->Destroyed) return b.Get();
    return nullptr;
  }

  /// Names of the sounds playing now; stops them so the next look sees only new ones.
  std::vector<std::string> TakeSounds() {
    std::vector<std::string> names;
    for (auto* source : scene->FindObjectsOfType<engine::AudioSource>()) {
      if (!source->IsPlaying() || !source->Clip()) continue;
      names.push_back(source->Clip()->Name());
      source->Stop();
    }
    return names;
  }

  int CountSounds(const std::vector<std::string>& sounds, const std::string& name) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
  }

  /// Every live brick as (column, row, colour, kind), for comparing walls.
  std::set<std::tuple<int, int, int, int>> Wall() const {
    std::set<std::tuple<int, int, int, int>> out;
    for (const auto& b : field->Items())
      if (b && !b->Destroyed) out.emplace(b->X, b->Y, b->ColorNum, static_cast<int>(b->Type));
    return out;
  }

  std::string Entry(const std::string& key) { return scene->Store().GetString(key, "<absent>"); }

  void Frames(int n) { scene->RunFrames(n); }
  /// Frames covering `seconds` of game time at time scale 1 (rounded up, plus one).
  void Seconds(float seconds) { scene->RunFrames(static_cast<int>(seconds * 60.0f) + 2); }

  std::unique_ptr<engine::Scene> scene;
  // The test's checks reach the game's accessors between frames.
  std::optional<engine::Scene::CurrentScope> current;
  engine::GameObject* templates = nullptr;
  brickfall::FieldContent content;
  Bricks* field = nullptr;
  GameManager* gm = nullptr;
};

}  // namespace field_test
