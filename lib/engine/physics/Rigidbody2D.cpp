/*
 * Keeps the component's fields and its Box2D body in step. A setter stores the field first, then
 * changes the body if one exists, then tells the physics journal if there is one. OnEnable builds
 * the body from the fields and moves the object's live colliders onto it; OnDisable reads the
 * velocities back and hands the colliders over before the body goes. Box2D derives mass from the
 * shapes, so each step here that makes it do so is followed by ApplyMass.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsJournal.h"

namespace engine {

namespace {

// May be null, so callers test the result before using it.
PhysicsJournal* JournalOf(Component& c) { return c.GetScene().Physics().Journal(); }

}  // namespace

namespace {
constexpr float MIN_MASS = 1e-4f;
// Box2D turns in radians per second, this class in degrees: 180 / DEG_PER_RAD is about 3.14.
constexpr float DEG_PER_RAD = 180.0f / mathf::Pi;
}  // namespace

// The velocities come through the getters because the solver changes the body, not the fields. The
// body, live_ and physicsIndex_ keep their defaults, so the copy starts unregistered.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      kinematic_(other.kinematic_),
      bullet_(other.bullet_),
      freezeRotation_(other.freezeRotation_),
      gravityScale_(other.gravityScale_),
      mass_(other.mass_),
      linearDrag_(other.linearDrag_),
      velocity_(other.Velocity()),
      angularVelocity_(other.AngularVelocity()) {}

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::OnEnable() {
  live_ = true;
  Physics2D& physics = GetScene().Physics();
  b2BodyDef def;
  def.type = kinematic_ ? b2_kinematicBody : b2_dynamicBody;
  def.bullet = bullet_;
  def.fixedRotation = freezeRotation_;
  def.gravityScale = gravityScale_;
  def.linearDamping = linearDrag_;
  if (!kinematic_) {
    def.linearVelocity.Set(velocity_.x, velocity_.y);
    def.angularVelocity = angularVelocity_ / DEG_PER_RAD;
  } else {
    // A kinematic body never moves by itself here (its object places it), so it starts
    // asleep, as Box2D would put it after half a second: awake, each one costs the
    // solver an island of its own every step until then. A moving body touching it
    // still pulls it into its island.
    def.awake = false;
  }
  body_.Create(physics.World(), def, Owner());
  if (PhysicsJournal* j = physics.Journal()) j->CreateBody(*body_.Get());
  physics.Register(this);
  // Colliders enabled before this body hold static bodies: move their
  // shapes onto this one.
  for (Collider2D* c : Owner().GetComponents<Collider2D>()) {
    if (!c->live_) continue;
    // A Box2D fixture can't change bodies, so it has to be removed and made again.
    c->Detach();
    c->Attach();
  }
  // Must follow the loop: adding shapes with density makes Box2D recompute the mass.
  ApplyMass();
}

void Rigidbody2D::OnDisable() {
  live_ = false;
  // Read while the body exists; afterwards the getters only return these fields.
  velocity_ = Velocity();
  angularVelocity_ = AngularVelocity();
  Physics2D& physics = GetScene().Physics();
  std::vector<Collider2D*> moved;
  for (Collider2D* c : Owner().GetComponents<Collider2D>()) {
    // Skips colliders whose shape isn't on this body.
    if (!c->fixture_ || c->ownBody_.Exists()) continue;
    // Destroying a Box2D body frees its fixtures, so colliders must let go of theirs first.
    c->Detach();
    moved.push_back(c);
  }
  physics.Unregister(this);
  // The journal is handed the body itself, so this comes before Destroy.
  if (PhysicsJournal* j = physics.Journal(); j && body_.Exists()) j->DestroyBody(*body_.Get());
  body_.Destroy(physics.World());
  // Colliders that stay enabled on an active object become static.
  for (Collider2D* c : moved)
    if (c->live_ && Owner().ActiveInHierarchy()) c->Attach();
}

void Rigidbody2D::ApplyMass() {
  b2Body* b = body_.Get();
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Starts again from the shapes' own values, so repeated calls don't build on an earlier
  // override.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  float m = std::max(mass_, MIN_MASS);
  // Box2D gives inertia about the body's origin, so the centre's share is taken off, the rest
  // scaled by the mass ratio, and the share added back for the new mass. With shape mass 2, centre
  // (1, 0), I 3 and mass_ 4: (3 - 2) * 2 + 4 = 6. Without shape mass the ratio would divide by
  // zero, so the inertia about the centre is 0.
  float c2 = b2Dot(md.center, md.center);
  float inertia = md.mass > 0 ? (md.I - md.mass * c2) * (m / md.mass) : 0.0f;
  md.I = inertia + m * c2;
  md.mass = m;
  b->SetMassData(&md);
  if (PhysicsJournal* j = JournalOf(*this)) j->MassChanged(*b);
}

void Rigidbody2D::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (kinematic) {
    // Clears the old motion so that it doesn't return with the next switch to dynamic; a velocity
    // set in between replaces these zeros.
    velocity_ = {};
    angularVelocity_ = 0;
  }
  b2Body* b = body_.Get();
  if (!b) return;
  b->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
  PhysicsJournal* journal = JournalOf(*this);
  if (journal) journal->TypeChanged(*b);
  if (kinematic) {
    // A kinematic body follows its object; left with a velocity it would drift away.
    b->SetLinearVelocity({0, 0});
    b->SetAngularVelocity(0);
  } else {
    // SetType has reset the mass to what the shapes give.
    ApplyMass();
    b->SetLinearVelocity({velocity_.x, velocity_.y});
    b->SetAngularVelocity(angularVelocity_ / DEG_PER_RAD);
  }
  if (journal) journal->VelocitySet(*b);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (b2Body* b = body_.Get()) {
    b->SetGravityScale(scale);
    if (PhysicsJournal* j = JournalOf(*this)) j->SettingsChanged(*b);
  }
}

Vector2 Rigidbody2D::Velocity() const {
  // The solver changes the body's velocity without touching velocity_, so the body is asked first.
  if (b2Body* b = body_.Get()) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
  return velocity_;
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
  velocity_ = velocity;
  if (kinematic_) return;  // kept for when the body turns dynamic
  if (b2Body* b = body_.Get()) {
    b->SetLinearVelocity({velocity.x, velocity.y});
    if (PhysicsJournal* j = JournalOf(*this)) j->VelocitySet(*b);
  }
}

float Rigidbody2D::AngularVelocity() const {
  if (b2Body* b = body_.Get()) return b->GetAngularVelocity() * DEG_PER_RAD;
  return angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (kinematic_) return;
  if (b2Body* b = body_.Get()) {
    b->SetAngularVelocity(degreesPerSecond / DEG_PER_RAD);
    if (PhysicsJournal* j = JournalOf(*this)) j->VelocitySet(*b);
  }
}

void Rigidbody2D::AddImpulse(Vector2 impulse) {
  if (kinematic_) return;
  if (b2Body* b = body_.Get()) {
    // The true wakes a sleeping body; Box2D would otherwise drop the impulse.
    b->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
    if (PhysicsJournal* j = JournalOf(*this)) j->Impulse(*b, {impulse.x, impulse.y});
  } else {
    // With no body the impulse goes into the stored velocity that OnEnable passes on: impulse 6 at
    // mass 2 adds 3.
    velocity_ = velocity_ + impulse / std::max(mass_, MIN_MASS);
  }
}

void Rigidbody2D::SetMass(float mass) {
  ENGINE_ASSERT(mass > 0, "a body's mass must be positive");
  mass_ = mass;
  ApplyMass();
}

void Rigidbody2D::SetBullet(bool bullet) {
  bullet_ = bullet;
  if (b2Body* b = body_.Get()) {
    b->SetBullet(bullet);
    if (PhysicsJournal* j = JournalOf(*this)) j->SettingsChanged(*b);
  }
}

void Rigidbody2D::SetLinearDrag(float drag) {
  linearDrag_ = drag;
  if (b2Body* b = body_.Get()) {
    b->SetLinearDamping(drag);
    if (PhysicsJournal* j = JournalOf(*this)) j->SettingsChanged(*b);
  }
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (b2Body* b = body_.Get()) {
    b->SetFixedRotation(freeze);
    if (PhysicsJournal* j = JournalOf(*this)) j->SettingsChanged(*b);
    // Changing fixed rotation makes Box2D recompute mass from the shapes, so Mass has to be put
    // back.
    ApplyMass();
  }
}

Vector2 Rigidbody2D::Position() const {
  if (b2Body* b = body_.Get()) return {b->GetPosition().x, b->GetPosition().y};
  return Owner().Position().XY();
}

}  // namespace engine
