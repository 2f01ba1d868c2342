/*
 * Turns game events into effect copies placed in the scene. Each emitter picks a template and a
 * depth, and Copy checks the handle before the scene instantiates it. Score and colour are written
 * to the finished copy, so the templates keep their own values.
 */
#include "effects/Particles.h"

#include <string>

#include "effects/ScoreBrick.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

namespace {

// One copy of the template at `at`, unrotated and unparented (the copy parents itself).
engine::GameObject* Copy(engine::Component& factory, const engine::Handle<engine::GameObject>& tmpl, const char* name,
                         engine::Vector3 at) {
  // A handle also reads as none once its target is removed, so this catches a destroyed template
  // as well as an unset one.
  if (!tmpl) throw engine::MissingReference(std::string("Particles: no ") + name + " template");
  return factory.GetScene().Instantiate(*tmpl, at, engine::Quaternion::Identity());
}

void Tint(engine::GameObject* copy, engine::Color color) {
  auto* ps = copy->GetComponent<engine::ParticleSystem>();
  if (!ps) throw engine::MissingReference("Particles: no particle system on '" + copy->Name() + "'");
  ps->StartColor = color;
}

// 2D points land in the factory's own depth plane.
engine::Vector3 OnField(const engine::Component& factory, engine::Vector2 pos) {
  return {pos.x, pos.y, factory.Owner().Position().z};
}

}  // namespace

void Particles::Explode(engine::Vector3 pos) { Copy(*this, Explosion, "Explosion", pos); }

// Depth is fixed at 0: with the factory at z = 5, a hit at (2, 3) lands at (2, 3, 0), where
// OnField would give (2, 3, 5).
void Particles::Collide(engine::Vector2 pos) { Copy(*this, Collision, "Collision", {pos.x, pos.y, 0}); }

void Particles::EmitBomb(engine::Vector2 pos) { Copy(*this, BombExplosion, "BombExplosion", OnField(*this, pos)); }

void Particles::EmitLightningCube(engine::Vector2 pos) {
  Copy(*this, LightningCube, "LightningCube", OnField(*this, pos));
}

void Particles::EmitFreeze(engine::Vector2 pos) { Copy(*this, FreezeEffect, "FreezeEffect", OnField(*this, pos)); }

void Particles::EmitScore(engine::Vector2 pos, int score) {
  engine::GameObject* copy = Copy(*this, Score, "Score", OnField(*this, pos));
  auto* popUp = copy->GetComponent<ScoreBrick>();
  if (!popUp) throw engine::MissingReference("Particles: no ScoreBrick on '" + copy->Name() + "'");
  // Set straight after the copy is made, because ScoreBrick writes it into its text once, in
  // Start.
  popUp->score = score;
}

void Particles::EmitBrush(engine::Vector2 pos, engine::Color color) {
  Tint(Copy(*this, BrushEffect, "BrushEffect", OnField(*this, pos)), color);
}

void Particles::EmitBallDestroy(engine::Vector2 pos, engine::Color color) {
  Tint(Copy(*this, BallDestroyEffect, "BallDestroyEffect", OnField(*this, pos)), color);
}
