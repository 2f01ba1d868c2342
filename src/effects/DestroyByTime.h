// DestroyByTime: removes its object a fixed time after its first frame.
#pragma once

#include "engine/core/Component.h"

class DestroyByTime : public engine::Component {
 public:
  /// Seconds of game time from the first frame to the removal.
  float LifeTime = 1;

  /// Asks the scene to remove the object LifeTime seconds from now.
  void Start() override;
};
