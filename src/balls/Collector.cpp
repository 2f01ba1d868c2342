/*
 * Sorts whatever enters the trigger by component, Brick first and then Ball; other objects pass
 * without effect. A brick's kinematic flag tells a falling one, which scores, from a hanging one,
 * which ends a game in play.
 */
#include "balls/Collector.h"

#include "balls/Ball.h"
#include "balls/Balls.h"
#include "effects/MeshBlast.h"
#include "effects/Particles.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "field/Brick.h"
#include "state/GameLink.h"
#include "state/GameProgress.h"

namespace {

// Speed handed to the explosion of a collected brick.
constexpr float COLLECTED_BLAST_SPEED = 10;

}  // namespace

void Collector::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject& object = other.Owner();
  if (Brick* brick = object.GetComponent<Brick>()) {
    if (!brick->IsKinematic()) {
      GameLink& game = GameLink::Required(GetScene());
      Particles* effects = game.ParticleFactory();
      const engine::Vector3 at = brick->Position();
      if (!effects) throw engine::MissingReference("Collector: no particle factory set");
      effects->EmitScore({at.x, at.y + 1}, FALLEN_BRICK_POINTS);
      game.AddPoints(FALLEN_BRICK_POINTS);
      brick->Kill();
      // Kill need not leave the brick Destroyed. When it does, the explosion follows; otherwise
      // Destroy removes the brick, so it leaves the field either way.
      if (brick->Destroyed)
        MeshBlast::SimpleExplode(brick->Position(), COLLECTED_BLAST_SPEED);
      else
        brick->Destroy();
    } else if (GameProgress::State() == GameState::Playing) {
      GameLink::Required(GetScene()).GameOver();
    }
    return;
  }
  if (Ball* ball = object.GetComponent<Ball>()) {
    Balls* launcher = GameLink::Required(GetScene()).BallLauncher();
    if (!launcher) throw engine::MissingReference("Collector: no ball launcher set");
    // Destroy calls Reload as well; Reload returns early whenever a ball already waits in the
    // launcher.
    launcher->Reload();
    ball->Destroy();
  }
}
