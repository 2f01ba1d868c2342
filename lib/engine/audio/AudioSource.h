// AudioSource: plays one clip at a time on its object. Its playback position advances
// with game time (dt x pitch each frame, held while the time scale is 0) in every
// backend, so IsPlaying is the same headless and with a sound device: a 0.3 s clip at
// pitch 1.5 stops playing after 0.2 s of game time. A source on an object that becomes
// inactive, or is removed, stops.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioBackend;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  /// A copy takes the settings (clip, pitch, volume, loop, play-on-awake), not the playback.
  AudioSource(const AudioSource& other);

  /// The clip played; assigning a different clip stops the source and rewinds it.
  const AudioClipRef& Clip() const { return clip_; }
  void SetClip(AudioClipRef clip);
  /// Playback-rate multiplier (1 is unchanged; negative values count as 0).
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  /// Loudness 0..1 (clamped).
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  /// Whether playback wraps to the start at the clip's end.
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  /// Whether the source starts playing when it becomes active (default on).
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  /// Playback position in seconds; kept while paused, back to 0 when stopped or finished.
  float Time() const { return static_cast<float>(time_); }
  /// Moves the playback position (clamped to the clip); a stopped source starts there on Play.
  void SetTime(float seconds);

  /// True from Play until the clip has run out (non-looping), Pause or Stop.
  bool IsPlaying() const { return state_ == State::Playing; }
  /// True between Pause and the next Play, UnPause or Stop.
  bool IsPaused() const { return state_ == State::Paused; }
  /// Plays the clip from Time(); a paused source carries on where it was. Does nothing
  /// without a clip or on an inactive object.
  void Play();
  /// Holds a playing source at its position.
  void Pause();
  /// Carries on a paused source; does nothing otherwise.
  void UnPause();
  /// Stops and rewinds to 0.
  void Stop();

  /// The backend's voice for this source; -1 while it is not on an active object.
  int VoiceId() const { return voice_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  enum class State { Stopped, Playing, Paused };

  AudioBackend* Backend() const;
  /// Moves playback on by dt seconds of game time (called by AudioSystem::Advance).
  void Advance(double dt);
  /// Starts the current playback again on a new backend.
  void Resubmit(AudioBackend& backend);

  AudioClipRef clip_;
  float pitch_ = 1;
  float volume_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = true;
  double time_ = 0;
  State state_ = State::Stopped;
  int voice_ = -1;  // set while registered with the scene's AudioSystem
};

}  // namespace engine
