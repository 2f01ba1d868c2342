/*
 * Applies the player's reduced-motion and aiming choices to the scene's effects. Start and both
 * setters end in Apply, which first has Collect record each effect's lifetime and then writes that
 * base times a factor. Because the result is worked out from the recorded base and not from the
 * current value, Apply can run any number of times and switching the setting off restores the full
 * times.
 */
#include "game/ComfortSettings.h"

#include "balls/AimGuide.h"
#include "effects/CameraShake.h"
#include "effects/Lightning.h"
#include "effects/Particles.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshExplosion.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameManager.h"

ComfortSettings* ComfortSettings::Find(engine::Scene& scene) { return scene.FindObjectOfType<ComfortSettings>(); }

void ComfortSettings::SetReduceMotion(bool reduce) {
  ReduceMotion = reduce;
  Apply();
}

void ComfortSettings::SetAimGuide(bool on) {
  AimGuideOn = on;
  Apply();
}

void ComfortSettings::Start() { Apply(); }

void ComfortSettings::Collect() {
  // A second pass would take already shortened lifetimes for bases. With a factor of 0.5, a
  // lifetime of 2 would become 1, be recorded as 1 and shrink to 0.5 at the next Apply.
  if (collected_) return;
  collected_ = true;
  GameManager* gm = GameManager::i();
  if (!gm) return;
  for (auto* blast : {gm->SimpleBlast.Get(), gm->BombBlast.Get()})
    if (blast) blasts_.push_back({blast, blast->FragmentLifetime});
  if (Particles* factory = gm->Particles.Get()) {
    for (auto* tmpl : {factory->BombExplosion.Get(), factory->Explosion.Get(), factory->BrushEffect.Get(),
                       factory->FreezeEffect.Get()}) {
      if (!tmpl) continue;
      if (auto* ps = tmpl->GetComponent<engine::ParticleSystem>()) particles_.push_back({ps, ps->StartLifetime});
    }
    if (factory->Lightning)
      if (auto* bolt = factory->Lightning->GetComponent<Lightning>()) bolts_.push_back({bolt, bolt->LifeTime});
  }
}

void ComfortSettings::Apply() {
  Collect();
  engine::Scene& scene = GetScene();
  const bool reduce = ReduceMotion;
  // A factor of 1 writes the recorded base back, which is how a reduction is undone.
  const float time = reduce ? REDUCED_EFFECT_TIME : 1.0f;
  for (auto& t : blasts_)
    if (t.effect) t.effect->FragmentLifetime = t.base * time;
  for (auto& t : particles_)
    if (t.effect) t.effect->StartLifetime = t.base * time;
  for (auto& t : bolts_)
    if (t.effect) t.effect->LifeTime = t.base * time;
  // The field (and with it the guide) is switched off while the menus show, which is
  // when settings change: look in switched-off objects too.
  if (auto* shake = scene.FindObjectOfType<CameraShake>(true)) shake->Still = reduce;
  if (auto* guide = scene.FindObjectOfType<AimGuide>(true)) guide->On = AimGuideOn;
}
