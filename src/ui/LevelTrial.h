// LevelTrial: plays one level through the normal game flow on a store of its own, so
// that neither the player's progress nor the game they have in progress is touched,
// and comes back when the game is left (the menu, the level list, another level, or
// Return()). Used for the editor's play-test and for playing player-made levels.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/store/KeyValueStore.h"
#include "field/LevelProfile.h"

class LevelTrial : public engine::Component {
 public:
  /// Shown over the game while a trial runs: its button comes back at once.
  engine::Handle<engine::GameObject> Bar;

  /// True from Begin until the trial has come back.
  bool Active() const { return playerStore_ != nullptr; }
  /// The level being played (a copy of what Begin was given).
  const LevelProfile* Playing() const { return playing_.get(); }

  /// Flushes the player's store, puts a store of its own in its place (with the
  /// player's settings: sound, camera, comfort), and starts `level` afresh. When the
  /// game is left `onReturn` runs, after the player's store is back.
  void Begin(const LevelProfile& level, std::function<void()> onReturn);
  /// Ends the game at once and comes back.
  void Return();

  /// Watches for the game being left.
  void Update() override;

  LevelTrial() = default;
  LevelTrial(const LevelTrial&) : engine::Component() {}

 private:
  std::unique_ptr<engine::KeyValueStore> playerStore_;
  std::shared_ptr<LevelProfile> playing_, playerProfile_;
  std::function<void()> onReturn_;
  bool endless_ = false;
  int score_ = 0, bestScore_ = 0;
};
