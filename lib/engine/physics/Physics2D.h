// Physics2D: the scene's 2D physics world over Box2D. The scene steps it once per
// frame and then dispatches the events the step collected (Box2D forbids changing
// the world inside its callbacks, so game code runs only after the step).
//
// Each step: objects that moved push their bodies (kinematic and static bodies
// follow their objects, dynamic ones too when game code moved them); the world
// advances; dynamic bodies write their position back to their objects; trigger
// overlaps between two non-dynamic bodies, which Box2D does not report, are found.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class b2World;

namespace engine {

class Scene;
class Collider2D;
class GameObject;
class PhysicsJournal;
class Rigidbody2D;

/// Where a moving circle first touches a collider.
struct CastHit2D {
  Collider2D* collider = nullptr;
  /// The circle's centre at the moment of contact.
  Vector2 centroid;
  /// The contact point on the collider's surface, and the surface normal there.
  Vector2 point;
  Vector2 normal;
  /// How far the centre travelled, as a fraction of the translation (0..1).
  float fraction = 0;
};

class Physics2D {
 public:
  static constexpr int VELOCITY_ITERATIONS = 8;
  static constexpr int POSITION_ITERATIONS = 3;

  explicit Physics2D(Scene& scene);
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  /// World gravity in units per second squared (default (0, -9.81)).
  Vector2 Gravity() const;
  void SetGravity(Vector2 gravity);

  /// Advances the world by dt seconds, collecting contact and trigger events. The scene
  /// calls it once a frame; game code must not (nor from a contact or trigger hook:
  /// asserted). While it runs the world is locked: no body or collider may be made,
  /// removed or reshaped then (asserted), which is why events wait for DispatchEvents.
  void Step(float dt);
  /// Delivers the events collected since the last dispatch: a solid contact calls
  /// OnCollisionEnter2D on the components of both objects, a trigger entry calls
  /// OnTriggerEnter2D with the other collider on both. Components that are disabled
  /// or on inactive or destroyed objects get nothing; events whose collider was
  /// removed since the step are dropped. Hooks may change the world (the step is over);
  /// what they add is seen by the next step. Called by the scene; must not be called
  /// from a hook (asserted).
  void DispatchEvents();

  /// Moves the bodies of objects that moved since the last step (Step does this first).
  void SyncTransforms();

  /// Bodies that move with `object` (a wall of many bodies under it) slide for the
  /// price of a few: when the object only moved along x and y since the last sync, the
  /// world's origin is shifted under every body instead (b2World::ShiftOrigin: no body
  /// re-placed, no pair search), and the bodies that did not move with it are put
  /// back exactly. A body the shift's rounding left an ulp off its object is placed
  /// as before, so every body stays exactly where its object is. nullptr: every moved
  /// body is placed on its own again.
  void SlideWith(GameObject* object);

  /// Every enabled collider (triggers included) whose shape overlaps the circle, in
  /// the order the colliders first joined the physics (first enabled on an active
  /// object; a pooled object keeps its place). Objects are taken where they stand now.
  std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius);

  /// The first solid collider that a circle of `radius` meets moving from `origin` by
  /// `translation`, found as the contact solver would (polygon skins included).
  /// Triggers, colliders on `ignore` and those already overlapping at `origin` are
  /// skipped. Read-only: the world is not stepped or moved.
  std::optional<CastHit2D> CircleCast(Vector2 origin, float radius, Vector2 translation,
                                      const GameObject* ignore = nullptr);

  /// Engine use (and tests): the Box2D world. Not for making or moving bodies behind
  /// the components' backs: Rigidbody2D and the colliders own every body they made.
  b2World& World() { return *world_; }

  /// Measuring use: from now on every change the engine makes to the world, and every
  /// step, is written to `journal` (which first takes down the world as it stands),
  /// until Record(nullptr). The journal must outlive the recording.
  void Record(PhysicsJournal* journal);
  PhysicsJournal* Journal() const { return journal_; }

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  class ContactCollector;

  struct Event {
    Ref<Collider2D> a, b;
    bool trigger = false;
    int pointCount = 0;
    std::array<Vector2, 2> points{};
    Vector2 normal;            // from a towards b
    Vector2 relativeVelocity;  // b's velocity minus a's
  };
  /// Two colliders on non-dynamic bodies that overlap, one of them a trigger;
  /// serials ordered low, high.
  struct Overlap {
    std::uint64_t low, high;
    Collider2D* a;
    Collider2D* b;
    bool operator<(const Overlap& o) const { return low != o.low ? low < o.low : high < o.high; }
    bool operator==(const Overlap& o) const { return low == o.low && high == o.high; }
  };

  void Register(Rigidbody2D* body);
  void Unregister(Rigidbody2D* body);
  void Register(Collider2D* collider);
  /// A collider waiting for its object's rigid body to go live; attached as static at
  /// the next sync if the body never took it.
  void DeferAttach(Collider2D* collider);
  void Unregister(Collider2D* collider);
  /// A collider in the world became a trigger or stopped being one.
  void TriggerChanged(Collider2D* collider);
  std::uint64_t NextSerial() { return ++lastSerial_; }
  void FindKinematicTriggerEntries();
  /// Shifts the world's origin when the sliding object moved; returns whether it did.
  bool ShiftWithSlide();
  void Deliver(Collider2D& own, Collider2D& other, const Event& e, bool flip);

  Scene& scene_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<ContactCollector> collector_;
  // Components register while enabled on an active object and always leave in
  // their OnDisable, before they can be removed, so these never dangle.
  std::vector<Rigidbody2D*> bodies_;    // live rigid bodies
  std::vector<Collider2D*> colliders_;  // colliders in the world
  std::vector<Collider2D*> triggers_;   // those of them that are triggers, in no order
  std::vector<Event> events_;
  std::vector<Overlap> overlaps_;  // sorted; the pairs found last step
  std::vector<Overlap> scratch_;
  std::vector<Ref<Collider2D>> deferred_;
  std::uint64_t lastSerial_ = 0;
  PhysicsJournal* journal_ = nullptr;
  bool dispatching_ = false;  // DispatchEvents is delivering
  // The sliding object and its pose at the last sync.
  Handle<GameObject> slide_;
  std::uint64_t slideStamp_ = ~std::uint64_t{0};
  Vector3 slidePosition_, slideScale_;
  Quaternion slideRotation_;
};

}  // namespace engine
