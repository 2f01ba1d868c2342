/*
 * Sees an effect from activation to removal. OnEnable fetches the light and particle system before
 * starting Kill, which works on both, and leaves an object that already has a parent where it is.
 */
#include "effects/ParticleEffect.h"

#include "effects/FieldObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void ParticleEffect::OnEnable() {
  light = GetComponent<engine::Light>();
  ps = GetComponent<engine::ParticleSystem>();
  StartRoutine(Kill());
  engine::GameObject& self = Owner();
  if (self.Parent()) return;
  engine::GameObject* bricks = FieldObject(GetScene());
  if (!bricks) throw engine::MissingReference("ParticleEffect: no object named Bricks");
  self.SetParent(bricks, true);
}

engine::Routine ParticleEffect::Kill() {
  // Per frame, scaled by the time scale: a paused game keeps the flash lit.
  while (light && light->Intensity > 0) {
    light->Intensity -= GetScene().GetTime().timeScale() / 10;
    co_await engine::NextFrame();
  }
  if (!ps) throw engine::MissingReference("ParticleEffect: no particle system on '" + Owner().Name() + "'");
  // A particle born at the very end of the duration still needs its lifetime: 1 second plus 0.5
  // waits 1.5.
  co_await engine::WaitForSeconds(static_cast<double>(ps->Duration) + ps->StartLifetime);
  GetScene().Destroy(&Owner());
}
