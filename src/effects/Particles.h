// Particles: the factory of hit effects. Each operation copies one template of the
// scene to a point of the playing field; the copies look after themselves (they
// parent themselves to the field and remove themselves when done). Nothing made
// here is remembered.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class Particles : public engine::Component {
 public:
  // Templates, filled in with the scene.
  engine::Handle<engine::GameObject> BombExplosion;
  engine::Handle<engine::GameObject> Explosion;
  engine::Handle<engine::GameObject> Collision;
  /// Carries a Lightning, a LineRenderer and an Animation with "LightningFadeOut".
  engine::Handle<engine::GameObject> Lightning;
  engine::Handle<engine::GameObject> LightningCube;
  engine::Handle<engine::GameObject> FreezeEffect;
  /// Carries a ScoreBrick, a Text and an Animation on its root.
  engine::Handle<engine::GameObject> Score;
  /// A particle system on its root takes the colour.
  engine::Handle<engine::GameObject> BrushEffect;
  /// A particle system on its root takes the colour.
  engine::Handle<engine::GameObject> BallDestroyEffect;

  /// Explosion at a 3D point.
  void Explode(engine::Vector3 pos);
  /// Collision at (x, y, 0).
  void Collide(engine::Vector2 pos);
  // The rest are placed at (x, y, z of this factory's object).
  void EmitBomb(engine::Vector2 pos);
  void EmitLightningCube(engine::Vector2 pos);
  void EmitFreeze(engine::Vector2 pos);
  /// A pop-up showing `score`.
  void EmitScore(engine::Vector2 pos, int score);
  /// Brush splash in `color`.
  void EmitBrush(engine::Vector2 pos, engine::Color color);
  /// Burst in `color` where a ball touched something or ended.
  void EmitBallDestroy(engine::Vector2 pos, engine::Color color);
};
