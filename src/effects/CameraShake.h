// CameraShake: a short, decaying tremble of its object (the camera, in the game).
// Each frame of a shake moves the object to a random point around the centre and
// jitters its rotation; when the strength is spent the object goes back to the pose
// it had when this component started. Strength and decay are per frame, in single
// precision: DoShake's values give exactly 11 shaken frames.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CameraShake : public engine::Component {
 public:
  /// True from DoShake until the object has been put back.
  bool Shaking = false;
  /// Strength lost per frame.
  float ShakeDecay = 0;
  /// Current strength; the object shakes while it is above 0.
  float ShakeIntensity = 0;

  /// The player asked for less motion: DoShake leaves the object still.
  bool Still = false;

  /// Starts a shake of strength 0.1 losing 0.01 per frame, centred where the object is
  /// now; does nothing while Still.
  void DoShake();

  /// Records the start-up pose the shake returns to.
  void Start() override;
  /// One step of the shake, or the return to the start-up pose when it is spent.
  void Update() override;

 private:
  engine::Vector3 OriginalPos{};
  engine::Quaternion OriginalRot = engine::Quaternion::Identity();
  engine::Vector3 startCameraPos{};
  engine::Quaternion startRotation = engine::Quaternion::Identity();
};
