#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace {

using engine::ParticleSystem;

struct ParticleFixture : ::testing::Test {
  engine::Scene scene;
  engine::GameObject* obj = scene.CreateObject("sparks");
  ParticleSystem* ps = nullptr;
  // A one-shot effect: 0.5 s of emission, particles living 0.25 s.
  ParticleFixture() {
    obj->SetActive(false);
    ps = obj->AddComponent<ParticleSystem>();
    ps->Loop = false;
    ps->Duration = 0.5f;
    ps->StartLifetime = 0.25f;
    ps->RateOverTime = 20;
    ps->BurstCount = 4;
    ps->StartSpeed = 3;
  }
};

TEST_F(ParticleFixture, OneShotStopsAfterDurationAndParticlesDieAfterLifetime) {
  obj->SetActive(true);  // plays on awake
  EXPECT_TRUE(ps->IsPlaying());
  scene.RunFrame();  // first step: the burst (the rate owes a third of a particle)
  EXPECT_EQ(ps->ParticleCount(), 4);
  scene.RunFrames(28);  // 29 steps = 0.483 s
  EXPECT_TRUE(ps->IsPlaying());
  scene.RunFrame();  // 30 steps = 0.5 s
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_GT(ps->ParticleCount(), 0);
  scene.RunFrames(15);  // the last ones were born at 0.5 s and live 0.25 s
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleFixture, EmitsAtRateAndMovesParticles) {
  ps->BurstCount = 0;
  ps->StartLifetime = 10;
  obj->SetPosition({2, 3, 0});
  obj->SetActive(true);
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->ParticleCount(), 10);  // 20 per second for half a second
  engine::Vector3 before = ps->Particles()[0].Position;
  EXPECT_EQ(before, (engine::Vector3{2, 3, 0}));
  ps->Simulate(0.1f);
  const engine::Particle& p = ps->Particles()[0];
  EXPECT_NEAR(p.Velocity.Magnitude(), 3, 1e-4f);
  EXPECT_NEAR(engine::Vector3::Distance(p.Position, before), 0.3f, 1e-4f);
  EXPECT_NEAR(p.Age, 0.1f, 1e-6f);
}

TEST_F(ParticleFixture, StartColourSetRightAfterCopyingApplies) {
  // The factory copies a template and sets the colour before the copy's first frame.
  auto* copy = scene.Instantiate(*obj);
  copy->SetActive(true);
  auto* cps = copy->GetComponent<ParticleSystem>();
  cps->StartColor = engine::Color::Red();
  scene.RunFrames(2);
  ASSERT_GT(cps->ParticleCount(), 0);
  for (const engine::Particle& p : cps->Particles()) EXPECT_EQ(p.Color, engine::Color::Red());
}

TEST_F(ParticleFixture, LoopingKeepsPlayingAndTimeScaleZeroHolds) {
  ps->Loop = true;
  obj->SetActive(true);
  scene.RunFrames(100);
  EXPECT_TRUE(ps->IsPlaying());
  float t = ps->Time();
  int n = ps->ParticleCount();
  scene.GetTime().SetTimeScale(0);
  scene.RunFrames(30);
  EXPECT_EQ(ps->Time(), t);
  EXPECT_EQ(ps->ParticleCount(), n);
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), n);  // stopping lets the live ones run out
  obj->SetActive(false);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

// Ages summed frame by frame must not drift past the lifetime: a particle living
// n frames is gone after exactly n steps, whatever the lifetime.
TEST_F(ParticleFixture, ParticleLivesExactlyItsLifetimeInFrames) {
  ps->PlayOnAwake = false;
  obj->SetActive(true);
  for (float lifetime : {0.5f, 2.0f, 3.0f, 7.5f}) {
    SCOPED_TRACE(lifetime);
    ps->StartLifetime = lifetime;
    ps->Clear();
    ps->Emit(1);
    int frames = static_cast<int>(lifetime * 60 + 0.5f);
    for (int i = 1; i < frames; ++i) ps->Simulate(engine::Time::FRAME_STEP);
    EXPECT_EQ(ps->ParticleCount(), 1);
    ps->Simulate(engine::Time::FRAME_STEP);
    EXPECT_EQ(ps->ParticleCount(), 0);
  }
}

}  // namespace
