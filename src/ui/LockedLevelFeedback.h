// LockedLevelFeedback: what a press on a locked level button does: the tile shakes,
// a dull clank plays and the screen's hint line says which level opens the way
// ("COMPLETE LEVEL 7 FIRST"), for a few seconds.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

class LockedLevelFeedback : public engine::Component {
 public:
  /// The level list's hint line (shared by every button); its object is shown while
  /// the line is.
  engine::Handle<engine::Text> Hint;

  /// Listens to the button on its object.
  void Start() override;
  /// Puts the tile back in place if a shake was cut short.
  void OnDisable() override;
  /// A press: feedback if the button's level is locked, nothing otherwise.
  void Pressed();

  LockedLevelFeedback() = default;
  LockedLevelFeedback(const LockedLevelFeedback&) = default;
  void OnCloned(const engine::CloneMap& map) override;

  /// How long the hint stays, in seconds.
  static constexpr float HINT_SECONDS = 2.5f;

 private:
  engine::Routine Shake();
  engine::Routine ClearHint(std::string shown);
  float restX = 0;
  bool shaking = false;
};
