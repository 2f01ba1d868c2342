// LevelButton: one button of the level list. Its level number is its position among
// its siblings plus 1; it registers itself under that number as the level's entry
// (menu/LevelEntry: the first of a number in the scene wins) and starts its level when
// clicked, unless the level is locked.
#pragma once

#include <map>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "menu/LevelEntry.h"

class LevelButtonLocker;

class LevelButton : public LevelEntry {
 public:
  /// The scene's registered button of this level number, or nullptr.
  static LevelButton* Find(const engine::Scene& scene, int number);
  /// Every registered button of the scene by level number; buttons register as they
  /// are first enabled.
  static std::map<int, LevelButton*> All(const engine::Scene& scene);

  /// Position among the siblings (0 for the first) plus 1.
  int GetNumber() const;
  /// False without a lock or with an always-unlocked lock; else MaxLevel < the lock's number.
  bool IsLocked() const;
  /// Makes `profile` the current level and starts it through the game manager (no lock test).
  void LoadLevel();
  /// LoadLevel() unless locked or unavailable.
  void OnClick();

  /// Registers the button (once) and attaches its click action.
  void OnEnable() override;

  LevelButton() = default;
  // A copy registers on its own when enabled.
  LevelButton(const LevelButton& o) : LevelEntry(o), locker(o.locker) {}

 private:
  engine::Handle<LevelButtonLocker> locker;
};
