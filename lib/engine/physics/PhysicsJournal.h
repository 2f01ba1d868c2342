// PhysicsJournal: a record of every change the engine makes to its Box2D world
// (bodies and fixtures made and removed, moves, shape edits, velocities, masses) and
// of every step, in order. A Replay plays the record into a Box2D world of its own
// with no engine around it, one frame at a time: the bare physics of the very same
// bodies, so a benchmark can set the whole game frame beside what Box2D alone costs.
//
// Recording starts from the world as it stands: its bodies are written first.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class PhysicsJournal {
 public:
  /// Writes down the bodies and fixtures `world` holds now; changes follow.
  void Begin(b2World& world);

  void CreateBody(const b2Body& body);
  void DestroyBody(const b2Body& body);
  void CreateFixture(const b2Fixture& fixture);
  void DestroyFixture(const b2Fixture& fixture);
  /// The fixture's shape was edited in place.
  void ShapeChanged(const b2Fixture& fixture);
  /// The body was placed by hand where it stands now (then, unless `woken` is false,
  /// what touches it woken as the engine does).
  void Moved(const b2Body& body, bool woken = true);
  /// The body was put back where it stands now within its proxies' fat boxes
  /// (PhysicsBody::PlaceQuietly, keeping a large box).
  void MovedQuietly(const b2Body& body);
  /// What touches the body was woken.
  void Woken(const b2Body& body);
  /// Every body was moved by -newOrigin at once (b2World::ShiftOrigin).
  void OriginShifted(b2Vec2 newOrigin);
  void TypeChanged(const b2Body& body);
  void VelocitySet(const b2Body& body);
  void Impulse(const b2Body& body, b2Vec2 impulse);
  void SettingsChanged(const b2Body& body);
  void MassChanged(const b2Body& body);
  void FixtureSettingsChanged(const b2Fixture& fixture);
  void GravityChanged(const b2World& world);
  /// A step taken, and the contacts the world held after it.
  void Step(float dt, int velocityIterations, int positionIterations, int contacts, int bodies);

  /// Steps recorded so far.
  std::int64_t Steps() const { return steps_; }
  std::size_t Size() const { return ops_.size(); }

  /// Plays a journal into a world of its own, a frame (everything up to and including
  /// the next step) at a time.
  class Replay {
   public:
    explicit Replay(const PhysicsJournal& journal);
    ~Replay();
    /// Applies the changes before the next step and takes the step; false once the
    /// journal is played out (nothing is done then).
    bool NextFrame();
    /// Back to the beginning, in a new world.
    void Restart();
    b2World& World() { return *world_; }
    /// The contacts the recorded world held after the step last replayed.
    int RecordedContacts() const { return recordedContacts_; }
    int RecordedBodies() const { return recordedBodies_; }

   private:
    const PhysicsJournal& journal_;
    std::unique_ptr<b2World> world_;
    std::vector<b2Body*> bodies_;
    std::vector<b2Fixture*> fixtures_;
    std::size_t next_ = 0;
    int recordedContacts_ = 0, recordedBodies_ = 0;
  };

 private:
  enum class Kind : std::uint8_t {
    CreateBody,
    DestroyBody,
    CreateFixture,
    DestroyFixture,
    SetShape,
    Move,
    SetType,
    SetVelocity,
    Impulse,
    SetSettings,
    SetMass,
    SetFixtureSettings,
    SetGravity,
    ShiftOrigin,
    Wake,
    QuietMove,
    Step
  };
  struct Op {
    Kind kind;
    std::int32_t a = 0;  // body or fixture number
    std::int32_t b = 0;  // an entry of a side table, or an owner
    float f[4] = {};
  };
  // A fixture as made: its shape, density, friction, bounciness and sensor flag.
  struct FixtureSpec {
    bool circle = false;
    b2CircleShape circleShape;
    b2PolygonShape polygonShape;
    float density = 0, friction = 0, restitution = 0;
    bool sensor = false;
    b2Filter filter;
  };
  struct BodySettings {
    float gravityScale, linearDamping, angularDamping;
    bool bullet, fixedRotation;
  };

  int BodyNumber(const b2Body& body) const;
  int FixtureNumber(const b2Fixture& fixture) const;
  static FixtureSpec SpecOf(const b2Fixture& fixture);
  void Push(Kind kind, int a, int b = 0, float f0 = 0, float f1 = 0, float f2 = 0, float f3 = 0);

  std::vector<Op> ops_;
  std::vector<b2BodyDef> bodyDefs_;
  std::vector<FixtureSpec> fixtures_;
  std::vector<BodySettings> settings_;
  std::unordered_map<const b2Body*, int> bodyNumbers_;
  std::unordered_map<const b2Fixture*, int> fixtureNumbers_;
  int nextBody_ = 0, nextFixture_ = 0;
  std::int64_t steps_ = 0;
};

}  // namespace engine
