#include "engine/physics/Collider2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsJournal.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// Box2D needs a positive area; a collider scaled to nothing keeps a speck.
constexpr float MIN_EXTENT = 1e-3f;

}  // namespace

Collider2D::Collider2D(const Collider2D& other)
    : Component(other),
      trigger_(other.trigger_),
      friction_(other.friction_),
      bounciness_(other.bounciness_),
      offset_(other.offset_) {}

Collider2D::~Collider2D() = default;

Rigidbody2D* Collider2D::LiveRigidbody() const {
  Rigidbody2D* rb = Owner().GetComponent<Rigidbody2D>();
  return rb && rb->live_ ? rb : nullptr;
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
  Rigidbody2D* rb = Owner().GetComponent<Rigidbody2D>();
  return rb && rb->Enabled() ? rb : nullptr;
}

void Collider2D::OnEnable() {
  live_ = true;
  // When the object's rigid body is about to go live in this same activation, let it
  // attach this shape rather than building a static body for a moment. Should a hook
  // disable that body first, the physics attaches the shape as static before it is used.
  Rigidbody2D* rb = Owner().GetComponent<Rigidbody2D>();
  if (rb && !rb->live_ && rb->Enabled() && Owner().ActiveInHierarchy()) {
    GetScene().Physics().DeferAttach(this);
    return;
  }
  Attach();
}

void Collider2D::OnDisable() {
  live_ = false;
  Detach();
}

void Collider2D::Attach() {
  if (fixture_) return;
  Physics2D& physics = GetScene().Physics();
  ENGINE_ASSERT(!physics.World().IsLocked(),
                "a collider must not join the world while it steps (inside a Box2D callback)");
  Rigidbody2D* rb = LiveRigidbody();
  b2Body* body;
  if (rb) {
    body = rb->body_.Get();
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    ownBody_.Create(physics.World(), def, Owner());
    body = ownBody_.Get();
    if (PhysicsJournal* j = physics.Journal()) j->CreateBody(*body);
  }
  builtScale_ = Owner().LossyScale();
  Shape s = ScaledShape(builtScale_);
  b2CircleShape circle;
  b2PolygonShape box;
  b2Shape& shape = s.circle ? static_cast<b2Shape&>(circle) : static_cast<b2Shape&>(box);
  SetShape(shape, s);
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1;  // gives the body its centre and inertia; Rigidbody2D sets the mass
  def.friction = friction_;
  def.restitution = bounciness_;
  def.isSensor = trigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  fixture_ = body->CreateFixture(&def);
  if (PhysicsJournal* j = physics.Journal()) j->CreateFixture(*fixture_);
  physics.Register(this);
  if (rb) rb->ApplyMass();
}

void Collider2D::Detach() {
  if (!fixture_) return;
  Physics2D& physics = GetScene().Physics();
  ENGINE_ASSERT(!physics.World().IsLocked(),
                "a collider must not leave the world while it steps (inside a Box2D callback)");
  physics.Unregister(this);
  b2Body* body = fixture_->GetBody();
  PhysicsJournal* journal = physics.Journal();
  if (ownBody_.Exists()) {
    if (journal) journal->DestroyBody(*ownBody_.Get());
    ownBody_.Destroy(physics.World());
  } else {
    if (journal) journal->DestroyFixture(*fixture_);
    body->DestroyFixture(fixture_);
    if (Rigidbody2D* rb = LiveRigidbody(); rb && rb->body_.Get() == body) rb->ApplyMass();
  }
  fixture_ = nullptr;
}

void Collider2D::SyncScale(Vector3 lossyScale) {
  if (lossyScale == builtScale_) return;
  builtScale_ = lossyScale;
  RebuildShape();
}

void Collider2D::ShapeChanged() {
  if (fixture_) RebuildShape();
}

// Box2D lets a fixture's shape be edited in place as long as its kind and vertex
// count stay; that keeps the fixture's contacts, so a shrinking ball does not begin
// its contacts again every frame.
void Collider2D::RebuildShape() {
  ENGINE_ASSERT(!GetScene().Physics().World().IsLocked(),
                "a collider must not be reshaped while the world steps (inside a Box2D callback)");
  SetShape(*fixture_->GetShape(), ScaledShape(builtScale_));
  b2Body* body = fixture_->GetBody();
  body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the broad phase
  if (PhysicsJournal* j = GetScene().Physics().Journal()) {
    j->ShapeChanged(*fixture_);
    j->Moved(*body);
  }
  // Contacts that were already touching do not wake a sleeping body, so a shape that
  // grew into another would stay sunk in it.
  PhysicsBody::WakeAfterChange(*body);
  if (!ownBody_.Exists())
    if (Rigidbody2D* rb = LiveRigidbody()) rb->ApplyMass();
}

void Collider2D::SetTrigger(bool trigger) {
  trigger_ = trigger;
  if (fixture_) {
    GetScene().Physics().TriggerChanged(this);
    fixture_->SetSensor(trigger);
    if (PhysicsJournal* j = GetScene().Physics().Journal()) j->FixtureSettingsChanged(*fixture_);
  }
}

void Collider2D::SetFriction(float friction) {
  friction_ = friction;
  if (fixture_) {
    fixture_->SetFriction(friction);
    if (PhysicsJournal* j = GetScene().Physics().Journal()) j->FixtureSettingsChanged(*fixture_);
  }
}

void Collider2D::SetBounciness(float bounciness) {
  bounciness_ = bounciness;
  if (fixture_) {
    fixture_->SetRestitution(bounciness);
    if (PhysicsJournal* j = GetScene().Physics().Journal()) j->FixtureSettingsChanged(*fixture_);
  }
}

void Collider2D::SetOffset(Vector2 offset) {
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetShape(b2Shape& shape, const Shape& s) {
  if (shape.GetType() == b2Shape::e_circle) {
    auto& c = static_cast<b2CircleShape&>(shape);
    c.m_p.Set(s.center.x, s.center.y);
    c.m_radius = std::max(s.radius, MIN_EXTENT);
  } else {
    auto& p = static_cast<b2PolygonShape&>(shape);
    p.SetAsBox(std::max(s.halfSize.x, MIN_EXTENT), std::max(s.halfSize.y, MIN_EXTENT), {s.center.x, s.center.y}, 0.0f);
  }
}

}  // namespace engine
