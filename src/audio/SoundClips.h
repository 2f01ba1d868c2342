// SoundClips: the game's clips, synthesised in code so that no sound files are needed.
// One short clip under each effect name the game plays, and one calm music loop; the
// same samples on every run (the noise has fixed seeds). A clip's samples are made
// on its first play through a sound device, once per process: a headless run, whose
// silent backend never reads them, synthesises nothing.
#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

class SoundClips {
 public:
  static constexpr int SAMPLE_RATE = 44100;
  /// The music holds nothing high enough to need more.
  static constexpr int MUSIC_SAMPLE_RATE = 22050;
  /// The name of the music track played on the main menu.
  static constexpr std::string_view MENU_MUSIC = "calmLoop";

  /// Every effect is scaled to this loudness (ClipLevels::loudnessDb), so none jumps out.
  static constexpr double EFFECT_LOUDNESS_DB = -20;
  /// The music sits under the effects.
  static constexpr double MUSIC_LOUDNESS_DB = -27;
  /// No clip peaks above this (dB re full scale), leaving headroom for overlaps.
  static constexpr double PEAK_CEILING_DB = -1;

  /// One clip under each effect name: "collision", "metallCollision", "crash",
  /// "iceDestruction", "bombExplosion", "squish", "freezing", "electricity",
  /// "scoreCount", "combo". The same clip objects on every call.
  static std::vector<engine::AudioClipRef> Create();
  /// The music tracks: the main menu's loop under MENU_MUSIC. The same objects on every call.
  static std::vector<engine::AudioClipRef> Music();

  /// New clip objects, not synthesised yet: the effects, then the music.
  static std::vector<engine::AudioClipRef> MakeEffects();
  static std::vector<engine::AudioClipRef> MakeMusic();
};
