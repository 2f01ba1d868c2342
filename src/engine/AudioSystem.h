// Audio: the backend that plays sources, and the timing every source keeps.
#pragma once

namespace engine {

class Scene;

class AudioSystem {
 public:
  explicit AudioSystem(Scene& scene);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Advances every playing source by dt seconds of game time.
  void Advance(float dt);

 private:
  Scene& scene_;
};

}  // namespace engine
