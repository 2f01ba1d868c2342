/*
 * Pins two lifetime rules of AddComponent, each by the abort message that breaking it gives.
 * EXPECT_DEATH runs its statement in a child process, so the test's own scene stays usable
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

struct Counted : Component {
  int* awakes = nullptr;
  explicit Counted(int* a) : awakes(a) {}
  void Awake() override { ++*awakes; }
};

// A component that reaches for its object before it has one.
struct EagerInConstructor : Component {
  EagerInConstructor() { Owner().SetName("too early"); }
};

TEST(GameObjectRulesDeathTest, AComponentAddedToAnObjectMarkedForRemovalAborts) {
  Scene scene(1);
  GameObject* doomed = scene.CreateObject("Doomed");
  int awakes = 0;
  doomed->AddComponent<Counted>(&awakes);
  EXPECT_EQ(awakes, 1);  // Awake ran before AddComponent returned
  scene.Destroy(doomed);
  // No frame has run since Destroy, so the mark alone must make the object refuse components,
  // while its pointer can still be used.
  EXPECT_DEATH(doomed->AddComponent<Counted>(&awakes),
               "AddComponent must not be called on an object marked for removal");
}

TEST(GameObjectRulesDeathTest, AComponentReachingItsOwnerInItsConstructorAborts) {
  Scene scene(1);
  GameObject* object = scene.CreateObject("Object");
  EXPECT_DEATH(object->AddComponent<EagerInConstructor>(), "must not reach its owner before AddComponent attached it");
}

}  // namespace
