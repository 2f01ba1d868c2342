/*
 * Builds the effect templates in a bare scene, sets each effect off through Particles or
 * Lightning, and runs frames until its copy has gone. The fixture's constructor prepares the
 * scene; Made then picks out the object an effect adds, and FramesToGo counts how long it lasts.
 * Copies are held by Handle, which tests false once the object is removed, so a test can outlive
 * what it watches. The tests that fire effects also expect the captured log to stay empty.
 */
#include "EffectTemplates.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "effects/Lightning.h"
#include "effects/Particles.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Animation.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"

namespace {

using engine::Color;
using engine::Handle;

// Every copy must be gone within this many frames (3 s): effects are short-lived.
constexpr int MAX_FRAMES = 180;

class EffectTemplatesTest : public ::testing::Test {
 protected:
  engine::Scene scene;
  // Members are built in declaration order, so the scope exists before the objects below are
  // created, and it ends before the scene is destroyed.
  engine::Scene::CurrentScope current{scene};
  engine::LogCapture log;
  engine::GameObject* bricks = scene.CreateObject("Bricks");
  engine::GameObject* holder = scene.CreateObject("Templates");
  engine::GameObject* from = scene.CreateObject("From");
  engine::GameObject* to = scene.CreateObject("To");
  Particles* particles = nullptr;

  EffectTemplatesTest() {
    // Switched off before the templates are built into it, so none of them is active in the
    // hierarchy.
    holder->SetActive(false);
    from->SetPosition({0, 0, 0});
    to->SetPosition({3, 4, 0});
    engine::GameObject* made = brickfall::BuildEffects(scene, holder);
    particles = made->GetComponent<Particles>();
    // Only its settings are needed: disabled, it skips the start-up that wants the menus.
    auto* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
    gm->Particles = particles;
    gm->SetEnabled(false);
  }

  // Relies on new objects going to the end of the scene's list: with 6 objects before the call,
  // the first one added is at index 6. Further additions are ignored; if nothing was added the
  // handle is null.
  Handle<engine::GameObject> Made(const std::function<void()>& call) {
    size_t before = scene.Objects().size();
    call();
    return scene.Objects().size() > before ? scene.Objects()[before].get() : nullptr;
  }
  // Frames until the copy is gone, or MAX_FRAMES + 1 when it stays.
  int FramesToGo(const Handle<engine::GameObject>& copy) {
    // At least one frame runs, so a copy removed at once gives 1. One that stays gives 181, which
    // fails the callers' check against MAX_FRAMES.
    for (int frame = 1; frame <= MAX_FRAMES; ++frame) {
      scene.RunFrame();
      if (!copy) return frame;
    }
    return MAX_FRAMES + 1;
  }
};

TEST_F(EffectTemplatesTest, FactoryIsActiveAndEveryTemplateWaitsInTheHolder) {
  ASSERT_NE(particles, nullptr);
  EXPECT_TRUE(particles->Owner().ActiveInHierarchy());
  for (auto* field : {&particles->BombExplosion, &particles->Explosion, &particles->Collision, &particles->Lightning,
                      &particles->LightningCube, &particles->FreezeEffect, &particles->Score, &particles->BrushEffect,
                      &particles->BallDestroyEffect}) {
    ASSERT_TRUE(*field);
    EXPECT_EQ((*field)->Parent(), holder);
    // Their own flag is on; only the holder keeps them inactive.
    EXPECT_TRUE((*field)->ActiveSelf());
    EXPECT_FALSE((*field)->ActiveInHierarchy());
  }
}

struct BurstCase {
  const char* name;
  std::function<void(Particles&)> emit;
  bool flashes;
};

// Each burst throws particles in its first frame, flashes when it is meant to, and removes itself.
TEST_F(EffectTemplatesTest, EveryBurstEmitsAndRemovesItself) {
  const BurstCase cases[] = {
      {"BombExplosion",
       [](Particles& p) {
         p.EmitBomb({1, 1});
       },
       true},
      {"Explosion",
       [](Particles& p) {
         p.Explode({1, 1, 0});
       },
       true},
      {"Collision",
       [](Particles& p) {
         p.Collide({1, 1});
       },
       false},
      {"LightningCube",
       [](Particles& p) {
         p.EmitLightningCube({1, 1});
       },
       true},
      {"FreezeEffect",
       [](Particles& p) {
         p.EmitFreeze({1, 1});
       },
       true},
      {"BrushEffect",
       [](Particles& p) {
         p.EmitBrush({1, 1}, Color::Red());
       },
       false},
      {"BallDestroyEffect",
       [](Particles& p) {
         p.EmitBallDestroy({1, 1}, Color::Red());
       },
       false},
  };
  for (const BurstCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto copy = Made([&] { c.emit(*particles); });
    ASSERT_TRUE(copy);
    // Looked up before any frame runs, so the intensity is the one the copy starts with.
    Handle<engine::Light> light = copy->GetComponent<engine::Light>();
    EXPECT_EQ(static_cast<bool>(light), c.flashes);
    if (light) {
      EXPECT_GT(light->Intensity, 0);
    }
    scene.RunFrame();
    auto* ps = copy->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->Loop);
    EXPECT_GT(ps->ParticleCount(), 0);
    EXPECT_LE(FramesToGo(copy), MAX_FRAMES);
  }
  // Checked once after the loop, so an entry logged by any of the bursts fails here.
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(EffectTemplatesTest, ScorePopUpShowsItsPointsRisesFadesAndGoes) {
  auto popUp = Made([&] { particles->EmitScore({1, 1}, 120); });
  scene.RunFrame();
  auto* text = popUp->GetComponent<engine::Text>();
  EXPECT_EQ(text->GetText(), "120");
  float y = popUp->Position().y;
  scene.RunFrames(30);
  // Stops the test if the pop-up went too early, since `text` is a raw pointer into it and is read
  // below.
  ASSERT_TRUE(popUp);
  EXPECT_GT(popUp->Position().y, y);
  EXPECT_LT(text->Color.a, 1);
  EXPECT_LE(FramesToGo(popUp), MAX_FRAMES);
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(EffectTemplatesTest, BoltDrawsBetweenItsEndsFadesAndGoes) {
  Lightning* bolt = Lightning::CreateLightning(particles, 3, from, to, Color::White());
  Handle<engine::GameObject> self = &bolt->Owner();
  Handle<engine::LineRenderer> line = bolt->GetComponent<engine::LineRenderer>();
  scene.RunFrame();
  // Fatal on mismatch, because indices 0 and 4 are read next as the two ends; three points lie
  // between them.
  ASSERT_EQ(line->PositionCount(), 5);
  EXPECT_EQ(line->GetPosition(0), from->Position());
  EXPECT_EQ(line->GetPosition(4), to->Position());
  EXPECT_TRUE(line->UseWorldSpace);
  EXPECT_EQ(line->SortingLayerName, "Effects");
  float alpha = 1;
  int frames = 0;
  // Alpha is read before each frame, so after the loop it holds the value from the last frame the
  // bolt survived. The frame limit ends the loop if the bolt never goes.
  while (self && frames++ < MAX_FRAMES) {
    alpha = line->StartColor.a;
    scene.RunFrame();
  }
  EXPECT_FALSE(self);
  EXPECT_LT(alpha, 0.2f);  // it faded before it went
  EXPECT_EQ(log.Entries().size(), 0u);
}

}  // namespace
