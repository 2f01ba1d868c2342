#include "effects/ParticleEffect.h"

#include <gtest/gtest.h>

#include "effects/EffectsFixture.h"

namespace {

using effects_test::EffectsTest;
using engine::Handle;

class ParticleEffectTest : public EffectsTest {
 protected:
  Handle<engine::GameObject> Copy(engine::GameObject* tmpl, engine::GameObject* parent = nullptr) {
    return scene.Instantiate(*tmpl, {3, 4, -1}, engine::Quaternion::Identity(), parent);
  }
};

// 0.5 + 0.25 s of game time is 45 frames; the copy goes at the end of the 45th.
TEST_F(ParticleEffectTest, WithoutLightWaitsDurationPlusLifetimeThenGoes) {
  auto copy = Copy(MakeEffect("Spark", 0.5f, 0.25f));
  scene.RunFrames(44);
  ASSERT_TRUE(copy);
  scene.RunFrame();
  EXPECT_FALSE(copy);
  EXPECT_EQ(Errors(), 0);
}

// The light loses a tenth per frame (made before frame 1: the first step runs at once),
// so it is dark after frame 9; the wait for the particles starts at frame 10.
TEST_F(ParticleEffectTest, LightDimsATenthPerFrameThenParticlesRunOut) {
  auto copy = Copy(MakeEffect("Flash", 0.25f, 0.25f, 1));
  Handle<engine::Light> light = copy->GetComponent<engine::Light>();
  EXPECT_NEAR(light->Intensity, 0.9f, 1e-6f);
  scene.RunFrames(4);
  EXPECT_NEAR(light->Intensity, 0.5f, 1e-6f);
  scene.RunFrames(5);
  EXPECT_LE(light->Intensity, 0);
  scene.RunFrames(30);  // frame 39: 29 of the 30 frames of waiting
  ASSERT_TRUE(copy);
  scene.RunFrame();
  EXPECT_FALSE(copy);
}

TEST_F(ParticleEffectTest, PausedGameKeepsTheLightAndTheEffectUntilTimeResumes) {
  engine::GameObject* tmpl = MakeEffect("Flash", 0.1f, 0.1f, 1);
  scene.GetTime().SetTimeScale(0);
  auto copy = Copy(tmpl);
  Handle<engine::Light> light = copy->GetComponent<engine::Light>();
  scene.RunFrames(300);
  ASSERT_TRUE(copy);
  EXPECT_EQ(light->Intensity, 1);

  scene.GetTime().SetTimeScale(1);
  scene.RunFrames(10);
  EXPECT_LE(light->Intensity, 0);
  scene.RunFrames(13);  // 0.2 s of particles
  EXPECT_FALSE(copy);
}

TEST_F(ParticleEffectTest, JoinsBricksKeepingItsWorldPositionAndMovesWithIt) {
  auto copy = Copy(MakeEffect("Spark", 1, 1));
  EXPECT_EQ(copy->Parent(), bricks);
  EXPECT_EQ(copy->Position(), (engine::Vector3{3, 4, -1}));
  bricks->SetPosition({1, 1, 0});
  EXPECT_EQ(copy->Position(), (engine::Vector3{3, 3, -1}));
}

TEST_F(ParticleEffectTest, CopyThatAlreadyHasAParentKeepsIt) {
  engine::GameObject* ball = scene.CreateObject("Ball");
  auto copy = Copy(MakeEffect("Spark", 1, 1), ball);
  EXPECT_EQ(copy->Parent(), ball);
}

// Deactivation ends the routine; becoming active again starts the whole effect anew.
TEST_F(ParticleEffectTest, EachActivationStartsTheKillAgain) {
  auto copy = Copy(MakeEffect("Spark", 0.25f, 0.25f));
  scene.RunFrames(20);
  copy->SetActive(false);
  scene.RunFrames(100);
  ASSERT_TRUE(copy);
  copy->SetActive(true);
  scene.RunFrames(29);
  ASSERT_TRUE(copy);
  scene.RunFrame();
  EXPECT_FALSE(copy);
}

}  // namespace
