/*
 * Hands out voices to enabled sources, moves their clocks on and keeps the one backend they all
 * play through. Sources are held by handles that can turn empty, so the loops test each one before
 * use. A backend change keeps the voice numbers, which lets sources carry on under the same ones.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem::AudioSystem(Scene&) : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::OpenDevice(std::string_view deviceName) {
  std::unique_ptr<AudioBackend> device = OpenALAudioBackend::Open(deviceName);
  if (!device) {
    Log::Info("Audio: no sound device could be opened; playing silently");
    SetBackend(std::make_unique<SilentAudioBackend>());
    return false;
  }
  SetBackend(std::move(device));
  return true;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<SilentAudioBackend>();
  for (auto& h : sources_)
    if (AudioSource* s = h.Get()) backend_->Release(s->voice_);
  backend_ = std::move(backend);
  // Before the sources come back, so that none sounds while the game is paused.
  backend_->SetTimeScale(timeScale_);
  for (auto& h : sources_)
    if (AudioSource* s = h.Get()) s->Resubmit(*backend_);
}

void AudioSystem::Advance(float dt, float timeScale) {
  if (!(timeScale > 0)) timeScale = 0;  // NaN too
  if (timeScale != timeScale_) {
    timeScale_ = timeScale;
    backend_->SetTimeScale(timeScale_);
  }
  backend_->Update();
  // Checked only after the time scale and update went out, so a pause reaches the backend although
  // dt is then 0.
  if (dt <= 0) return;
  for (size_t i = 0; i < sources_.size(); ++i)
    if (AudioSource* s = sources_[i].Get()) s->Advance(dt);
}

void AudioSystem::Register(AudioSource& source) {
  if (source.voice_ >= 0) return;
  // Numbers only count up, so a source enabled again gets a fresh voice, not one released earlier.
  source.voice_ = nextVoice_++;
  std::erase_if(sources_, [](const Ref<AudioSource>& h) { return !h; });
  sources_.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
  if (source.voice_ < 0) return;
  // Needs the number still set; the -1 that follows makes a second call do nothing.
  backend_->Release(source.voice_);
  source.voice_ = -1;
  std::erase_if(sources_, [&](const Ref<AudioSource>& h) { return !h || h.Get() == &source; });
}

}  // namespace engine
