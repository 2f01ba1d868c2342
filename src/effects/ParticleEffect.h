// ParticleEffect: makes an effect copy look after itself. When its object becomes
// active it hangs the copy on the brick field (so the effect moves with the wall),
// lets the object's light die away, waits for the particles to run out and removes
// the object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"

class ParticleEffect : public engine::Component {
 public:
  /// Takes the object's light and particle system, starts Kill and, when the object
  /// has no parent, parents it to "Bricks" keeping its world position.
  void OnEnable() override;

  /// Dims the light by time scale / 10 per frame until dark, then waits the particle
  /// system's duration plus start lifetime and removes the object.
  engine::Routine Kill();

 private:
  engine::Handle<engine::ParticleSystem> ps;
  engine::Handle<engine::Light> light;
};
