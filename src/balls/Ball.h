// Ball: one ball made by the launcher. It waits in the launcher (kinematic, its
// collider a trigger) until fired; in flight it kills bricks of its own colour and
// scores a growing chain of points for the ones it destroys; a Destroyer brick of
// another colour swallows it; from its first contact on it shrinks and is removed
// about 100 frames later. While it waits, a hanging brick that reaches it ends the game.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

class Ball : public engine::Component {
 public:
  /// Points one destroyed brick adds to the chain.
  static constexpr int CHAIN_STEP = 10;
  /// Scale lost per frame (times the time scale) while shrinking; removed at half size.
  static constexpr float SHRINK_PER_FRAME = 0.005f;
  static constexpr float REMOVE_AT_SCALE = 0.5f;

  /// The ball's colour number, 0..6.
  int ColorNum = 0;
  /// True once the ball has been removed.
  bool Destroyed = false;
  /// True from the ball's start until the launcher fires it.
  bool IsKinematic = true;

  /// The palette colour of ColorNum.
  engine::Color RealColor() const { return realColor; }
  /// The points chain: 10 times the bricks this ball has destroyed by its contacts.
  int Points() const { return points; }
  /// World position of the ball.
  engine::Vector3 Position() const;
  void SetPosition(engine::Vector3 position);

  /// Takes the colour number, its palette colour, and tints the sprite and the emitter.
  void SetColor(int colorNum);
  /// Shrinks the ball frame by frame and removes it at half size; started on every contact.
  engine::Routine Kill();
  /// Removes the ball once: reloads the launcher, bursts, counts the ball off.
  void Destroy();

  void Start() override;
  /// A hanging brick reaching the waiting ball ends the game.
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  /// Shrinks; sparks and kills bricks of its colour; swallowed by a Destroyer of another colour.
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  Ball() = default;
  Ball(const Ball&) = default;

 private:
  void FindParts();

  engine::Color realColor = engine::Color::White();
  int points = 0;
  engine::Handle<engine::Rigidbody2D> body;
  engine::Handle<engine::ParticleSystem> emitter;
  engine::Handle<engine::SpriteRenderer> sprite;
};
