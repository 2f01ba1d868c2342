// AudioBackend: what actually makes the sound of the sources. The engine keeps every
// source's timing itself (AudioSource); a backend only follows the commands it is given
// and never decides whether a source is playing. It also follows the game's time scale,
// so that what it plays keeps pace with that timing and holds while the game is paused.
#pragma once

#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

/// How a voice is to be played.
struct VoiceSettings {
  double offset = 0;  ///< seconds into the clip
  float pitch = 1;
  float volume = 1;
  bool loop = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// Short name for logs and tests.
  virtual std::string_view Name() const = 0;
  /// Starts `clip` on voice `voice` (one voice per source) with `settings`, replacing
  /// whatever the voice played before.
  virtual void Play(int voice, const AudioClipRef& clip, const VoiceSettings& settings) = 0;
  /// Holds the voice where it is.
  virtual void Pause(int voice) = 0;
  /// Carries on a paused voice.
  virtual void Resume(int voice) = 0;
  /// Silences the voice.
  virtual void Stop(int voice) = 0;
  /// Moves a playing or paused voice to `offset` seconds.
  virtual void SetOffset(int voice, double offset) = 0;
  virtual void SetPitch(int voice, float pitch) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void SetLoop(int voice, bool loop) = 0;
  /// The source behind the voice is gone; free what the voice holds.
  virtual void Release(int voice) = 0;
  /// The game's time scale (1 at start; values below 0 count as 0). At 0 nothing sounds,
  /// without changing which voices the game plays, paused or stopped; otherwise every
  /// voice plays at its own pitch x scale.
  virtual void SetTimeScale(float scale) = 0;
  /// Once per frame, for the backend's own housekeeping (a device with nothing to play
  /// may rest). The default does nothing.
  virtual void Update() {}
};

}  // namespace engine
