// Rigidbody2D: makes its object a moving physics body. Dynamic bodies are moved
// by the physics (gravity, contacts, impulses) and write their position back to
// the object; kinematic bodies follow their object (and so their parents) and
// push dynamic bodies aside without being pushed themselves. The colliders on the
// same object are its shapes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

class Collider2D;
class Physics2D;

class Rigidbody2D : public Component {
 public:
  Rigidbody2D() = default;
  /// Copies the settings (and the current velocity); the copy gets its own body.
  Rigidbody2D(const Rigidbody2D& other);
  ~Rigidbody2D() override;

  /// True: the body follows its object and ignores forces. False: dynamic.
  bool IsKinematic() const { return kinematic_; }
  /// Switches at once; becoming kinematic stops the body.
  void SetKinematic(bool kinematic);

  /// Multiplier of the world's gravity for this body (default 1).
  float GravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);

  /// Linear velocity in world units per second. A kinematic body moves only with
  /// its object: a velocity set meanwhile is kept for when it turns dynamic.
  Vector2 Velocity() const;
  void SetVelocity(Vector2 velocity);
  /// Angular velocity in degrees per second (counter-clockwise).
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  /// Adds an instantaneous change of momentum at the centre of mass: the velocity
  /// changes by impulse / Mass. Does nothing to a kinematic body.
  void AddImpulse(Vector2 impulse);

  /// Mass of the body, whatever the size of its colliders (default 1); it must be
  /// positive (asserted): a body that nothing should move is kinematic instead.
  float Mass() const { return mass_; }
  void SetMass(float mass);

  /// Continuous collision against other moving bodies too, so a fast small body
  /// cannot tunnel through thin moving ones (default off).
  bool IsBullet() const { return bullet_; }
  void SetBullet(bool bullet);

  /// Velocity damping per second (default 0).
  float LinearDrag() const { return linearDrag_; }
  void SetLinearDrag(float drag);

  /// Keeps the body from turning (default off).
  bool FreezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);

  /// World position of the body as the physics holds it (the object's when no body exists).
  Vector2 Position() const;

  /// Creates the body and takes over the object's colliders. (The hooks are the
  /// scene's to call, as for every component: enable the component instead.)
  void OnEnable() override;
  /// Destroys the body; colliders left enabled on an active object become static.
  void OnDisable() override;

 private:
  friend class Collider2D;
  friend class Physics2D;
  /// Sets the body's mass to Mass, keeping the centre and shape of the inertia
  /// that the colliders give it.
  void ApplyMass();

  PhysicsBody body_;
  bool live_ = false;  // enabled on an active object: the body exists
  int physicsIndex_ = -1;
  bool kinematic_ = false;
  bool bullet_ = false;
  bool freezeRotation_ = false;
  float gravityScale_ = 1;
  float mass_ = 1;
  float linearDrag_ = 0;
  Vector2 velocity_;  // used while no body exists
  float angularVelocity_ = 0;
};

}  // namespace engine
