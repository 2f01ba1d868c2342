// ComfortSettings: the player's motion and aiming settings, stored like every other
// setting and applied to the scene's effects. "Reduce motion" keeps the camera
// still and shortens the big effects (the mesh explosions, the bomb burst, the brush
// splash, the frost, the lightning bolt) to a fraction of their time; the aim guide
// shows or hides the shot's predicted first leg. Effects keep their own values, so
// the base of each is taken once and the setting scales from it.
#pragma once

#include <vector>

#include "effects/Lightning.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/MeshExplosion.h"
#include "engine/render/ParticleSystem.h"
#include "state/ComfortChoices.h"

class AimGuide;
class CameraShake;

class ComfortSettings : public engine::Component, public ComfortChoices {
 public:
  /// The settings component in the scene, or none.
  static ComfortSettings* Find(engine::Scene& scene);

  /// Stores the setting and applies it.
  void SetReduceMotion(bool reduce);
  void SetAimGuide(bool on);

  /// Applies the stored settings to the scene (at start and after each change).
  void Apply();

  /// Records the effects' own values the first time.
  void Start() override;

  ComfortSettings() = default;
  ComfortSettings(const ComfortSettings&) = default;

 private:
  template <class T>
  struct Timed {
    engine::Handle<T> effect;
    float base = 0;
  };
  void Collect();
  bool collected_ = false;
  std::vector<Timed<engine::MeshExplosion>> blasts_;      // fragment lifetimes
  std::vector<Timed<engine::ParticleSystem>> particles_;  // particle templates' lifetimes
  std::vector<Timed<Lightning>> bolts_;                   // the lightning template's life
};
