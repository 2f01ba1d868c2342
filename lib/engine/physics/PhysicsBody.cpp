#include "engine/physics/PhysicsBody.h"

#include <box2d/box2d.h>

#include "engine/core/Assert.h"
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
  ENGINE_ASSERT(!world.IsLocked(), "a body must not be made while the world steps (inside a Box2D callback)");
  body_ = world.CreateBody(&def);
}

void PhysicsBody::Destroy(b2World& world) {
  if (!body_) return;
  ENGINE_ASSERT(!world.IsLocked(), "a body must not be removed while the world steps (inside a Box2D callback)");
  world.DestroyBody(body_);
  body_ = nullptr;
}

bool PhysicsBody::PushMoved(const GameObject& object, ShiftSync* shift, PhysicsJournal* journal) {
  const bool worldShifted = shift && shift->shifted;
  // Not moved with the slide: back to where it was, to the bit (the angle is untouched).
  // A proxy whose fat box still holds the body keeps it, even one grown for a fast
  // body's motion, which SetTransform would shrink: a flying ball put back after every
  // shift would otherwise take a new place in the broad phase's tree twice a frame.
  auto putBack = [this, worldShifted, shift, journal] {
    if (!worldShifted) return false;
    if (PlaceQuietly(*body_, bodyPosition_, true)) {
      (body_->GetType() == b2_dynamicBody ? shift->quietDynamic : shift->quiet) = body_;
      if (journal) journal->MovedQuietly(*body_);
      return true;
    }
    body_->SetTransform({bodyPosition_.x, bodyPosition_.y}, body_->GetAngle());
    ++shift->placed;
    if (journal) journal->Moved(*body_, false);
    return true;
  };
  if (object.PoseStamp() == objectStamp_) return putBack();
  objectStamp_ = object.PoseStamp();
  const Vector3 p = object.Position();
  const Quaternion q = object.Rotation();
  const bool turned = q != objectRotation_;
  if (!turned && p.x == objectPosition_.x && p.y == objectPosition_.y) return putBack();
  if (worldShifted && !turned) {
    const b2Vec2& at = body_->GetPosition();
    const bool exact = at.x == p.x && at.y == p.y;
    // The shift rounds apart from the object's own sum of positions now and then (an
    // ulp); such a body is placed exactly, so the physics never drifts off the picture.
    // (A body whose angle is its own, not the one placed from its object, is placed
    // with SetTransform as ever.)
    if (exact || (angleOfRotation_ && body_->GetAngle() == bodyAngle_ && PlaceQuietly(*body_, p.XY()))) {
      objectPosition_ = p;
      bodyPosition_ = p.XY();
      if (!exact) {
        shift->quiet = body_;
        if (journal) journal->Moved(*body_, false);
      }
      // As a re-placed body would: what rests on it must notice the move.
      if (body_->GetContactList()) {
        WakeAfterChange(*body_);
        if (journal) journal->Woken(*body_);
      }
      return !exact;
    }
  }
  // A brick sliding with its field keeps its rotation: no need to find its angle again.
  if (!angleOfRotation_ || turned) bodyAngle_ = AngleZ(q);
  angleOfRotation_ = true;
  objectPosition_ = p;
  objectRotation_ = q;
  bodyPosition_ = p.XY();
  body_->SetTransform({p.x, p.y}, bodyAngle_);
  if (shift) ++shift->placed;
  WakeAfterChange(*body_);  // bodies resting on it must notice the move
  if (journal) journal->Moved(*body_);
  return true;
}

namespace {

// Box2D keeps a body's pose and a fixture's proxies to itself. PlaceQuietly writes
// them as SetTransform does; the members are named through an explicit
// instantiation, which access rules do not bind.
template <auto Member, class Tag>
struct Reach {
  friend constexpr auto MemberOf(Tag) { return Member; }
};
struct BodyPose {
  friend constexpr auto MemberOf(BodyPose);
};
struct BodySweep {
  friend constexpr auto MemberOf(BodySweep);
};
struct FixtureProxies {
  friend constexpr auto MemberOf(FixtureProxies);
};
struct FixtureProxyCount {
  friend constexpr auto MemberOf(FixtureProxyCount);
};
template struct Reach<&b2Body::m_xf, BodyPose>;
template struct Reach<&b2Body::m_sweep, BodySweep>;
template struct Reach<&b2Fixture::m_proxies, FixtureProxies>;
template struct Reach<&b2Fixture::m_proxyCount, FixtureProxyCount>;

// b2DynamicTree::MoveProxy's test for a proxy that needs no new place in the tree,
// for a move without displacement: the tree's box holds the new one and is not
// larger than the new fat box grown by four margins.
bool StaysInTree(const b2AABB& tree, const b2AABB& box, bool keepLargeBox) {
  if (!tree.Contains(box)) return false;
  if (keepLargeBox) return true;
  const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
  b2AABB huge;
  huge.lowerBound = (box.lowerBound - r) - 4.0f * r;
  huge.upperBound = (box.upperBound + r) + 4.0f * r;
  return huge.Contains(tree);
}

}  // namespace

bool PhysicsBody::PlaceQuietly(b2Body& body, Vector2 at, bool keepLargeBox) {
  const float angle = body.GetAngle();
  b2Transform xf;
  xf.p = {at.x, at.y};
  // SetTransform turns the angle into a rotation again; Box2D keeps the rotation made
  // from the angle in every step and placement, so it is the one the body holds.
  xf.q = body.GetTransform().q;
  const b2BroadPhase& broadPhase = body.GetWorld()->GetContactManager().m_broadPhase;
  // The boxes of at most a few fixtures are kept between the test and the write.
  constexpr int KEPT = 4;
  b2AABB boxes[KEPT];
  int n = 0;
  for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    const b2FixtureProxy* proxies = f->*MemberOf(FixtureProxies{});
    for (int i = 0; i < f->*MemberOf(FixtureProxyCount{}); ++i) {
      if (n == KEPT) return false;
      f->GetShape()->ComputeAABB(&boxes[n], xf, proxies[i].childIndex);
      if (!StaysInTree(broadPhase.GetFatAABB(proxies[i].proxyId), boxes[n], keepLargeBox)) return false;
      ++n;
    }
  }
  n = 0;
  for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    b2FixtureProxy* proxies = f->*MemberOf(FixtureProxies{});
    for (int i = 0; i < f->*MemberOf(FixtureProxyCount{}); ++i) proxies[i].aabb = boxes[n++];
  }
  body.*MemberOf(BodyPose{}) = xf;
  b2Sweep& sweep = body.*MemberOf(BodySweep{});
  sweep.c = b2Mul(xf, sweep.localCenter);
  sweep.a = angle;
  sweep.c0 = sweep.c;
  sweep.a0 = angle;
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
