/*
 * Traces the flight of the ball waiting in the launcher for the current pointer position and draws
 * it as a line, with a ghost ball at the first contact. Update checks that a shot can be aimed,
 * has Predict step the motion without moving the ball, then copies the points to Line. The
 * showing_ flag keeps Line's object from being switched on or off again each frame.
 */
#include "balls/AimGuide.h"

#include <algorithm>
#include <cmath>

#include "balls/Ball.h"
#include "balls/Balls.h"
#include "engine/core/Scene.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "state/GameProgress.h"

std::optional<AimGuide::Path> AimGuide::Predict(engine::Vector3 touchPos) {
  if (!Launcher || !Launcher->BallForShot) return std::nullopt;
  engine::GameObject& ball = Launcher->BallForShot->Owner();
  auto* body = ball.GetComponent<engine::Rigidbody2D>();
  auto* circle = ball.GetComponent<engine::CircleCollider2D>();
  if (!body || !circle || body->Mass() <= 0) return std::nullopt;
  // The radius the ball has once grown: its scale reaches 1 before it can be fired.
  engine::Vector3 scale = ball.LossyScale();
  // Lossy over local scale leaves the parents' share: a ball at local 0.5 and lossy 1 gives 2. A
  // local scale of 0 gives radius 0, and so no path.
  float grown = ball.LocalScale().x > 0 ? scale.x / ball.LocalScale().x : 0;
  float radius = std::fabs(circle->Radius() * grown);
  if (radius <= 0) return std::nullopt;

  engine::Physics2D& physics = GetScene().Physics();
  const float h = engine::Time::FRAME_STEP;
  const engine::Vector2 gravity = physics.Gravity() * body->GravityScale();
  const float damping = 1.0f / (1.0f + h * body->LinearDrag());
  engine::Vector2 v = Launcher->GetShotDirection(touchPos).XY() * (Balls::SHOT_IMPULSE / body->Mass());
  engine::Vector2 p = ball.Position().XY();
  const float z = ball.Position().z;

  Path path;
  path.Points.push_back({p.x, p.y, z});
  for (int step = 1; step <= MaxSteps; ++step) {
    // Velocity changes first and the new value moves the ball, so gravity and drag already act
    // within the first step.
    v = (v + gravity * h) * damping;
    engine::Vector2 move = v * h;
    if (auto hit = physics.CircleCast(p, radius, move, &ball)) {
      path.Hit = hit->collider;
      path.Contact = hit->point;
      // The path ends where the ball's centre would be at contact, not at the touched point, which
      // Contact keeps.
      p = hit->centroid;
      path.Points.push_back({p.x, p.y, z});
      break;
    }
    p = p + move;
    // Thins the line while keeping its end: with StepsPerVertex 3 and MaxSteps 10, points follow
    // steps 3, 6, 9 and 10.
    if (step % StepsPerVertex == 0 || step == MaxSteps) path.Points.push_back({p.x, p.y, z});
  }
  path.End = p;
  return path;
}

void AimGuide::Update() {
  engine::Input& input = GetScene().GetInput();
  const bool playing = GameProgress::State() == GameState::Playing;
  const float limit = static_cast<float>(GetScene().GetScreen().height) / Balls::SHOT_LIMIT_DIVISOR;
  const engine::Vector3 pointer = input.PointerPosition();
  if (!On || !playing || !Line || !input.PointerOver() || !(pointer.y < limit) || pointer.y < 0) {
    Hide();
    return;
  }
  std::optional<Path> path = Predict(pointer);
  if (!path || path->Points.size() < 2) {
    Hide();
    return;
  }
  engine::LineRenderer& line = *Line;
  line.SetPositionCount(static_cast<int>(path->Points.size()));
  for (std::size_t i = 0; i < path->Points.size(); ++i) line.SetPosition(static_cast<int>(i), path->Points[i]);
  if (Ghost) {
    engine::GameObject& ghost = Ghost->Owner();
    engine::GameObject& ball = Launcher->BallForShot->Owner();
    ghost.SetPosition(path->Points.back());
    // The same parent scale as in Predict, so the ghost has full size while the ball still grows;
    // the floor avoids dividing by zero.
    engine::Vector3 size = ball.LossyScale() * (1.0f / std::max(ball.LocalScale().x, 1e-6f));
    ghost.SetLocalScale(size);
    auto* ballSprite = ball.GetComponent<engine::SpriteRenderer>();
    engine::Color c = ballSprite ? ballSprite->Color : engine::Color::White();
    c.a *= GhostAlpha;
    Ghost->Color = c;
    if (ballSprite) Ghost->Sprite = ballSprite->Sprite;
    // Only where something is met: a path that ends in open field has no contact.
    ghost.SetActive(path->Hit != nullptr);
  }
  // Switched on last, so the line appears with this frame's points.
  if (!showing_) Line->Owner().SetActive(true);
  showing_ = true;
}

void AimGuide::Hide() {
  if (!showing_) return;
  showing_ = false;
  if (Line) Line->Owner().SetActive(false);
  if (Ghost) Ghost->Owner().SetActive(false);
}

void AimGuide::OnCloned(const engine::CloneMap& map) {
  map.Remap(Launcher);
  map.Remap(Line);
  map.Remap(Ghost);
}
