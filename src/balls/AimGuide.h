// AimGuide: a faint line from the waiting ball to where a shot towards the pointer
// would first touch something, shown while a pointer is held or hovers over the
// field. The path follows the shot's own start (the launcher's impulse over the
// ball's mass) and Box2D's integration at the frame step (gravity, then damping, then
// the move), and each step is swept with the physics' circle cast, so it ends where
// the real ball first meets a solid collider. It only reads: the ball is untouched.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

class Balls;
namespace engine {
class Collider2D;
}

class AimGuide : public engine::Component {
 public:
  /// The launcher whose waiting ball the guide starts from.
  engine::Handle<::Balls> Launcher;
  /// Draws the path; its vertices are set each frame the guide shows.
  engine::Handle<engine::LineRenderer> Line;
  /// A faint copy of the ball drawn where it would touch (optional).
  engine::Handle<engine::SpriteRenderer> Ghost;
  /// The ghost's opacity, times the ball's colour.
  float GhostAlpha = 0.35f;
  /// The player's setting: false hides the guide.
  bool On = true;
  /// Frame steps followed at most; a path that meets nothing within them ends there.
  int MaxSteps = 240;
  /// A vertex is kept every this many steps (the path is nearly straight).
  int StepsPerVertex = 6;

  struct Path {
    /// World positions of the ball's centre from the launcher to the first contact.
    std::vector<engine::Vector3> Points;
    /// What the ball first meets, or none when nothing was met within MaxSteps.
    engine::Collider2D* Hit = nullptr;
    /// The ball's centre at that contact (the last point), and the point it touches.
    engine::Vector2 End;
    engine::Vector2 Contact;
  };

  /// The path of a shot towards `touchPos` (screen pixels) from the waiting ball;
  /// none when no ball waits.
  std::optional<Path> Predict(engine::Vector3 touchPos);
  /// True while the line is drawn.
  bool Showing() const { return showing_; }

  void Update() override;

  AimGuide() = default;
  AimGuide(const AimGuide&) = default;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  void Hide();
  bool showing_ = false;
};
