// LightScaler: dims a light by a fixed fraction every frame (per frame, not per second).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Light.h"

class LightScaler : public engine::Component {
 public:
  /// Dimmed towards 0 each frame; nothing happens while it is unset.
  engine::Handle<engine::Light> Light;
  /// Fraction of the intensity lost each frame, clamped to 0..1.
  float ChangeAmount = 0;

  /// Intensity = intensity x (1 - ChangeAmount).
  void Update() override;
  /// Points `Light` at the copy's own light when it was in the copied hierarchy.
  void OnCloned(const engine::CloneMap& map) override;
};
