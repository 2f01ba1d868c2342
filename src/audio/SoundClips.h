// SoundClips: the game's effect clips, synthesised in code so that no sound files are
// needed. One short clip under each effect name the game plays; the same clips on
// every run (the noise has fixed seeds).
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"

class SoundClips {
 public:
  static constexpr int SAMPLE_RATE = 44100;

  /// One clip under each effect name: "collision", "metallCollision", "crash",
  /// "iceDestruction", "bombExplosion", "squish", "freezing", "electricity",
  /// "scoreCount", "combo".
  static std::vector<engine::AudioClipRef> Create();
};
