// SoundButton: the mute button's mark, shown while sound is off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class SoundButton : public engine::Component {
 public:
  /// The mark shown over the button while sound is off.
  engine::Handle<engine::GameObject> Lock;

  /// The mark follows SoundOff.
  void Update() override;

  SoundButton() = default;
  SoundButton(const SoundButton&) = default;
  void OnCloned(const engine::CloneMap& map) override;
};
