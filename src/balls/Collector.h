// Collector: the trigger zone below the launcher where balls and falling bricks
// leave the field. Falling bricks score 10 and are removed; balls are taken back;
// a brick still hanging in the wall that reaches it ends the game.
#pragma once

#include "engine/core/Component.h"

class Collector : public engine::Component {
 public:
  /// Points for a falling brick that reaches the collector.
  static constexpr int FALLEN_BRICK_POINTS = 10;

  void OnTriggerEnter2D(engine::Collider2D& other) override;

  Collector() = default;
  Collector(const Collector&) = default;
};
