#include "engine/physics/PhysicsBody.h"

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsJournal.h"

namespace engine {

float PhysicsBody::AngleZ(Quaternion q) {
  q = q.Normalized();
  return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

void PhysicsBody::Create(b2World& world, b2BodyDef& def, const GameObject& object) {
  objectPosition_ = object.Position();
  objectRotation_ = object.Rotation();
  objectStamp_ = object.PoseStamp();
  bodyPosition_ = objectPosition_.XY();
  bodyAngle_ = AngleZ(objectRotation_);
  angleOfRotation_ = true;
  def.position.Set(bodyPosition_.x, bodyPosition_.y);
  def.angle = bodyAngle_;
  body_ = world.CreateBody(&def);
}

void PhysicsBody::Destroy(b2World& world) {
  if (!body_) return;
  world.DestroyBody(body_);
  body_ = nullptr;
}

bool PhysicsBody::PushFrom(const GameObject& object, bool worldShifted, PhysicsJournal* journal) {
  // Not moved with the slide: back to where it was, to the bit (the angle is untouched).
  auto putBack = [this, worldShifted, journal] {
    if (!worldShifted) return false;
    body_->SetTransform({bodyPosition_.x, bodyPosition_.y}, body_->GetAngle());
    if (journal) journal->Moved(*body_, false);
    return true;
  };
  if (object.PoseStamp() == objectStamp_) return putBack();
  objectStamp_ = object.PoseStamp();
  Vector3 p = object.Position();
  Quaternion q = object.Rotation();
  if (p.x == objectPosition_.x && p.y == objectPosition_.y && q == objectRotation_) return putBack();
  if (worldShifted && q == objectRotation_) {
    const b2Vec2& at = body_->GetPosition();
    // The shift rounds apart from the object's own sum of positions now and then (an
    // ulp); such a body is placed exactly, so the physics never drifts off the picture.
    if (at.x == p.x && at.y == p.y) {
      objectPosition_ = p;
      bodyPosition_ = {at.x, at.y};
      // As a re-placed body would: what rests on it must notice the move.
      if (body_->GetContactList()) {
        WakeAfterChange(*body_);
        if (journal) journal->Woken(*body_);
      }
      return false;
    }
  }
  // A brick sliding with its field keeps its rotation: no need to find its angle again.
  if (!angleOfRotation_ || q != objectRotation_) bodyAngle_ = AngleZ(q);
  angleOfRotation_ = true;
  objectPosition_ = p;
  objectRotation_ = q;
  bodyPosition_ = p.XY();
  body_->SetTransform({p.x, p.y}, bodyAngle_);
  WakeAfterChange(*body_);  // bodies resting on it must notice the move
  if (journal) journal->Moved(*body_);
  return true;
}

void PhysicsBody::WakeAfterChange(b2Body& body) {
  if (body.GetType() == b2_dynamicBody) {
    body.SetAwake(true);
    return;
  }
  for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

void PhysicsBody::PullTo(GameObject& object) {
  const b2Vec2& p = body_->GetPosition();
  float a = body_->GetAngle();
  if (p.x == bodyPosition_.x && p.y == bodyPosition_.y && a == bodyAngle_) return;
  object.SetPosition({p.x, p.y, object.Position().z});
  if (a != bodyAngle_) object.SetRotation(Quaternion::AroundZ(a * 180.0f / mathf::Pi));
  bodyPosition_ = {p.x, p.y};
  bodyAngle_ = a;
  angleOfRotation_ = false;  // the body's own angle, not one found from the object
  // Read back what the object reports, so a parent's float round trip is not
  // taken for a move by game code at the next push.
  objectPosition_ = object.Position();
  objectRotation_ = object.Rotation();
  objectStamp_ = object.PoseStamp();
}

}  // namespace engine
