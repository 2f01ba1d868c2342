// LevelButtonLocker: the lock of a level button. While the level is locked it shows
// the "Lock" mark and no number; once unlocked, the "Stars" mark and the number.
// Refreshed each time the button becomes active (each visit of the level list).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class LevelButton;

class LevelButtonLocker : public engine::Component {
 public:
  /// The button is never locked.
  bool alwaysUnlocked = false;

  /// False with alwaysUnlocked; otherwise MaxLevel < the button's number.
  bool IsLocked() const;

  /// Reads the number and shows the lock or the stars and number.
  void OnEnable() override;

  LevelButtonLocker() = default;
  LevelButtonLocker(const LevelButtonLocker&) = default;

 private:
  engine::Handle<LevelButton> level;
  int num = 0;
};
