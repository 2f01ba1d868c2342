// The game manager's link into its scene: the first to wake is the scene's, a
// destroyed one is never reached, and each scene has its own.
#include "state/GameLink.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace {

// Counts the points it is given, so a test can tell which of several instances a call through the
// link reached; the other GameLink overrides do nothing or return null.
class FakeGame : public engine::Component, public GameLink {
 public:
  int points = 0;
  void Awake() override { LinkInto(GetScene(), *this); }
  void AddPoints(int p) override { points += p; }
  void GameOver() override {}
  void NoBalls() override {}
  void OnLevelComplete() override {}
  ::Balls* BallLauncher() const override { return nullptr; }
  ::Bricks* BrickField() const override { return nullptr; }
  ::Particles* ParticleFactory() const override { return nullptr; }
  engine::MeshExplosion* SimpleMeshBlast() const override { return nullptr; }
  engine::MeshExplosion* BombMeshBlast() const override { return nullptr; }
  LevelProfile* PlayedLevel() const override { return nullptr; }
  FakeGame() = default;
  FakeGame(const FakeGame&) = default;
};

TEST(GameLink, TheFirstToWakeIsTheScenesAndADestroyedOneIsNone) {
  engine::Scene scene{1};
  engine::Scene::CurrentScope current{scene};
  EXPECT_EQ(GameLink::Find(scene), nullptr);
  EXPECT_THROW(GameLink::Required(scene), engine::MissingReference);

  // No frame runs before the AddPoints call below, so LinkInto must already have run during
  // AddComponent. The second object's own LinkInto must leave the first link in place.
  auto* first = scene.CreateObject("First")->AddComponent<FakeGame>();
  auto* second = scene.CreateObject("Second")->AddComponent<FakeGame>();
  GameLink::Required(scene).AddPoints(5);
  EXPECT_EQ(first->points, 5);
  EXPECT_EQ(second->points, 0);

  // The second component is still alive here, yet Find must give null: a link that ends does not
  // pass to a component that woke while it was taken.
  scene.Destroy(&first->Owner());
  scene.RunFrames(1);
  EXPECT_EQ(GameLink::Find(scene), nullptr) << "the link ends with its component";
  // With the link free again, the next component to wake takes it.
  auto* third = scene.CreateObject("Third")->AddComponent<FakeGame>();
  EXPECT_EQ(GameLink::Find(scene), static_cast<GameLink*>(third));

  // The first scene is still the current one and third is still linked there, so null shows that
  // Find goes by the scene it is given.
  engine::Scene other{2};
  EXPECT_EQ(GameLink::Find(other), nullptr);
}

}  // namespace
