#include "engine/physics/Physics2D.h"

#include <algorithm>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsJournal.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

Vector2 ToVector(const b2Vec2& v) { return {v.x, v.y}; }

}  // namespace

// Records every contact that begins during a step; nothing else may happen then.
class Physics2D::ContactCollector : public b2ContactListener {
 public:
  explicit ContactCollector(std::vector<Event>& events) : events_(events) {}

  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Event e;
    e.a = ColliderOf(fa);
    e.b = ColliderOf(fb);
    e.trigger = fa->IsSensor() || fb->IsSensor();
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    b2Vec2 at = ba->GetWorldCenter();
    if (!e.trigger) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      e.pointCount = contact->GetManifold()->pointCount;
      for (int i = 0; i < e.pointCount; ++i) e.points[i] = ToVector(wm.points[i]);
      e.normal = ToVector(wm.normal);
      if (e.pointCount > 0) at = wm.points[0];
    }
    e.relativeVelocity = ToVector(bb->GetLinearVelocityFromWorldPoint(at) - ba->GetLinearVelocityFromWorldPoint(at));
    events_.push_back(std::move(e));
  }

 private:
  std::vector<Event>& events_;
};

Physics2D::Physics2D(Scene& scene)
    : scene_(scene),
      world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      collector_(std::make_unique<ContactCollector>(events_)) {
  world_->SetContactListener(collector_.get());
}

Physics2D::~Physics2D() {
  // Components outlive nothing here: the scene removes every object first. Clear
  // their links anyway so a late component never reaches a dead world.
  for (Rigidbody2D* b : bodies_) b->physicsIndex_ = -1;
  for (Collider2D* c : colliders_) c->physicsIndex_ = -1;
  world_->SetContactListener(nullptr);
}

Vector2 Physics2D::Gravity() const { return ToVector(world_->GetGravity()); }

void Physics2D::SetGravity(Vector2 gravity) {
  world_->SetGravity({gravity.x, gravity.y});
  if (journal_) journal_->GravityChanged(*world_);
}

void Physics2D::Record(PhysicsJournal* journal) {
  journal_ = journal;
  if (journal_) journal_->Begin(*world_);
}

void Physics2D::Register(Rigidbody2D* body) {
  body->physicsIndex_ = static_cast<int>(bodies_.size());
  bodies_.push_back(body);
}

void Physics2D::Unregister(Rigidbody2D* body) {
  int i = body->physicsIndex_;
  if (i < 0) return;
  bodies_[i] = bodies_.back();
  bodies_[i]->physicsIndex_ = i;
  bodies_.pop_back();
  body->physicsIndex_ = -1;
}

void Physics2D::Register(Collider2D* collider) {
  if (collider->serial_ == 0) collider->serial_ = NextSerial();
  collider->physicsIndex_ = static_cast<int>(colliders_.size());
  colliders_.push_back(collider);
  if (collider->trigger_) triggers_.push_back(collider);
}

void Physics2D::TriggerChanged(Collider2D* collider) {
  if (collider->physicsIndex_ < 0) return;
  std::erase(triggers_, collider);
  if (collider->trigger_) triggers_.push_back(collider);
}

void Physics2D::Unregister(Collider2D* collider) {
  int i = collider->physicsIndex_;
  if (i < 0) return;
  colliders_[i] = colliders_.back();
  colliders_[i]->physicsIndex_ = i;
  colliders_.pop_back();
  collider->physicsIndex_ = -1;
  std::erase(triggers_, collider);
  // Forget its overlaps: if it comes back while still overlapping, that is a new entry.
  std::uint64_t s = collider->serial_;
  std::erase_if(overlaps_, [s](const Overlap& o) { return o.low == s || o.high == s; });
}

void Physics2D::DeferAttach(Collider2D* collider) { deferred_.push_back(collider); }

void Physics2D::SyncTransforms() {
  ENGINE_ASSERT(!world_->IsLocked(), "bodies must not be moved while the world steps (inside a Box2D callback)");
  // Shapes whose rigid body was disabled before it could take them over.
  if (!deferred_.empty()) {
    for (auto& h : deferred_)
      if (Collider2D* c = h.Get(); c && c->live_ && !c->fixture_) c->Attach();
    deferred_.clear();
  }
  PhysicsBody::ShiftSync shift;
  shift.shifted = ShiftWithSlide();
  // The field's bricks all moved with it: their poses are composed in one pass.
  if (shift.shifted) slide_->ComposeChildren();
  // Only objects whose pose stamp moved since the last sync are looked at closer.
  if (shift.shifted) {
    for (Rigidbody2D* b : bodies_) {
      b2Body* body = b->body_.Get();
      const b2Vec2& at = body->GetPosition();
      if (!b->body_.AgreesAfterShift(b->Owner(), {at.x, at.y})) {
        b->body_.PushFrom(b->Owner(), &shift, journal_);
      } else if (body->GetContactList()) {  // what rests on it must notice the move
        PhysicsBody::WakeAfterChange(*body);
        if (journal_) journal_->Woken(*body);
      }
    }
  } else {
    for (Rigidbody2D* b : bodies_) b->body_.PushFrom(b->Owner(), &shift, journal_);
  }
  for (Collider2D* c : colliders_) {
    const GameObject& o = c->Owner();
    if (c->ownBody_.Exists()) c->ownBody_.PushFrom(o, &shift, journal_);
    if (o.ScaleStamp() != c->scaleStamp_) {
      c->scaleStamp_ = o.ScaleStamp();
      c->SyncScale(o.LossyScale());
    }
  }
  // A quiet placement leaves out SetTransform's request for a pair search at the next
  // step; when no SetTransform made it, one quietly placed body (a still one rather
  // than a moving one, whose box SetTransform would shrink) is placed again with it,
  // right where it is.
  if (b2Body* again = shift.quiet ? shift.quiet : shift.quietDynamic; again && shift.placed == 0) {
    again->SetTransform(again->GetPosition(), again->GetAngle());
    if (journal_) journal_->Moved(*again, false);
  }
}

void Physics2D::SlideWith(GameObject* object) {
  slide_ = object;
  slideStamp_ = ~std::uint64_t{0};
}

bool Physics2D::ShiftWithSlide() {
  const GameObject* o = slide_.Get();
  if (!o || o->PoseStamp() == slideStamp_) return false;
  const bool known = slideStamp_ != ~std::uint64_t{0};
  slideStamp_ = o->PoseStamp();
  const Vector3 p = o->Position(), scale = o->LossyScale();
  const Quaternion q = o->Rotation();
  const Vector2 d{p.x - slidePosition_.x, p.y - slidePosition_.y};
  const bool slid = known && q == slideRotation_ && scale == slideScale_ && (d.x != 0 || d.y != 0);
  slidePosition_ = p;
  slideRotation_ = q;
  slideScale_ = scale;
  if (!slid) return false;
  // A new origin at -d moves every body by +d, the fat boxes of the broad phase with them.
  const b2Vec2 origin{-d.x, -d.y};
  world_->ShiftOrigin(origin);
  if (journal_) journal_->OriginShifted(origin);
  return true;
}

void Physics2D::Step(float dt) {
  ENGINE_ASSERT(!dispatching_, "Step must not be called from a contact or trigger hook");
  SyncTransforms();
  world_->Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
  if (journal_)
    journal_->Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS, world_->GetContactCount(), world_->GetBodyCount());
  // Kinematic bodies only ever follow their objects: nothing to write back.
  for (Rigidbody2D* b : bodies_)
    if (!b->kinematic_) b->body_.PullTo(b->Owner());
  FindKinematicTriggerEntries();
}

// Box2D makes contacts only when a dynamic body takes part. Triggers must also
// notice kinematic bodies (a waiting ball and a hanging brick; the collector and a
// hanging brick), so those pairs are tested here, after the step.
void Physics2D::FindKinematicTriggerEntries() {
  scratch_.clear();
  struct Query : b2QueryCallback {
    Collider2D* trigger;
    b2Fixture* fixture;
    std::vector<Overlap>* out;
    bool ReportFixture(b2Fixture* f) override {
      if (f == fixture) return true;
      b2Body* mine = fixture->GetBody();
      b2Body* theirs = f->GetBody();
      if (theirs == mine || theirs->GetType() == b2_dynamicBody) return true;
      if (mine->GetType() == b2_staticBody && theirs->GetType() == b2_staticBody) return true;
      if (!b2TestOverlap(fixture->GetShape(), 0, f->GetShape(), 0, mine->GetTransform(), theirs->GetTransform()))
        return true;
      Collider2D* other = ColliderOf(f);
      if (trigger->serial_ < other->serial_)
        out->push_back({trigger->serial_, other->serial_, trigger, other});
      else
        out->push_back({other->serial_, trigger->serial_, other, trigger});
      return true;
    }
  } query;
  query.out = &scratch_;
  // The pairs are sorted below, so the order the triggers are asked in is of no matter.
  for (Collider2D* c : triggers_) {
    if (c->fixture_->GetBody()->GetType() == b2_dynamicBody) continue;
    query.trigger = c;
    query.fixture = c->fixture_;
    // The shape's box where it stands now: a shifted origin leaves a fixture's own
    // box (GetAABB) where the body last moved by itself.
    b2AABB box;
    c->fixture_->GetShape()->ComputeAABB(&box, c->fixture_->GetBody()->GetTransform(), 0);
    world_->QueryAABB(&query, box);
  }
  std::sort(scratch_.begin(), scratch_.end());
  scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
  for (const Overlap& o : scratch_) {
    if (std::binary_search(overlaps_.begin(), overlaps_.end(), o)) continue;
    Event e;
    e.a = o.a;
    e.b = o.b;
    e.trigger = true;
    events_.push_back(std::move(e));
  }
  // Only the serials of the kept pairs are read later; Unregister drops a
  // collider's pairs before it can go away.
  overlaps_.swap(scratch_);
}

void Physics2D::Deliver(Collider2D& own, Collider2D& other, const Event& e, bool flip) {
  GameObject& object = own.Owner();
  if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
  const auto& components = object.Components();
  size_t n = components.size();  // components added by a handler wait for the next event
  if (e.trigger) {
    for (size_t i = 0; i < n; ++i) {
      Component* c = components[i].get();
      if (c->IsActiveAndEnabled()) scene_.Guard([&] { c->OnTriggerEnter2D(other); });
    }
    return;
  }
  Collision2D collision;
  collision.OwnCollider = &own;
  collision.OtherCollider = &other;
  collision.OtherRigidbody = other.AttachedRigidbody();
  collision.OtherObject = &other.Owner();
  collision.ContactPoints.assign(e.points.begin(), e.points.begin() + e.pointCount);
  collision.Normal = flip ? e.normal * -1.0f : e.normal;
  collision.RelativeVelocity = flip ? e.relativeVelocity * -1.0f : e.relativeVelocity;
  for (size_t i = 0; i < n; ++i) {
    Component* c = components[i].get();
    if (c->IsActiveAndEnabled()) scene_.Guard([&] { c->OnCollisionEnter2D(collision); });
  }
}

void Physics2D::DispatchEvents() {
  ENGINE_ASSERT(!dispatching_, "DispatchEvents must not be called from a contact or trigger hook");
  dispatching_ = true;
  std::vector<Event> events;
  events.swap(events_);
  for (const Event& e : events) {
    if (!e.a || !e.b) continue;
    Deliver(*e.a, *e.b, e, false);
    if (!e.a || !e.b) continue;
    Deliver(*e.b, *e.a, e, true);
  }
  // Keep the buffer's capacity for the next step unless something was queued meanwhile.
  if (events_.empty()) {
    events.clear();
    events_.swap(events);
  }
  dispatching_ = false;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius) {
  SyncTransforms();
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform at({center.x, center.y}, b2Rot(0.0f));
  struct Query : b2QueryCallback {
    const b2CircleShape* circle;
    const b2Transform* at;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
      if (b2TestOverlap(circle, 0, f->GetShape(), 0, *at, f->GetBody()->GetTransform())) found.push_back(ColliderOf(f));
      return true;
    }
  } query;
  query.circle = &circle;
  query.at = &at;
  b2AABB box;
  box.lowerBound = {center.x - radius, center.y - radius};
  box.upperBound = {center.x + radius, center.y + radius};
  world_->QueryAABB(&query, box);
  std::sort(query.found.begin(), query.found.end(),
            [](const Collider2D* x, const Collider2D* y) { return x->serial_ < y->serial_; });
  return std::move(query.found);
}

std::optional<CastHit2D> Physics2D::CircleCast(Vector2 origin, float radius, Vector2 translation,
                                               const GameObject* ignore) {
  SyncTransforms();
  b2CircleShape circle;
  circle.m_radius = radius;
  struct Query : b2QueryCallback {
    b2ShapeCastInput input;
    const b2Shape* circle = nullptr;
    const GameObject* ignore = nullptr;
    std::optional<CastHit2D> best;
    bool ReportFixture(b2Fixture* f) override {
      if (f->IsSensor()) return true;
      Collider2D* collider = ColliderOf(f);
      if (!collider || &collider->Owner() == ignore) return true;
      const b2Shape* shape = f->GetShape();
      for (int32 child = 0; child < shape->GetChildCount(); ++child) {
        // Already touching where it starts: not something it would move into.
        if (b2TestOverlap(shape, child, circle, 0, f->GetBody()->GetTransform(), input.transformB)) continue;
        input.proxyA.Set(shape, child);
        input.transformA = f->GetBody()->GetTransform();
        b2ShapeCastOutput out;
        if (!b2ShapeCast(&out, &input)) continue;
        if (best && out.lambda >= best->fraction) continue;
        b2Vec2 centre = input.transformB.p + out.lambda * input.translationB;
        best = CastHit2D{collider, ToVector(centre), ToVector(out.point), ToVector(out.normal), out.lambda};
      }
      return true;
    }
  } query;
  query.input.proxyB.Set(&circle, 0);
  query.circle = &circle;
  query.input.transformB = b2Transform({origin.x, origin.y}, b2Rot(0.0f));
  query.input.translationB = {translation.x, translation.y};
  query.ignore = ignore;
  Vector2 end = origin + translation;
  b2AABB box;
  box.lowerBound = {std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius};
  box.upperBound = {std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius};
  world_->QueryAABB(&query, box);
  return query.best;
}

}  // namespace engine

#ifndef __EMSCRIPTEN__
// Box2D times the phases of every step for b2World::GetProfile, which nothing here
// reads: some 40 clock reads a frame, several per cent of a frame of play. Debian's
// shared libbox2d calls its timer through the dynamic linker, so these stand in for
// it in every program linking the engine (this file is always linked); the profile
// reads zero. The page links Box2D statically and keeps its own timer.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
#endif
