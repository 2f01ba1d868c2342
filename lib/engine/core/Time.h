// Game time. One frame is 1/60 s of game time at time scale 1; the scene advances it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class Time {
 public:
  static constexpr float FRAME_STEP = 1.0f / 60.0f;

  /// Game-time length of the current frame: FRAME_STEP x timeScale.
  float deltaTime() const { return deltaTime_; }
  /// Frame length without the time scale.
  float unscaledDeltaTime() const { return FRAME_STEP; }
  /// Game time since the scene started, in seconds (scaled).
  double time() const { return time_; }
  /// How fast game time runs against frames: 1 normal, 0 paused (routines' waits and
  /// tweens hold, the physics does not move); a negative scale is taken as 0.
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  /// Frames begun since the scene started (the first frame is 1).
  std::int64_t frameCount() const { return frameCount_; }
  /// Wall-clock seconds since the scene was made (never scaled). Not for game rules,
  /// which would then differ between a fast headless run and a window: use time().
  double realtimeSinceStartup() const {
    if (realtimeClock_) return realtimeClock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  /// Replaces the wall clock behind realtimeSinceStartup (tests step real time by hand);
  /// an empty function restores the wall clock.
  void SetRealtimeClock(std::function<double()> clock) { realtimeClock_ = std::move(clock); }

  /// Called by the scene at the start of each frame; game code must not call it.
  void BeginFrame() {
    ++frameCount_;
    deltaTime_ = FRAME_STEP * timeScale_;
    time_ += deltaTime_;
  }

 private:
  float deltaTime_ = 0;
  double time_ = 0;
  float timeScale_ = 1;
  std::int64_t frameCount_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::function<double()> realtimeClock_;
};

}  // namespace engine
