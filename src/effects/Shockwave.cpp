#include "effects/Shockwave.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "state/ComfortChoices.h"

void Shockwave::OnCloned(const engine::CloneMap& map) { map.Remap(Ring); }

void Shockwave::Start() {
  seconds = Seconds * (ComfortChoices::ReduceMotion ? ComfortChoices::REDUCED_EFFECT_TIME : 1.0f);
  Apply(0);
}

void Shockwave::Update() {
  if (done) return;
  time += GetScene().GetTime().deltaTime();
  Apply(seconds > 0 ? std::clamp(time / seconds, 0.0f, 1.0f) : 1.0f);
}

void Shockwave::Apply(float t) {
  engine::SpriteRenderer* ring = Ring.Get();
  if (!ring) return;
  // Fast out, slowing as it reaches the edge of the blast; the fade follows the slowing.
  const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
  float size = FromSize + (ToSize - FromSize) * eased;
  // The size is in the world: a parent's scale (the wall's, once it is put there) is undone.
  float parentScale = 1;
  if (const engine::GameObject* parent = Owner().Parent()) parentScale = std::max(1e-4f, parent->LossyScale().x);
  Owner().SetLocalScale({size / parentScale, size / parentScale, 1});
  ring->Color = Color;
  ring->Color.a = Color.a * (1 - t) * std::sqrt(1 - t);
  if (t >= 1) done = true;
}
