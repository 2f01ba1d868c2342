/*
 * Records changes to a Box2D world as a flat list of small ops, with bulkier data (body
 * definitions, fixture specs, settings) in side tables, and plays that list back into a fresh
 * world. While recording, two maps turn live pointers into numbers; the ops hold numbers alone,
 * and a Replay uses them to index its own bodies and fixtures. A body must therefore be recorded
 * before its fixtures and before any change to it, since changes to unknown ones are dropped. What
 * the arguments of an op mean depends on its kind, so each Push here must match its case in
 * NextFrame.
 */
#include "engine/physics/PhysicsJournal.h"

#include <algorithm>

#include "engine/physics/PhysicsBody.h"

namespace engine {

// Gives -1 for a body the journal was never told of, or was told is gone; callers then record
// nothing.
int PhysicsJournal::BodyNumber(const b2Body& body) const {
  auto it = bodyNumbers_.find(&body);
  return it == bodyNumbers_.end() ? -1 : it->second;
}

int PhysicsJournal::FixtureNumber(const b2Fixture& fixture) const {
  auto it = fixtureNumbers_.find(&fixture);
  return it == fixtureNumbers_.end() ? -1 : it->second;
}

void PhysicsJournal::Push(Kind kind, int a, int b, float f0, float f1, float f2, float f3) {
  Op op{kind, a, b, {f0, f1, f2, f3}};
  ops_.push_back(op);
}

// Copies the shape by value, so later edits in place leave earlier entries as they were. Whatever
// is not a circle is cast to a polygon, so a fixture must have one of these two shapes.
PhysicsJournal::FixtureSpec PhysicsJournal::SpecOf(const b2Fixture& fixture) {
  FixtureSpec s;
  const b2Shape* shape = fixture.GetShape();
  s.circle = shape->GetType() == b2Shape::e_circle;
  if (s.circle)
    s.circleShape = *static_cast<const b2CircleShape*>(shape);
  else
    s.polygonShape = *static_cast<const b2PolygonShape*>(shape);
  s.density = fixture.GetDensity();
  s.friction = fixture.GetFriction();
  s.restitution = fixture.GetRestitution();
  s.sensor = fixture.IsSensor();
  s.filter = fixture.GetFilterData();
  return s;
}

void PhysicsJournal::Begin(b2World& world) {
  // A Replay's world starts with a gravity of its own, so the real one is written before anything
  // else.
  GravityChanged(world);
  // Box2D lists the newest first: the oldest are made first again.
  std::vector<b2Body*> bodies;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
  std::reverse(bodies.begin(), bodies.end());
  for (b2Body* b : bodies) {
    CreateBody(*b);
    std::vector<b2Fixture*> fixtures;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
    std::reverse(fixtures.begin(), fixtures.end());
    for (b2Fixture* f : fixtures) CreateFixture(*f);
    // Comes after the fixtures because making one with density recomputes the body's mass, which
    // would overwrite a mass set by hand. Box2D ignores mass data on bodies that are not dynamic.
    if (b->GetType() == b2_dynamicBody) MassChanged(*b);
  }
}

void PhysicsJournal::CreateBody(const b2Body& body) {
  b2BodyDef def;
  def.type = body.GetType();
  def.position = body.GetPosition();
  def.angle = body.GetAngle();
  def.linearVelocity = body.GetLinearVelocity();
  def.angularVelocity = body.GetAngularVelocity();
  def.linearDamping = body.GetLinearDamping();
  def.angularDamping = body.GetAngularDamping();
  def.allowSleep = body.IsSleepingAllowed();
  def.awake = body.IsAwake();
  def.fixedRotation = body.IsFixedRotation();
  def.bullet = body.IsBullet();
  def.enabled = body.IsEnabled();
  def.gravityScale = body.GetGravityScale();
  // Numbers come from a counter, not the map's size, so none is used twice: with bodies 0 and 1
  // made and 0 destroyed, the next is 2.
  const int n = nextBody_++;
  bodyNumbers_[&body] = n;
  // The table's size before the push_back is the index the new definition will get.
  Push(Kind::CreateBody, n, static_cast<int>(bodyDefs_.size()));
  bodyDefs_.push_back(def);
}

// Must be called while the body still exists, as its fixture list is walked here. The fixtures get
// no ops of their own: destroying the body in the replay removes them too.
void PhysicsJournal::DestroyBody(const b2Body& body) {
  const int n = BodyNumber(body);
  if (n < 0) return;
  // Its fixtures go with it.
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) fixtureNumbers_.erase(f);
  bodyNumbers_.erase(&body);
  Push(Kind::DestroyBody, n);
}

void PhysicsJournal::CreateFixture(const b2Fixture& fixture) {
  const int body = BodyNumber(*fixture.GetBody());
  if (body < 0) return;
  const int n = nextFixture_++;
  fixtureNumbers_[&fixture] = n;
  // With a and b taken by the fixture and its body, the spec's index travels in a float, which
  // holds whole numbers exactly up to 16,777,216.
  Push(Kind::CreateFixture, n, body, static_cast<float>(fixtures_.size()));
  fixtures_.push_back(SpecOf(fixture));
}

void PhysicsJournal::DestroyFixture(const b2Fixture& fixture) {
  const int n = FixtureNumber(fixture);
  if (n < 0) return;
  fixtureNumbers_.erase(&fixture);
  Push(Kind::DestroyFixture, n);
}

void PhysicsJournal::ShapeChanged(const b2Fixture& fixture) {
  const int n = FixtureNumber(fixture);
  if (n < 0) return;
  // A new spec is appended because the CreateFixture op still needs the old one. Indices thus run
  // ahead of fixture numbers: after fixtures 0 and 1, an edit of 0 takes entry 2, and the next
  // fixture is number 2 with entry 3.
  Push(Kind::SetShape, n, static_cast<int>(fixtures_.size()));
  fixtures_.push_back(SpecOf(fixture));
}

// Reads the pose from the body, so call it after the body was placed.
void PhysicsJournal::Moved(const b2Body& body, bool woken) {
  const int n = BodyNumber(body);
  if (n < 0) return;
  Push(Kind::Move, n, woken ? 1 : 0, body.GetPosition().x, body.GetPosition().y, body.GetAngle());
}

// No angle is stored, since a quiet placement keeps the one the body has.
void PhysicsJournal::MovedQuietly(const b2Body& body) {
  const int n = BodyNumber(body);
  if (n >= 0) Push(Kind::QuietMove, n, 0, body.GetPosition().x, body.GetPosition().y);
}

void PhysicsJournal::Woken(const b2Body& body) {
  const int n = BodyNumber(body);
  if (n >= 0) Push(Kind::Wake, n);
}

void PhysicsJournal::OriginShifted(b2Vec2 newOrigin) { Push(Kind::ShiftOrigin, 0, 0, newOrigin.x, newOrigin.y); }

void PhysicsJournal::TypeChanged(const b2Body& body) {
  const int n = BodyNumber(body);
  if (n >= 0) Push(Kind::SetType, n, static_cast<int>(body.GetType()));
}

void PhysicsJournal::VelocitySet(const b2Body& body) {
  const int n = BodyNumber(body);
  if (n >= 0)
    Push(Kind::SetVelocity, n, 0, body.GetLinearVelocity().x, body.GetLinearVelocity().y, body.GetAngularVelocity());
}

// The impulse must be passed in: the body itself shows just its resulting velocity.
void PhysicsJournal::Impulse(const b2Body& body, b2Vec2 impulse) {
  const int n = BodyNumber(body);
  if (n >= 0) Push(Kind::Impulse, n, 0, impulse.x, impulse.y);
}

void PhysicsJournal::SettingsChanged(const b2Body& body) {
  const int n = BodyNumber(body);
  if (n < 0) return;
  Push(Kind::SetSettings, n, static_cast<int>(settings_.size()));
  settings_.push_back({body.GetGravityScale(), body.GetLinearDamping(), body.GetAngularDamping(), body.IsBullet(),
                       body.IsFixedRotation()});
}

void PhysicsJournal::MassChanged(const b2Body& body) {
  const int n = BodyNumber(body);
  if (n < 0) return;
  b2MassData md;
  body.GetMassData(&md);
  Push(Kind::SetMass, n, 0, md.mass, md.center.x, md.center.y, md.I);
}

void PhysicsJournal::FixtureSettingsChanged(const b2Fixture& fixture) {
  const int n = FixtureNumber(fixture);
  if (n < 0) return;
  Push(Kind::SetFixtureSettings, n, fixture.IsSensor() ? 1 : 0, fixture.GetFriction(), fixture.GetRestitution());
}

void PhysicsJournal::GravityChanged(const b2World& world) {
  Push(Kind::SetGravity, 0, 0, world.GetGravity().x, world.GetGravity().y);
}

void PhysicsJournal::Step(float dt, int velocityIterations, int positionIterations, int contacts, int bodies) {
  Push(Kind::Step, velocityIterations, positionIterations, dt, static_cast<float>(contacts),
       static_cast<float>(bodies));
  ++steps_;
}

// Keeps a reference, so the journal must outlive the replay.
PhysicsJournal::Replay::Replay(const PhysicsJournal& journal) : journal_(journal) { Restart(); }

PhysicsJournal::Replay::~Replay() = default;

void PhysicsJournal::Replay::Restart() {
  world_ = std::make_unique<b2World>(b2Vec2(0, -9.81f));
  // Slots cover the numbers handed out so far; bodies or fixtures recorded later have none until
  // another Restart.
  bodies_.assign(static_cast<std::size_t>(journal_.nextBody_), nullptr);
  fixtures_.assign(static_cast<std::size_t>(journal_.nextFixture_), nullptr);
  next_ = 0;
}

bool PhysicsJournal::Replay::NextFrame() {
  const std::vector<Op>& ops = journal_.ops_;
  if (next_ >= ops.size()) return false;
  while (next_ < ops.size()) {
    const Op& op = ops[next_++];
    // Bodies and fixtures are numbered as made and never renumbered, so a removed one's
    // slot is simply never read again.
    auto body = [&] { return bodies_[static_cast<std::size_t>(op.a)]; };
    // op.a is a body number, a fixture number or an iteration count depending on the kind, so
    // body() may be used just in cases recorded with a body number.
    switch (op.kind) {
      case Kind::CreateBody:
        bodies_[static_cast<std::size_t>(op.a)] =
            world_->CreateBody(&journal_.bodyDefs_[static_cast<std::size_t>(op.b)]);
        break;
      case Kind::DestroyBody:
        world_->DestroyBody(body());
        bodies_[static_cast<std::size_t>(op.a)] = nullptr;
        break;
      case Kind::CreateFixture: {
        const FixtureSpec& s = journal_.fixtures_[static_cast<std::size_t>(op.f[0])];
        b2FixtureDef def;
        // Box2D clones the shape, so the fixture does not point into the journal.
        def.shape = s.circle ? static_cast<const b2Shape*>(&s.circleShape) : &s.polygonShape;
        def.density = s.density;
        def.friction = s.friction;
        def.restitution = s.restitution;
        def.isSensor = s.sensor;
        def.filter = s.filter;
        fixtures_[static_cast<std::size_t>(op.a)] = bodies_[static_cast<std::size_t>(op.b)]->CreateFixture(&def);
        break;
      }
      case Kind::DestroyFixture: {
        // A reference to the slot, so that clearing f clears the table entry.
        b2Fixture*& f = fixtures_[static_cast<std::size_t>(op.a)];
        f->GetBody()->DestroyFixture(f);
        f = nullptr;
        break;
      }
      case Kind::SetShape: {
        b2Fixture* f = fixtures_[static_cast<std::size_t>(op.a)];
        const FixtureSpec& s = journal_.fixtures_[static_cast<std::size_t>(op.b)];
        // Neither the broad phase's boxes nor the mass are recomputed here; that takes a later op
        // such as Move or SetMass.
        if (s.circle)
          *static_cast<b2CircleShape*>(f->GetShape()) = s.circleShape;
        else
          *static_cast<b2PolygonShape*>(f->GetShape()) = s.polygonShape;
        break;
      }
      case Kind::Move:
        body()->SetTransform({op.f[0], op.f[1]}, op.f[2]);
        if (op.b) PhysicsBody::WakeAfterChange(*body());
        break;
      case Kind::QuietMove:
        // The recorded world kept the proxy; so does its replay when it can.
        if (!PhysicsBody::PlaceQuietly(*body(), {op.f[0], op.f[1]}, true))
          body()->SetTransform({op.f[0], op.f[1]}, body()->GetAngle());
        break;
      case Kind::Wake:
        PhysicsBody::WakeAfterChange(*body());
        break;
      case Kind::SetType:
        body()->SetType(static_cast<b2BodyType>(op.b));
        break;
      case Kind::SetVelocity:
        body()->SetLinearVelocity({op.f[0], op.f[1]});
        body()->SetAngularVelocity(op.f[2]);
        break;
      case Kind::Impulse:
        body()->ApplyLinearImpulseToCenter({op.f[0], op.f[1]}, true);
        break;
      case Kind::SetSettings: {
        const BodySettings& s = journal_.settings_[static_cast<std::size_t>(op.b)];
        body()->SetGravityScale(s.gravityScale);
        body()->SetLinearDamping(s.linearDamping);
        body()->SetAngularDamping(s.angularDamping);
        body()->SetBullet(s.bullet);
        // When this flag changes, Box2D zeroes the spin and recomputes the mass from the fixtures,
        // so a mass set by hand needs a SetMass op after this one.
        body()->SetFixedRotation(s.fixedRotation);
        break;
      }
      case Kind::SetMass: {
        b2MassData md;
        md.mass = op.f[0];
        md.center = {op.f[1], op.f[2]};
        md.I = op.f[3];
        body()->SetMassData(&md);
        break;
      }
      case Kind::SetFixtureSettings: {
        b2Fixture* f = fixtures_[static_cast<std::size_t>(op.a)];
        f->SetSensor(op.b != 0);
        f->SetFriction(op.f[0]);
        f->SetRestitution(op.f[1]);
        break;
      }
      case Kind::SetGravity:
        world_->SetGravity({op.f[0], op.f[1]});
        break;
      case Kind::ShiftOrigin:
        // Shifts the broad phase's boxes along with the bodies, so a QuietMove that follows is
        // tested against the shifted boxes.
        world_->ShiftOrigin({op.f[0], op.f[1]});
        break;
      case Kind::Step:
        world_->Step(op.f[0], op.a, op.b);
        recordedContacts_ = static_cast<int>(op.f[1]);
        recordedBodies_ = static_cast<int>(op.f[2]);
        // Ends the frame with next_ already on the op after the step, where the next call resumes.
        return true;
    }
  }
  // Reached when changes were recorded after the last step. For the ops CreateBody, Step, Move,
  // the first call stops at the step, the second applies the move and returns true without
  // stepping, and the third returns false.
  return true;
}

}  // namespace engine
