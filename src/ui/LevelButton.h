// LevelButton: one button of the level list. Its level number is its position among
// its siblings plus 1; it registers itself under that number and starts its level
// when clicked, unless the level is locked.
#pragma once

#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "field/LevelProfile.h"

class LevelButtonLocker;

class LevelButton : public engine::Component {
 public:
  /// Every registered button by level number; filled as buttons are first enabled.
  static inline std::map<int, engine::Handle<LevelButton>> all;

  /// The level this button starts (authored with the scene); none when the level's
  /// file is missing or broken (the button is shown as unavailable).
  std::shared_ptr<LevelProfile> profile;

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
  LevelButton(const LevelButton&) = default;

 private:
  engine::Handle<LevelButtonLocker> locker;
};
