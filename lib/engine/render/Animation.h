// Animation: plays named clips on its object in game time. With PlayAutomatically
// the default clip starts each time the object becomes active. The object keeps
// the values of the last frame of a clip that ended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/AnimationClip.h"

namespace engine {

class Animation : public Component {
 public:
  /// Name of the clip Play() and PlayAutomatically start.
  std::string DefaultClip;
  /// Play the default clip whenever the object becomes active.
  bool PlayAutomatically = true;

  /// Adds a clip, replacing one of the same name.
  void AddClip(AnimationClip clip);
  /// The clip of that name, or nullptr.
  const AnimationClip* GetClip(std::string_view name) const;
  const std::vector<AnimationClip>& Clips() const { return clips_; }

  /// Plays the default clip; false when there is none.
  bool Play() { return Play(DefaultClip); }
  /// Starts the named clip from its beginning (restarting it if it is playing);
  /// logs a warning and returns false when there is no such clip.
  bool Play(std::string_view name);
  /// Stops the clip where it is.
  void Stop();
  /// True while a clip plays: from Play until its length has passed (never for a loop).
  bool IsPlaying() const { return playing_; }
  /// True while the named clip plays.
  bool IsPlaying(std::string_view name) const { return playing_ && current_ == name; }
  /// Name of the clip playing or last played.
  const std::string& CurrentClip() const { return current_; }
  /// Seconds into the current clip.
  float Time() const { return static_cast<float>(time_); }

  /// Plays the default clip when PlayAutomatically.
  void OnEnable() override;
  /// Advances the clip by the frame's game time and applies it.
  void Update() override;

 private:
  void Sample(const AnimationClip& clip, float t);

  std::vector<AnimationClip> clips_;
  std::string current_;
  double time_ = 0;
  bool playing_ = false;
  // Pose at the start of the clip; moves and scales are relative to it.
  Vector3 basePosition_{};
  Vector2 baseAnchored_{};
  Vector3 baseScale_ = Vector3::One();
};

}  // namespace engine
