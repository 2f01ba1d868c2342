// Audio: the backend that makes the sound, the sources on active objects, and the
// timing every source keeps. Headless the backend is silent; OpenDevice switches to
// the sound device when one opens.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class Scene;
class AudioBackend;
class AudioSource;

class AudioSystem {
 public:
  /// Starts with the silent backend.
  explicit AudioSystem(Scene& scene);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Plays through a sound device from now on: the default one, or `deviceName`. When
  /// none opens, logs one information line and stays silent. Returns whether one opened.
  bool OpenDevice(std::string_view deviceName = {});
  /// Replaces the backend; sources that play or are paused carry on in the new one, at
  /// the current time scale.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  /// The backend in use (silent until a device opens), for tests and diagnostics; not
  /// for playing sounds, which go through an AudioSource so that they keep game time.
  AudioBackend& Backend() { return *backend_; }

  /// Called by the scene once a frame (game code must not): advances every playing source by dt seconds of
  /// game time (the scaled frame step, 0 while the game is paused) and has the backend
  /// follow `timeScale`, so a sound device holds with the game and keeps its pace.
  void Advance(float dt, float timeScale);
  /// Sources on active objects, which are the ones that can play.
  int SourceCount() const { return static_cast<int>(sources_.size()); }

 private:
  friend class AudioSource;
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> sources_;
  int nextVoice_ = 0;
  float timeScale_ = 1;  // what the backend was last told
};

}  // namespace engine
