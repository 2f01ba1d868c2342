/*
 * Checks the factory calls of Particles, each of which copies a template held in one of its fields
 * and places the copy at a given point. A table drives the plain effects through one shared loop,
 * which assigns the template, makes the call and looks at the new object. Separate tests cover
 * what some calls hand on to the copy, a colour or a score, and that the template stays as it was.
 * A call whose template is unset must throw and leave the scene's object list unchanged.
 */
#include "effects/Particles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "effects/EffectsFixture.h"
#include "effects/ScoreBrick.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationClip.h"
#include "engine/ui/Text.h"

namespace {

using effects_test::EffectsTest;
using engine::Color;
using engine::Handle;
using engine::Vector3;

// One row of the table: the template field to fill, as a pointer to member, and the call that is
// expected to read that same field.
struct Placement {
  const char* name;
  Handle<engine::GameObject> Particles::*field;
  std::function<void(Particles&)> emit;
  Vector3 expected;  // the factory's object sits at z = -1
};

class ParticlesTest : public EffectsTest {
 protected:
  // The root made by the next factory call.
  Handle<engine::GameObject> Made(const std::function<void()>& call) {
    size_t before = scene.Objects().size();
    call();
    // New objects are appended, so the first one added sits at the old size. If the call added
    // nothing, the handle is empty and the caller's ASSERT_TRUE stops the test.
    return scene.Objects().size() > before ? scene.Objects()[before].get() : nullptr;
  }
};

// Every copy is unrotated whatever the template's rotation, and starts with no parent of its own.
TEST_F(ParticlesTest, EachOperationCopiesItsTemplateToItsPoint) {
  // The expected depth depends on the call: Explode is given a full 3D point and keeps its z,
  // Collide places its copy at z 0, and the others take the -1 of the factory's object.
  const Placement cases[] = {
      {"Explosion",
       &Particles::Explosion,
       [](Particles& p) {
         p.Explode({1, 2, 3});
       },
       {1, 2, 3}},
      {"Collision",
       &Particles::Collision,
       [](Particles& p) {
         p.Collide({1, 2});
       },
       {1, 2, 0}},
      {"BombExplosion",
       &Particles::BombExplosion,
       [](Particles& p) {
         p.EmitBomb({1, 2});
       },
       {1, 2, -1}},
      {"LightningCube",
       &Particles::LightningCube,
       [](Particles& p) {
         p.EmitLightningCube({1, 2});
       },
       {1, 2, -1}},
      {"FreezeEffect",
       &Particles::FreezeEffect,
       [](Particles& p) {
         p.EmitFreeze({1, 2});
       },
       {1, 2, -1}},
      {"BrushEffect",
       &Particles::BrushEffect,
       [](Particles& p) {
         p.EmitBrush({1, 2}, Color::Red());
       },
       {1, 2, -1}},
      {"BallDestroyEffect",
       &Particles::BallDestroyEffect,
       [](Particles& p) {
         p.EmitBallDestroy({1, 2}, Color::Red());
       },
       {1, 2, -1}},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* tmpl = MakeEffect(c.name, 1, 1);
    // A position and a rotation that no row expects, so a copy that inherited either from its
    // template would fail the checks below.
    tmpl->SetLocalPosition({9, 9, 9});
    tmpl->SetLocalRotation(engine::Quaternion::AroundZ(30));
    particles->*c.field = tmpl;
    auto copy = Made([&] { c.emit(*particles); });
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Name(), c.name);
    EXPECT_EQ(copy->Position(), c.expected);
    EXPECT_EQ(copy->Rotation(), engine::Quaternion::Identity());
    EXPECT_EQ(copy->Parent(), bricks);  // the effect hung itself on the field
  }
}

// The colour has to reach the copy before its first frame, because particles already emitted are
// checked, not just the system's setting.
TEST_F(ParticlesTest, BrushAndBallBurstsEmitInTheGivenColourLeavingTheTemplateAlone) {
  const Color green{0, 1, 0, 1};
  particles->BrushEffect = MakeEffect("BrushEffect", 1, 1);
  particles->BallDestroyEffect = MakeEffect("BallDestroyEffect", 1, 1);
  auto brush = Made([&] { particles->EmitBrush({0, 0}, green); });
  auto ball = Made([&] { particles->EmitBallDestroy({0, 0}, Color::Red()); });
  scene.RunFrame();  // the burst is emitted in the first frame
  for (auto [copy, color] : {std::pair{brush, green}, std::pair{ball, Color::Red()}}) {
    auto* ps = copy->GetComponent<engine::ParticleSystem>();
    // Without this check the loop below would pass on a system that had emitted nothing.
    ASSERT_GT(ps->ParticleCount(), 0);
    for (const engine::Particle& p : ps->Particles()) EXPECT_EQ(p.Color, color);
  }
  // A tint written to the template would carry over into later copies, so its start colour must
  // still be white.
  EXPECT_EQ(particles->BrushEffect->GetComponent<engine::ParticleSystem>()->StartColor, Color::White());
}

TEST_F(ParticlesTest, EmitScoreHandsTheScoreToThePopUp) {
  engine::GameObject* tmpl = scene.CreateObject("Score", holder);
  auto* text = tmpl->AddComponent<engine::Text>();
  tmpl->AddComponent<ScoreBrick>()->text = text;
  particles->Score = tmpl;
  auto popUp = Made([&] { particles->EmitScore({1, 2}, 70); });
  // No frame has run yet, so the score is already set when EmitScore returns, in time for the
  // pop-up's first frame.
  EXPECT_EQ(popUp->GetComponent<ScoreBrick>()->score, 70);
  EXPECT_EQ(popUp->Position(), (Vector3{1, 2, -1}));
  EXPECT_EQ(tmpl->GetComponent<ScoreBrick>()->score, 0);
}

// Missing scene content abandons the call (the engine logs it at the callback) and makes nothing.
TEST_F(ParticlesTest, MissingTemplateAbandonsTheCall) {
  size_t before = scene.Objects().size();
  EXPECT_THROW(particles->EmitBomb({0, 0}), engine::MissingReference);
  EXPECT_EQ(scene.Objects().size(), before);
}

}  // namespace
