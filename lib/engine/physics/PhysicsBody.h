// PhysicsBody: one Box2D body tied to a GameObject's transform. Used inside the
// engine by Rigidbody2D (its body) and Collider2D (the static body of a collider
// without a rigid body); game code never sees it.
#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class b2Body;
class b2World;
struct b2BodyDef;

namespace engine {

class PhysicsJournal;

class PhysicsBody {
 public:
  /// What a sync of every body after a shift of the world did (see PushFrom).
  struct ShiftSync {
    bool shifted = false;            // the world was just shifted with a sliding object
    int placed = 0;                  // bodies placed by b2Body::SetTransform
    b2Body* quiet = nullptr;         // a static or kinematic body placed quietly, if any
    b2Body* quietDynamic = nullptr;  // and a dynamic one
  };

  /// After a body was moved or reshaped by hand: wakes it when dynamic, else the bodies
  /// touching it (waking a kinematic body would only make the solver redo it each step).
  static void WakeAfterChange(b2Body& body);

  PhysicsBody() = default;
  // A body belongs to one component: copies start without one.
  PhysicsBody(const PhysicsBody&) : PhysicsBody() {}
  PhysicsBody& operator=(const PhysicsBody&) = delete;

  /// The Box2D body, or nullptr when none exists.
  b2Body* Get() const { return body_; }
  bool Exists() const { return body_ != nullptr; }

  /// Creates the body at the object's world position and rotation about z.
  void Create(b2World& world, b2BodyDef& def, const GameObject& object);
  /// Destroys the body with its fixtures (their contacts end silently).
  void Destroy(b2World& world);

  /// Moves the body to the object when the object moved since the two last agreed.
  /// An object whose pose stamp is unchanged costs one comparison. Returns whether it
  /// moved the body.
  ///
  /// `shift`: the whole world may just have been shifted (b2World::ShiftOrigin) with a
  /// sliding object. A body that the shift left exactly where its moved object is
  /// stays (no re-placing, no pair search); one whose object did not move is put back
  /// exactly where it was; one the shift left an ulp off is placed exactly, within
  /// its proxies' margins without SetTransform when they allow (see PlaceQuietly).
  /// What it does is written to `journal`.
  bool PushFrom(const GameObject& object, ShiftSync* shift = nullptr, PhysicsJournal* journal = nullptr) {
    // Most bodies in most frames: one comparison, no call.
    if (object.PoseStamp() == objectStamp_ && !(shift && shift->shifted)) return false;
    return PushMoved(object, shift, journal);
  }

  /// After a shift of the world (see PushFrom): true, with the agreement noted, when
  /// the object moved, kept its rotation, and the shift left the body, now at `at`,
  /// exactly where the object is (a brick that slid with its field: the usual case,
  /// checked inline). False, with nothing done, when PushFrom must look closer. The
  /// caller wakes what touches the body, as PushFrom would.
  bool AgreesAfterShift(const GameObject& object, Vector2 at) {
    if (object.PoseStamp() == objectStamp_) return false;
    const Vector3 p = object.Position();
    if (at.x != p.x || at.y != p.y || (p.x == objectPosition_.x && p.y == objectPosition_.y) ||
        object.Rotation() != objectRotation_)
      return false;
    objectStamp_ = object.PoseStamp();
    objectPosition_ = p;
    bodyPosition_ = p.XY();
    return true;
  }

  /// Places a body at `at` (its angle kept) exactly as b2Body::SetTransform would,
  /// when that leaves the broad phase's tree as it is (the new box lies inside the
  /// proxy's fat box, which is not too large for it): the pose and the fixtures'
  /// boxes are written, nothing else. False, with nothing done, otherwise. The one
  /// thing SetTransform does beyond this, asking the next step to look for new
  /// pairs, is left to the caller (a sync that placed bodies quietly and none by
  /// SetTransform places one of them again with it). `keepLargeBox`: a fat box that
  /// holds the new one is kept even when SetTransform would shrink it.
  static bool PlaceQuietly(b2Body& body, Vector2 at, bool keepLargeBox = false);
  /// Writes the body's position and rotation about z to the object when the body
  /// moved since the two last agreed (the object's z is kept).
  void PullTo(GameObject& object);

  /// Rotation about z, in radians, of a (possibly 3D) rotation.
  static float AngleZ(Quaternion q);

 private:
  bool PushMoved(const GameObject& object, ShiftSync* shift, PhysicsJournal* journal);

  b2Body* body_ = nullptr;
  // Where object and body last agreed: the object's world pose as it read then,
  // and the body's pose as Box2D held it.
  Vector3 objectPosition_;
  Quaternion objectRotation_;
  Vector2 bodyPosition_;  // exactly where Box2D holds the body
  float bodyAngle_ = 0;
  bool angleOfRotation_ = false;       // bodyAngle_ is AngleZ(objectRotation_)
  std::uint64_t objectStamp_ = NEVER;  // the object's pose stamp when they last agreed
  static constexpr std::uint64_t NEVER = ~std::uint64_t{0};
};

}  // namespace engine
