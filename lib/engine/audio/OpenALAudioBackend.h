// OpenALAudioBackend: plays the sources through a sound device with OpenAL Soft. Each
// clip is uploaded once and shared by every voice that plays it; each source gets one
// OpenAL source, made when it first plays. The device keeps its own clock, so it is
// held to the game's: at time scale 0 the voices that sound are paused (and resumed
// when the scale comes back), and otherwise each plays at its pitch x the scale.
#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenALAudioBackend : public AudioBackend {
 public:
  /// Opens the default device (or `deviceName`) and makes a context on it; nullptr
  /// when either fails.
  static std::unique_ptr<OpenALAudioBackend> Open(std::string_view deviceName = {});
  ~OpenALAudioBackend() override;
  OpenALAudioBackend(const OpenALAudioBackend&) = delete;
  OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

  std::string_view Name() const override { return "OpenAL"; }
  void Play(int voice, const AudioClipRef& clip, const VoiceSettings& settings) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void Stop(int voice) override;
  void SetOffset(int voice, double offset) override;
  void SetPitch(int voice, float pitch) override;
  void SetVolume(int voice, float volume) override;
  void SetLoop(int voice, bool loop) override;
  void Release(int voice) override;
  void SetTimeScale(float scale) override;
  /// Suspends the device after QUIET_FRAMES frames in which no voice sounded (an idle
  /// device still mixes silence on a thread of its own); the next voice to start wakes it.
  void Update() override;
  static constexpr int QUIET_FRAMES = 60;
  /// True while the device is suspended for want of anything to play.
  bool Suspended() const;

  /// What the device is doing with a voice, for diagnostics and tests. A voice started
  /// while the time scale is 0 reports Initial until the scale comes back.
  struct VoiceReport {
    enum class State { None, Initial, Playing, Paused, Stopped };
    State state = State::None;  ///< None: the voice has no device source
    float pitch = 0;
    float volume = 0;
    bool loop = false;
    float offset = 0;
  };
  VoiceReport Report(int voice) const;
  /// Clips uploaded to the device now.
  int BufferCount() const;

 private:
  struct Impl;
  explicit OpenALAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
