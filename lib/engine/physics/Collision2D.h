// Collision2D: what OnCollisionEnter2D learns about a contact that began, seen
// from one side. The pointers are valid during the callback only; keep a Handle
// to anything needed later.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct Collision2D {
  /// This side's collider.
  Collider2D* OwnCollider = nullptr;
  /// The other side's collider.
  Collider2D* OtherCollider = nullptr;
  /// The other side's rigid body; nullptr when the other collider is static.
  Rigidbody2D* OtherRigidbody = nullptr;
  /// The object that carries the other collider.
  GameObject* OtherObject = nullptr;
  /// World points where the two shapes touch (one or two).
  std::vector<Vector2> ContactPoints;
  /// Unit normal of the contact, pointing from this side towards the other.
  Vector2 Normal;
  /// Velocity of the other body relative to this one when the contact began.
  Vector2 RelativeVelocity;
};

}  // namespace engine
