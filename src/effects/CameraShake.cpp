#include "effects/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {
constexpr float SHAKE_STRENGTH = 0.1f;
constexpr float SHAKE_DECAY = 0.01f;
// How far each quaternion component strays, as a share of the strength.
constexpr float ROTATION_JITTER = 0.1f;
}  // namespace

void CameraShake::Start() {
  Shaking = false;
  startCameraPos = Owner().Position();
  startRotation = Owner().Rotation();
}

void CameraShake::DoShake() {
  if (Still) return;
  OriginalPos = Owner().Position();
  OriginalRot = Owner().Rotation();
  ShakeDecay = SHAKE_DECAY;
  ShakeIntensity = SHAKE_STRENGTH;
  Shaking = true;
}

void CameraShake::Update() {
  engine::GameObject& self = Owner();
  if (ShakeIntensity > 0) {
    engine::Random& random = GetScene().GetRandom();
    self.SetPosition(OriginalPos + random.InsideUnitSphere() * ShakeIntensity);
    float r1 = random.Range(-ShakeIntensity, ShakeIntensity);
    float r2 = random.Range(-ShakeIntensity, ShakeIntensity);
    float r3 = random.Range(-ShakeIntensity, ShakeIntensity);
    float r4 = random.Range(-ShakeIntensity, ShakeIntensity);
    // Used as they are: the jitter is small enough that the engine's own normalising is all it needs.
    self.SetRotation({OriginalRot.x + ROTATION_JITTER * r1, OriginalRot.y + ROTATION_JITTER * r2,
                      OriginalRot.z + ROTATION_JITTER * r3, OriginalRot.w + ROTATION_JITTER * r4});
    ShakeIntensity -= ShakeDecay;
  } else if (Shaking) {
    Shaking = false;
    self.SetPosition(startCameraPos);
    self.SetRotation(startRotation);
  }
}
