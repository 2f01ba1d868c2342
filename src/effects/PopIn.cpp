/*
 * Awake records the made scale, OnEnable restarts the clock, and Update drives Apply, which
 * multiplies that recorded scale so pops never compound.
 */
#include "effects/PopIn.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void PopIn::Awake() { baseScale = Owner().LocalScale(); }

void PopIn::OnEnable() {
  time = 0;
  popping = Seconds > 0;
  // With Seconds at zero or below the object shows at full size and Update never divides by it.
  Apply(popping ? From : 1);
}

void PopIn::Update() {
  if (!popping) return;
  time += static_cast<float>(GetScene().GetTime().deltaTime());
  const float t = std::clamp(time / Seconds, 0.0f, 1.0f);
  // Up to the peak over the first 55 %, then back to the made size.
  constexpr float TURN = 0.55f;
  float factor = t < TURN ? From + (Peak - From) * (t / TURN) : Peak + (1 - Peak) * ((t - TURN) / (1 - TURN));
  Apply(factor);
  if (t >= 1) popping = false;
}

void PopIn::Apply(float factor) { Owner().SetLocalScale(baseScale * factor); }
