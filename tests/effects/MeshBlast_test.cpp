// The bricks' bursts: the game manager's blasts set off at a brick's place, keeping
// their own depth; none without a manager's blast.
#include "effects/MeshBlast.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameManager.h"

namespace {

// Holds a scene with a GameManager whose blasts are unset; each test assigns the ones it needs.
class MeshBlastTest : public ::testing::Test {
 protected:
  engine::Scene scene{3};
  // Declared after the scene because members are built in order and destroyed in reverse, so the
  // scope never outlives the scene it refers to. The MeshBlast calls are given no scene of their
  // own.
  engine::Scene::CurrentScope current{scene};
  GameManager* gm = nullptr;

  MeshBlastTest() {
    // Only its settings are needed: disabled, it skips the start-up that wants the menus.
    gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
    gm->SetEnabled(false);
  }

  engine::GameObject* Model(engine::Vector3 at, const char* tag) {
    engine::GameObject* o = scene.CreateObject("Model");
    o->SetTag(tag);
    o->SetPosition(at);
    o->AddComponent<engine::MeshRenderer>();
    return o;
  }
};

TEST_F(MeshBlastTest, ExplosionsMoveToThePointKeepingTheirDepth) {
  auto* simple = scene.CreateObject("SimpleBlast")->AddComponent<engine::MeshExplosion>();
  auto* bomb = scene.CreateObject("BombBlast")->AddComponent<engine::MeshExplosion>();
  simple->Owner().SetPosition({0, 0, -3});
  bomb->Owner().SetPosition({1, 1, -3});
  simple->ExplosionTag = bomb->ExplosionTag = "ExplodingBrick";
  simple->Radius = 0.4f;
  bomb->Radius = 2;
  gm->SimpleBlast = simple;
  gm->BombBlast = bomb;
  engine::GameObject* hit = Model({5, 5, -3}, "ExplodingBrick");
  engine::GameObject* untagged = Model({5, 5, -3}, "brick");
  engine::GameObject* far = Model({6, 5, -3}, "ExplodingBrick");

  // The blast moves to x 5, y 5 but stays at z -3, level with the models. Radius 0.4 takes in the
  // tagged model at distance 0 and misses the one at distance 1; the untagged one stays although
  // it is at the centre.
  MeshBlast::SimpleExplode({5, 5, 9}, 123);
  EXPECT_EQ(simple->Owner().Position(), (engine::Vector3{5, 5, -3}));
  EXPECT_FALSE(hit->ActiveSelf());
  EXPECT_TRUE(untagged->ActiveSelf());
  EXPECT_TRUE(far->ActiveSelf());

  // Radius 2 now reaches the model 1 away. Had the blast taken the point's z of 0, that model
  // would be about 3.2 away and out of reach.
  MeshBlast::BombExplode({5, 5, 0});
  EXPECT_FALSE(far->ActiveSelf());
  EXPECT_EQ(bomb->Owner().Position(), (engine::Vector3{5, 5, -3}));
}

TEST_F(MeshBlastTest, ABurstWithoutTheManagersBlastIsAMissingReference) {
  EXPECT_THROW(MeshBlast::SimpleExplode({0, 0, 0}, 1), engine::MissingReference);
  // The blast sits on its own object, so it outlives the manager and the throw below comes from
  // the manager being gone.
  gm->BombBlast = scene.CreateObject("BombBlast")->AddComponent<engine::MeshExplosion>();
  scene.Destroy(&gm->Owner());
  scene.RunFrames(1);
  EXPECT_THROW(MeshBlast::BombExplode({0, 0, 0}), engine::MissingReference) << "a destroyed manager lends no blast";
}

}  // namespace
