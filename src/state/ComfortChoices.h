// ComfortChoices: the player's motion and aiming choices as stored, for the effects
// that shorten themselves while motion is reduced. ComfortSettings (game/) derives
// from it and applies them to the scene.
#pragma once

#include <string>

#include "state/SaveKeys.h"
#include "state/StoredValue.h"

struct ComfortChoices {
  /// Lifetimes of the big effects while motion is reduced, as a fraction.
  static constexpr float REDUCED_EFFECT_TIME = 0.4f;

  static inline StoredBool ReduceMotion{std::string(SaveKeys::REDUCE_MOTION)};
  static inline StoredBool AimGuideOn{std::string(SaveKeys::AIM_GUIDE), SaveKeys::AIM_GUIDE_DEFAULT};
};
