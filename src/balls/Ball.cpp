/*
 * Settles what a ball's contacts lead to, from its first touch to its removal. Each collision
 * starts the shrinking routine, then branches on what was hit: no brick, one of the ball's colour,
 * or one that destroys other balls. Shrinking and swallowing both end in Destroy, which hands
 * control back to the launcher. The launcher, brick field and particle factory are looked up
 * through GameLink at each use, and a missing one throws.
 */
#include "balls/Ball.h"

#include "audio/SoundManager.h"
#include "balls/Balls.h"
#include "effects/MeshBlast.h"
#include "effects/Particles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "state/BrickType.h"
#include "state/GameLink.h"
#include "state/GameProgress.h"

namespace {

Balls& Launcher(const engine::Scene& scene) {
  Balls* balls = GameLink::Required(scene).BallLauncher();
  if (!balls) throw engine::MissingReference("Ball: no ball launcher set");
  return *balls;
}

Particles& Effects(const engine::Scene& scene) {
  Particles* p = GameLink::Required(scene).ParticleFactory();
  if (!p) throw engine::MissingReference("Ball: no particle factory set");
  return *p;
}

// Pitch range of the sound of a contact with anything but a brick.
constexpr float COLLISION_PITCH_MIN = 0.8f;
constexpr float COLLISION_PITCH_MAX = 1.2f;

}  // namespace

engine::Vector3 Ball::Position() const { return Owner().Position(); }

void Ball::SetPosition(engine::Vector3 position) { Owner().SetPosition(position); }

// Looks up only the handles still unset. A part the object lacks stays empty, so callers test each
// handle before use.
void Ball::FindParts() {
  if (!body) body = GetComponent<engine::Rigidbody2D>();
  if (!emitter) emitter = GetComponent<engine::ParticleSystem>();
  if (!sprite) sprite = GetComponent<engine::SpriteRenderer>();
}

void Ball::SetColor(int colorNum) {
  ColorNum = colorNum;
  Bricks* field = GameLink::Required(GetScene()).BrickField();
  if (!field) throw engine::MissingReference("Ball: no brick field set");
  // Checked before indexing: with seven palette colours, 6 passes and 7 throws.
  if (colorNum < 0 || colorNum >= static_cast<int>(field->BrickColors.size()))
    throw engine::MissingReference("Ball: no palette colour for colour number " + std::to_string(colorNum));
  realColor = field->BrickColors[static_cast<std::size_t>(colorNum)];
  FindParts();
  if (sprite) sprite->Color = realColor;
  if (emitter) emitter->StartColor = realColor;
}

void Ball::Start() {
  IsKinematic = true;
  Destroyed = false;
  FindParts();
}

void Ball::OnTriggerEnter2D(engine::Collider2D& other) {
  Brick* brick = other.Owner().GetComponent<Brick>();
  // IsKinematic here is the launcher's flag, not the body's. Shot clears it, so a fired ball that
  // later becomes a trigger cannot end the game.
  if (!brick || !brick->IsKinematic() || !IsKinematic) return;
  if (GameProgress::State() != GameState::Playing) return;
  GameLink::Required(GetScene()).GameOver();
}

void Ball::OnCollisionEnter2D(const engine::Collision2D& collision) {
  StartRoutine(Kill());
  Brick* brick = collision.OtherObject ? collision.OtherObject->GetComponent<Brick>() : nullptr;
  if (!brick) {
    SoundManager::PlaySfx("collision", GetScene().GetRandom().Range(COLLISION_PITCH_MIN, COLLISION_PITCH_MAX));
    return;
  }
  brick->OnCollision(collision.ContactPoints);
  if (ColorNum == brick->ColorNum) {
    // A brick already destroyed before this kill (a Frozen brick's own handler ran
    // first in this step) was not this ball's doing: the chain stays.
    const bool wasDestroyed = brick->Destroyed;
    brick->Kill();
    if (!wasDestroyed && brick->Destroyed) {
      FindParts();
      MeshBlast::SimpleExplode(brick->Position(), body ? body->Velocity().Magnitude() : 0.0f);
      // The chain grows before it is paid out: three bricks destroyed by one ball score 10, 20 and
      // 30, 60 in all.
      points += CHAIN_STEP;
      const engine::Vector3 at = brick->Position();
      Effects(GetScene()).EmitScore({at.x, at.y}, points);
      GameLink::Required(GetScene()).AddPoints(points);
    }
    return;
  }
  if (brick->Kind().destroysOtherBalls) {
    Destroy();
    const engine::Vector3 at = Position();
    Effects(GetScene()).EmitBallDestroy({at.x, at.y}, realColor);
    // Stops and vanishes in this very frame, before its removal at the frame's end.
    FindParts();
    if (body) body->SetKinematic(true);
    if (auto* collider = GetComponent<engine::CircleCollider2D>()) collider->SetTrigger(true);
    if (sprite) {
      GetScene().DestroyComponent(sprite.Get());
      sprite = nullptr;
    }
  }
}

// At time scale 1 the scale falls from 1 to 0.5 in about 100 frames, at 0.5 in about 200; at 0 it
// stands still. Each contact starts its own run from full scale, and Destroyed lets only one of
// them remove the ball.
engine::Routine Ball::Kill() {
  float scale = 1;
  for (;;) {
    Owner().SetLocalScale({scale, scale, scale});
    co_await engine::NextFrame();
    scale -= SHRINK_PER_FRAME * GetScene().GetTime().timeScale();
    if (scale <= REMOVE_AT_SCALE) {
      Destroy();
      co_return;
    }
  }
}

void Ball::Destroy() {
  if (Destroyed) return;
  GetScene().Destroy(&Owner());
  // Set before the launcher is called, so a repeated Destroy returns at once. Reload comes before
  // DecreseBalls, so the supply still includes this ball when Reload is called. While StartNew
  // clears the field, both calls return early and only the burst remains.
  Destroyed = true;
  Balls& launcher = Launcher(GetScene());
  launcher.Reload();
  const engine::Vector3 at = Position();
  Effects(GetScene()).EmitBallDestroy({at.x, at.y}, realColor);
  launcher.DecreseBalls();
}
