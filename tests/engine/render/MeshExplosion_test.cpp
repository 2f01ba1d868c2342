/*
 * Sets off a blast among models in a scene and checks which of them break, what fragments they
 * leave and how long those last. ExplodeInRadius does the work at once and returns the number
 * broken, while LastShattered and Fragments hold the details. Running the scene's frames
 * afterwards moves the fragments and ends them.
 */
#include "engine/render/MeshExplosion.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::GameObject;
using engine::MeshExplosion;
using engine::Vector3;

// The blast sits at (1, 1, 0) with radius 2, and the distances in the tests are measured from
// there.
struct ExplosionFixture : ::testing::Test {
  engine::Scene scene;
  MeshExplosion* blast = scene.CreateObject("SimpleBlast")->AddComponent<MeshExplosion>();
  std::shared_ptr<engine::Material> mat = std::make_shared<engine::Material>();

  ExplosionFixture() {
    blast->ExplosionTag = "Explode";
    blast->Radius = 2;
    blast->Force = 5;
    blast->FragmentsPerModel = 4;
    blast->FragmentLifetime = 1;
    blast->Owner().SetPosition({1, 1, 0});
  }
  // The tag and the renderer are on a child, which takes its place from the parent. The child is
  // returned because it is what the blast switches off. Material() gives the renderer its own
  // copy, so the red does not reach the shared mat.
  GameObject* Model(const char* name, Vector3 at, const char* tag) {
    GameObject* brick = scene.CreateObject(name);
    brick->SetPosition(at);
    GameObject* model = scene.CreateObject("Brick", brick);
    model->SetTag(tag);
    auto* r = model->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(mat);
    r->Material().Color = engine::Color::Red();
    return model;
  }
};

// From the centre, "near" is 1 away, "edge" exactly 2 and still hit, "far" 3. The others are in
// range but fail on the tag, the active flag or the enabled renderer.
TEST_F(ExplosionFixture, ShattersOnlyTaggedActiveModelsInRadius) {
  GameObject* near1 = Model("near", {2, 1, 0}, "Explode");
  GameObject* edge = Model("edge", {1, 3, 0}, "Explode");  // exactly on the radius
  Model("far", {4, 1, 0}, "Explode");
  Model("untagged", {1, 1.5f, 0}, "brick");
  GameObject* hidden = Model("hidden", {1, 0, 0}, "Explode");
  hidden->SetActive(false);
  GameObject* off = Model("off", {0, 1, 0}, "Explode");
  off->GetComponent<engine::MeshRenderer>()->SetEnabled(false);

  EXPECT_EQ(blast->ExplodeInRadius(), 2);
  ASSERT_EQ(blast->LastShattered().size(), 2u);
  EXPECT_EQ(blast->LastShattered()[0], near1);
  EXPECT_EQ(blast->LastShattered()[1], edge);
  EXPECT_FALSE(near1->ActiveSelf());  // the model gives way to its fragments
  EXPECT_FALSE(edge->ActiveSelf());

  // Two models at 4 fragments each, in the order of LastShattered, so the first four belong to
  // near1.
  ASSERT_EQ(blast->Fragments().size(), 8u);
  for (const engine::MeshFragment& f : blast->Fragments()) {
    EXPECT_EQ(f.Color, engine::Color::Red());
    EXPECT_EQ(f.Mesh, "bevelled cube");
  }
  // Fragments fly away from the centre: the first model lies to the right of it.
  for (int i = 0; i < 4; ++i) EXPECT_GT(blast->Fragments()[static_cast<size_t>(i)].Velocity.x, 0);

  // A second blast finds nothing left: shattered models are inactive.
  EXPECT_EQ(blast->ExplodeInRadius(), 0);
  // The list describes the latest blast only and does not add up over several.
  EXPECT_TRUE(blast->LastShattered().empty());
}

TEST_F(ExplosionFixture, FragmentsFlyForTheirLifetime) {
  // Here the direction from the centre to the model has no length, so the fragments must get their
  // velocity some other way.
  Model("near", {1, 1, 0}, "Explode");  // at the very centre: still bursts
  blast->FragmentLifetime = 2;          // 120 frames; a float age summed per frame overshoots it
  blast->ExplodeInRadius();
  ASSERT_EQ(blast->Fragments().size(), 4u);
  for (const engine::MeshFragment& f : blast->Fragments()) EXPECT_GT(f.Velocity.Magnitude(), 0);
  Vector3 start = blast->Fragments()[0].Position;
  scene.RunFrames(30);
  ASSERT_EQ(blast->Fragments().size(), 4u);
  EXPECT_NE(blast->Fragments()[0].Position, start);
  // 30 + 89 = 119 frames, one short of the 2 s lifetime; the next frame removes all the fragments.
  scene.RunFrames(89);
  EXPECT_EQ(blast->Fragments().size(), 4u);
  scene.RunFrame();
  EXPECT_TRUE(blast->Fragments().empty());
}

}  // namespace
