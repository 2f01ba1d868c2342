// LevelEntry: one numbered level of the level list as the game flow sees it: the number
// it registered under and the level it starts. Entries register themselves (the first
// of a number in the scene wins); the level buttons (ui/LevelButton) are the entries.
#pragma once

#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "field/LevelProfile.h"

class LevelEntry : public engine::Component {
 public:
  /// The scene's registered entry of this level number, or nullptr.
  static LevelEntry* Find(const engine::Scene& scene, int number);
  /// Every registered entry of the scene by level number.
  static std::map<int, LevelEntry*> All(const engine::Scene& scene);

  /// The level this entry starts (authored with the scene); none when the level's
  /// file is missing or broken (the entry is shown as unavailable).
  std::shared_ptr<LevelProfile> profile;

  LevelEntry() = default;
  // A copy registers on its own.
  LevelEntry(const LevelEntry& o) : engine::Component(o), profile(o.profile) {}

 protected:
  /// Registers under `number` unless this entry already registered or the number is
  /// taken; true when it registered now.
  bool Register(int number);

 private:
  int registeredAs = 0;  // the level number it registered under; 0 until then
};
