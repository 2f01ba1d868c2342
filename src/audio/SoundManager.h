// SoundManager: plays every sound of the game. A fixed pool of effect sources, made
// once at start-up on the manager's own object, plus one looping music source. A
// request takes the first free source; every frame the sources that have finished are
// taken back; a request that finds none free is dropped without a sound or a message.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "state/Singleton.h"

class SoundManager : public Singleton<SoundManager> {
 public:
  SoundManager() = default;
  /// A copy takes the settings; it builds its own pool when it wakes.
  SoundManager(const SoundManager& other);

  /// Effect clips, looked up by name (the first of equal names wins).
  std::vector<engine::AudioClipRef> sounds;
  /// Music tracks, looked up by name.
  std::vector<engine::AudioClipRef> musics;

 private:
  engine::Handle<engine::AudioSource> musicAudio;
  std::string wantedMusic;          // what KeepMusicPlaying asked for; started when the volume rises from 0
  bool musicMutedByVolume = false;  // paused because the music volume went to 0
  bool effectsMuted = false;
  std::vector<engine::Handle<engine::AudioSource>> inactiveAudio;  // free, handed out from the front
  std::vector<engine::Handle<engine::AudioSource>> activeAudio;    // handed out, not yet taken back

 public:
  /// Number of effect sources in the pool.
  int SoundBufferSize = 10;

  /// Effect volume from the store (1 when absent). Setting it affects effects played
  /// from then on; those already playing keep their volume.
  float SoundVolume() const;
  void SetSoundVolume(float volume);
  /// Mutes the effects without touching the chosen volume, so unmuting brings back
  /// the level the player picked. Not stored here: the game keeps its own toggle.
  void SetEffectsMuted(bool muted) { effectsMuted = muted; }
  bool EffectsMuted() const { return effectsMuted; }
  /// What an effect plays at: 0 while muted, else SoundVolume.
  float EffectVolume() const { return effectsMuted ? 0.0f : SoundVolume(); }
  /// Music volume from the store (1 when absent). Setting it applies to the music at once;
  /// at 0 the music is paused, and raising it again carries the music on (or starts
  /// the track KeepMusicPlaying asked for).
  float MusicVolume() const;
  void SetMusicVolume(float volume);

  /// Plays the effect clip named `sfxName` on a free effect source.
  static void PlaySfx(const std::string& sfxName, float pitch = 1.0f);
  /// Plays `clip` on a free effect source.
  static void PlaySfx(const engine::AudioClipRef& clip, float pitch);
  /// Plays the music track named `trackName` from its start, looping.
  static void PlayMusic(const std::string& trackName);
  /// Plays `trackName` looping unless it is playing already (so returning to a screen
  /// does not restart it). While the music volume is 0 nothing plays; the track starts
  /// once the volume is raised. A name missing from `musics` does nothing.
  static void KeepMusicPlaying(const std::string& trackName);
  /// Pauses the music at once (fadeTime <= 0) or after fading it out over fadeTime
  /// seconds of real time.
  static void PauseMusic(float fadeTime);
  /// Sets the music volume again and plays the music source.
  static void UnpauseMusic();

  /// Takes a free effect source out of the pool; nullptr when none is free.
  engine::AudioSource* GetAudioSource();
  /// Looks `soundName` up in `pool` and plays it on `audioOut` (nothing when it is null).
  void PlaySound(const std::string& soundName, const std::vector<engine::AudioClipRef>& pool,
                 engine::AudioSource* audioOut, float pitch);
  /// Plays `clip` on `audioOut` at the volume that belongs to that source.
  void PlaySound(const engine::AudioClipRef& clip, engine::AudioSource* audioOut, float pitch);
  /// Fades the music out over `time` seconds of real time, then pauses it.
  engine::Routine FadeMusicOut(float time);

  void Awake() override;
  void Update() override;
};
