/*
 * Keeps a source's playback clock and state, and passes changes on to its backend voice. Enabling
 * registers the source, which gives it a voice; the audio system then advances the clock, and
 * disabling takes the voice away. A source that is not stopped has a voice, since Play refuses
 * without one and OnDisable stops first, so the setters use Backend() unchecked in those states.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// Position, state and voice keep their defaults; a copied voice number would have two sources
// commanding one backend voice.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      pitch_(other.pitch_),
      volume_(other.volume_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

AudioBackend* AudioSource::Backend() const { return voice_ >= 0 ? &GetScene().Audio().Backend() : nullptr; }

void AudioSource::SetClip(AudioClipRef clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::max(pitch, 0.0f);
  if (state_ != State::Stopped) Backend()->SetPitch(voice_, pitch_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (state_ != State::Stopped) Backend()->SetVolume(voice_, volume_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (state_ != State::Stopped) Backend()->SetLoop(voice_, loop_);
}

void AudioSource::SetTime(float seconds) {
  double length = clip_ ? clip_->Length() : 0.0;
  time_ = std::clamp(static_cast<double>(seconds), 0.0, length);
  if (state_ != State::Stopped) Backend()->SetOffset(voice_, time_);
}

void AudioSource::Play() {
  if (!clip_ || voice_ < 0) return;
  state_ = State::Playing;
  Backend()->Play(voice_, clip_, {time_, pitch_, volume_, loop_});
}

void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  Backend()->Pause(voice_);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  Backend()->Resume(voice_);
}

void AudioSource::Stop() {
  time_ = 0;
  if (state_ == State::Stopped) return;
  state_ = State::Stopped;
  Backend()->Stop(voice_);
}

void AudioSource::Advance(double dt) {
  if (state_ != State::Playing) return;
  double length = clip_->Length();
  time_ += dt * pitch_;
  // Float frame steps land a hair off round values: the clip is over once less than
  // half a sample is left.
  double halfSample = 0.5 / clip_->SampleRate();
  // At 1000 samples per second half a sample is 0.0005 s, so a 0.3 s clip is over at 0.2996.
  if (time_ + halfSample < length) return;
  if (loop_) {
    // The overshoot is kept: a 2 s loop reaching 2.25 goes on from 0.25. A zero length is kept
    // away from fmod, which would give NaN.
    time_ = length > 0 ? std::fmod(time_, length) : 0.0;
    if (time_ + halfSample >= length) time_ = 0;
    return;
  }
  state_ = State::Stopped;
  time_ = 0;
  Backend()->Stop(voice_);
}

void AudioSource::Resubmit(AudioBackend& backend) {
  if (state_ == State::Stopped) return;
  backend.Play(voice_, clip_, {time_, pitch_, volume_, loop_});
  // Play starts the voice, so a paused source is set up first and then held, ready for UnPause.
  if (state_ == State::Paused) backend.Pause(voice_);
}

void AudioSource::OnEnable() {
  // Registering comes first because Play does nothing without a voice.
  GetScene().Audio().Register(*this);
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
  Stop();
  GetScene().Audio().Unregister(*this);
}

}  // namespace engine
