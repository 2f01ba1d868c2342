// SoundButton: the mute button's marks: one shown while sound is off, and
// optionally one shown while it is on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class SoundButton : public engine::Component {
 public:
  /// The mark shown over the button while sound is off.
  engine::Handle<engine::GameObject> Lock;
  /// Optional: the mark shown while sound is on (none: nothing).
  engine::Handle<engine::GameObject> Unlock;

  /// The marks follow SoundOff.
  void Update() override;

  SoundButton() = default;
  SoundButton(const SoundButton&) = default;
  void OnCloned(const engine::CloneMap& map) override;
};
