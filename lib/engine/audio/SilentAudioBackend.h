// SilentAudioBackend: plays nothing. Used headless and when no sound device opens;
// the sources keep their timing all the same, since the engine keeps it.
#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
 public:
  std::string_view Name() const override { return "silent"; }
  void Play(int, const AudioClipRef&, const VoiceSettings&) override {}
  void Pause(int) override {}
  void Resume(int) override {}
  void Stop(int) override {}
  void SetOffset(int, double) override {}
  void SetPitch(int, float) override {}
  void SetVolume(int, float) override {}
  void SetLoop(int, bool) override {}
  void Release(int) override {}
  void SetTimeScale(float) override {}
};

}  // namespace engine
