// PopIn: an object that pops in each time it is shown: it grows from small past its
// size and settles, over Seconds of game time. It scales from the size it was made
// with, so a pop cut off by hiding never leaves it smaller the next time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PopIn : public engine::Component {
 public:
  /// Length of the pop.
  float Seconds = 0.28f;
  /// Scale at the start and at the top of the pop, as factors of the made size.
  float From = 0.2f;
  float Peak = 1.3f;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  PopIn() = default;
  PopIn(const PopIn&) = default;

 private:
  void Apply(float factor);
  engine::Vector3 baseScale{1, 1, 1};
  float time = 0;
  bool popping = false;
};
