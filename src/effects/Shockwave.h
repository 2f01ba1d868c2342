// Shockwave: the ring a bomb sends out, sized to the blast's reach. It grows from a
// small ring to the full reach and fades as it goes, over Seconds of game time (a
// fraction of that while motion is reduced). Drawn only: it touches nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"

class Shockwave : public engine::Component {
 public:
  engine::Handle<engine::SpriteRenderer> Ring;
  float Seconds = 0.45f;
  /// Across the ring, in world units, at the start and at the end.
  float FromSize = 0.5f;
  float ToSize = 4.0f;
  engine::Color Color{1.0f, 0.85f, 0.55f, 1.0f};

  void Start() override;
  void Update() override;
  /// Points Ring at the copy's own renderer.
  void OnCloned(const engine::CloneMap& map) override;

  Shockwave() = default;
  Shockwave(const Shockwave&) = default;

 private:
  void Apply(float t);
  float time = 0;
  float seconds = 0;
  bool done = false;
};
