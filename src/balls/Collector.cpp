#include "balls/Collector.h"

#include "balls/Ball.h"
#include "balls/Balls.h"
#include "effects/Particles.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "field/Brick.h"
#include "game/GameManager.h"
#include "state/GameProgress.h"

namespace {

// Speed handed to the explosion of a collected brick.
constexpr float COLLECTED_BLAST_SPEED = 10;

}  // namespace

void Collector::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject& object = other.Owner();
  if (Brick* brick = object.GetComponent<Brick>()) {
    if (!brick->IsKinematic()) {
      GameManager& gm = GameManager::Required();
      const engine::Vector3 at = brick->Position();
      if (!gm.Particles) throw engine::MissingReference("Collector: no particle factory set");
      gm.Particles->EmitScore({at.x, at.y + 1}, FALLEN_BRICK_POINTS);
      gm.AddPoints(FALLEN_BRICK_POINTS);
      brick->Kill();
      if (brick->Destroyed)
        GameManager::SimpleExplode(brick->Position(), COLLECTED_BLAST_SPEED);
      else
        brick->Destroy();
    } else if (GameProgress::State() == GameState::Playing) {
      GameManager::Required().GameOver();
    }
    return;
  }
  if (Ball* ball = object.GetComponent<Ball>()) {
    if (!GameManager::Required().Balls) throw engine::MissingReference("Collector: no ball launcher set");
    GameManager::Required().Balls->Reload();
    ball->Destroy();
  }
}
