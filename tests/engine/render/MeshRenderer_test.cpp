/*
 * Checks when renderers share a material and when they have their own. A renderer draws the shared
 * one until Material() is called, which makes a private copy that later changes go to. The tests
 * change one side and then read the other, through DrawnColor or the shared pointer, to see that
 * nothing leaks across.
 */
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Scene.h"

namespace {

using engine::Color;
using engine::Material;
using engine::MeshRenderer;

std::shared_ptr<Material> Named(const char* name, Color color) {
  auto m = std::make_shared<Material>();
  m->Name = name;
  m->Color = color;
  return m;
}

// Each renderer from Make points at the same metal object, so a write to the shared material would
// show in all of them.
struct MeshRendererFixture : ::testing::Test {
  engine::Scene scene;
  std::shared_ptr<Material> metal = Named("metal", {0.5f, 0.5f, 0.5f, 1});
  MeshRenderer* Make(const char* name) {
    auto* r = scene.CreateObject(name)->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(metal);
    return r;
  }
};

TEST_F(MeshRendererFixture, InstanceColourIsPerRenderer) {
  MeshRenderer* a = Make("a");
  MeshRenderer* b = Make("b");
  EXPECT_EQ(a->DrawnColor(), metal->Color);  // the shared material until an instance is asked for
  a->Material().Color = Color::Red();
  b->Material().Color = {0, 0, 1, 1};
  EXPECT_EQ(a->DrawnColor(), Color::Red());
  EXPECT_EQ(b->DrawnColor(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(metal->Color, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(a->Material().Name, "metal");  // the instance starts as a copy of the shared one
}

// What counts is whether the material is a different object. Setting metal again keeps the red
// instance, while ice drops it, and the next Material() call copies ice and leaves ice itself
// unchanged.
TEST_F(MeshRendererFixture, NewSharedMaterialReplacesTheInstance) {
  MeshRenderer* r = Make("brick");
  r->Material().Color = Color::Red();
  r->SetSharedMaterial(metal);  // the same one again keeps the instance
  EXPECT_EQ(r->DrawnColor(), Color::Red());

  auto ice = Named("ice", {0.8f, 0.9f, 1, 1});
  r->SetSharedMaterial(ice);
  EXPECT_FALSE(r->HasInstance());
  EXPECT_EQ(r->DrawnMaterial(), ice.get());
  r->Material().Color = {0, 1, 0, 1};
  EXPECT_EQ(r->Material().Name, "ice");
  EXPECT_EQ(ice->Color, (Color{0.8f, 0.9f, 1, 1}));
}

// The copy keeps the same shared pointer and starts out red like the original, but its instance is
// separate: turning it green leaves the original red.
TEST_F(MeshRendererFixture, CopiesShareTheMaterialButNotTheInstance) {
  MeshRenderer* original = Make("template");
  original->Material().Color = Color::Red();
  auto* copy = scene.Instantiate(original->Owner())->GetComponent<MeshRenderer>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->SharedMaterial(), metal);
  EXPECT_EQ(copy->DrawnColor(), Color::Red());
  copy->Material().Color = {0, 1, 0, 1};
  EXPECT_EQ(original->DrawnColor(), Color::Red());
}

}  // namespace
