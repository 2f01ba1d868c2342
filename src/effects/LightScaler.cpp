/*
 * Fades the light by a constant ratio: with ChangeAmount 0.5, intensity 8 becomes 4, then 2.
 */
#include "effects/LightScaler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

void LightScaler::Update() {
  if (!Light) return;
  Light->Intensity = engine::mathf::Lerp(Light->Intensity, 0, ChangeAmount);
}

void LightScaler::OnCloned(const engine::CloneMap& map) { map.Remap(Light); }
