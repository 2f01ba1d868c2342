// Collider2D: the shape of an object for the 2D physics, base of BoxCollider2D and
// CircleCollider2D. With a Rigidbody2D on the same object the shape belongs to that
// body; otherwise the object is a static obstacle. Sizes scale with the object's
// LossyScale. A disabled collider (or one on an inactive object) takes no part in
// contacts, triggers or queries.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsBody.h"

class b2Fixture;
class b2Shape;

namespace engine {

class Physics2D;
class Rigidbody2D;

class Collider2D : public Component {
 public:
  Collider2D() = default;
  /// Copies the settings; the copy gets its own shape.
  Collider2D(const Collider2D& other);
  ~Collider2D() override;

  /// A trigger reports entries (OnTriggerEnter2D) and lets bodies pass through.
  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);

  /// Surface friction, 0 and up (default 0.4); two surfaces mix as sqrt(a * b).
  float Friction() const { return friction_; }
  void SetFriction(float friction);
  /// Restitution, 0 (no bounce) to 1 (elastic; default 0); two surfaces take the larger.
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  /// Centre of the shape in the object's local space (scaled with it).
  Vector2 Offset() const { return offset_; }
  void SetOffset(Vector2 offset);

  /// The rigid body this collider belongs to: the enabled Rigidbody2D on its
  /// object, or nullptr for a static collider.
  Rigidbody2D* AttachedRigidbody() const;

  /// Joins the physics (on the object's rigid body, or as a static shape).
  void OnEnable() override;
  /// Leaves the physics: no more contacts, triggers or query results.
  void OnDisable() override;

 protected:
  /// The shape in the object's local space, scaled by `scale` (the LossyScale).
  struct Shape {
    bool circle = false;
    Vector2 center;
    Vector2 halfSize;  // boxes
    float radius = 0;  // circles
  };
  virtual Shape ScaledShape(Vector3 scale) const = 0;
  /// Subclasses call this when a size setting changed.
  void ShapeChanged();

 private:
  friend class Physics2D;
  friend class Rigidbody2D;
  /// The live Rigidbody2D of this object, if any.
  Rigidbody2D* LiveRigidbody() const;
  void Attach();  // creates the fixture (and the static body when needed)
  void Detach();  // destroys them
  /// Rebuilds the shape in place when the object's world scale changed.
  void SyncScale(Vector3 lossyScale);
  void RebuildShape();
  static void SetShape(b2Shape& shape, const Shape& s);

  b2Fixture* fixture_ = nullptr;
  PhysicsBody ownBody_;  // the static body when the object has no rigid body
  bool live_ = false;    // enabled on an active object
  int physicsIndex_ = -1;
  std::uint64_t serial_ = 0;  // order of first attachment, for stable query results
  Vector3 builtScale_;
  std::uint64_t scaleStamp_ = ~std::uint64_t{0};  // the object's scale stamp at the last scale check
  bool trigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  Vector2 offset_;
};

}  // namespace engine
