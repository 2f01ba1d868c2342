// Shared set-up for the physics tests: a scene, shape helpers and a component that
// records the physics events its object receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using namespace engine;

// One collision, copied out of the callback's argument so a test can inspect it after the frame.
// otherRigidbody is null when the object hit has only a collider.
struct Hit {
  std::string other;
  Rigidbody2D* otherRigidbody = nullptr;
  std::vector<Vector2> points;
  Vector2 normal;
  Vector2 relativeVelocity;
};

class Recorder : public Component {
 public:
  std::vector<Hit> hits;
  std::vector<std::string> triggers;
  std::function<void(const Collision2D&)> onHit;

  // The hit is stored before onHit runs, so a callback that looks at hits finds this collision as
  // the last entry.
  void OnCollisionEnter2D(const Collision2D& c) override {
    hits.push_back({c.OtherObject->Name(), c.OtherRigidbody, c.ContactPoints, c.Normal, c.RelativeVelocity});
    if (onHit) onHit(c);
  }
  void OnTriggerEnter2D(Collider2D& other) override { triggers.push_back(other.Owner().Name()); }
};

enum class Body { Static, Kinematic, Dynamic };

class PhysicsTest : public ::testing::Test {
 protected:
  Scene scene;

  // Static adds no Rigidbody2D, so looking that component up on such an object finds none.
  static void AddBody(GameObject* o, Body body) {
    if (body == Body::Static) return;
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetKinematic(body == Body::Kinematic);
  }
  // pos is a world position even under a parent, because it goes through SetPosition after the
  // object is attached.
  GameObject* Box(const std::string& name, Vector2 pos, Vector2 size, Body body = Body::Static,
                  GameObject* parent = nullptr) {
    GameObject* o = scene.CreateObject(name, parent);
    o->SetPosition(pos);
    o->AddComponent<BoxCollider2D>()->SetSize(size);
    AddBody(o, body);
    o->AddComponent<Recorder>();
    return o;
  }
  GameObject* Ball(const std::string& name, Vector2 pos, float radius, Body body = Body::Dynamic) {
    GameObject* o = scene.CreateObject(name);
    o->SetPosition(pos);
    o->AddComponent<CircleCollider2D>()->SetRadius(radius);
    AddBody(o, body);
    o->AddComponent<Recorder>();
    return o;
  }
  // Dereferences without a check, so the object must have a Recorder, as those from Box and Ball
  // do.
  static Recorder& Rec(GameObject* o) { return *o->GetComponent<Recorder>(); }
  /// Runs frames until `done` holds (at most `limit`); returns the frames run.
  int RunUntil(const std::function<bool()>& done, int limit = 600) {
    int n = 0;
    // The condition is tested before each frame, so one that already holds returns 0. It is not
    // tested after the last allowed frame: a result equal to limit does not tell whether it holds.
    while (n < limit && !done()) {
      scene.RunFrame();
      ++n;
    }
    return n;
  }
};

}  // namespace physics_test
