#include "effects/Lightning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/EffectsFixture.h"
#include "engine/core/Random.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/LineRenderer.h"

namespace {

using effects_test::EffectsTest;
using engine::Color;
using engine::Handle;
using engine::Vector3;

class LightningTest : public EffectsTest {
 protected:
  engine::GameObject* from = scene.CreateObject("From");
  engine::GameObject* to = scene.CreateObject("To");
  engine::GameObject* tmpl = scene.CreateObject("Lightning", holder);
  Lightning* settings = nullptr;

  LightningTest() {
    from->SetPosition({1, 1, 0});
    to->SetPosition({5, 4, 0});  // 5 long
    tmpl->SetLocalPosition({0, 7, 0});
    tmpl->AddComponent<engine::LineRenderer>();
    auto* animation = tmpl->AddComponent<engine::Animation>();
    animation->AddClip(engine::AnimationClip::Fade("LightningFadeOut", 0.3f, 1, 0));
    animation->PlayAutomatically = false;
    settings = tmpl->AddComponent<Lightning>();
    settings->sortingLayer = "Effects";
    settings->sortingOrder = 5;
    settings->LifeTime = 0;  // tests of the fade set their own life
    particles->Lightning = tmpl;
  }

  Lightning* Bolt(int bend, engine::GameObject* a, engine::GameObject* b) {
    Lightning* bolt = Lightning::CreateLightning(particles, bend, a, b, Color{0.5f, 0.6f, 1, 1});
    line = bolt->GetComponent<engine::LineRenderer>();
    self = &bolt->Owner();
    return bolt;
  }
  std::vector<Vector3> Vertices() const { return line->Positions(); }

  Handle<engine::LineRenderer> line;
  Handle<engine::GameObject> self;
};

TEST_F(LightningTest, CopyTakesTheCallersFieldsAndTheTemplatesOthers) {
  settings->frequency = 5;
  Lightning* bolt = Bolt(3, from, to);
  EXPECT_NE(&bolt->Owner(), tmpl);
  EXPECT_EQ(bolt->bend, 3);
  EXPECT_EQ(bolt->start, from);
  EXPECT_EQ(bolt->end, to);
  EXPECT_EQ(bolt->color, (Color{0.5f, 0.6f, 1, 1}));
  EXPECT_EQ(bolt->frequency, 5);
  EXPECT_EQ(self->Position(), (Vector3{0, 7, 0}));
  EXPECT_EQ(settings->bend, 2);
  EXPECT_FALSE(settings->start);

  scene.RunFrame();
  EXPECT_EQ(self->Parent(), bricks);
  EXPECT_EQ(self->Position(), (Vector3{0, 7, 0}));
  EXPECT_EQ(line->StartColor, (Color{0.5f, 0.6f, 1, 1}));
  EXPECT_EQ(line->EndColor, (Color{0.5f, 0.6f, 1, 1}));
  EXPECT_EQ(line->SortingLayerName, "Effects");
  EXPECT_EQ(line->SortingOrder, 5);
  EXPECT_EQ(Errors(), 0);
}

// The offsets are the scene's draws in order, u then v for each bend point, scaled by
// a tenth of the length; the bend points sit at 1/4, 2/4 and 3/4 of the way.
TEST_F(LightningTest, BendThreeGivesFiveVerticesAtQuartersWithinATenthOfTheLength) {
  Lightning* bolt = Bolt(3, from, to);
  engine::Random expected(7);  // the fixture's scene seed; nothing else draws from it
  scene.RunFrame();
  std::vector<Vector3> v = Vertices();
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0], from->Position());
  EXPECT_EQ(v[4], to->Position());
  bool jagged = false;
  for (int k = 1; k <= 3; ++k) {
    Vector3 off = v[k] - Vector3::Lerp(from->Position(), to->Position(), k / 4.0f);
    float u = expected.Value(), w = expected.Value();
    EXPECT_NEAR(off.x, 5 * 0.1f * (2 * u - 1), 1e-5f);
    EXPECT_NEAR(off.y, 5 * 0.1f * (2 * w - 1), 1e-5f);
    EXPECT_LE(std::abs(off.x), 0.5f + 1e-5f);
    EXPECT_LE(std::abs(off.y), 0.5f + 1e-5f);
    EXPECT_EQ(off.z, 0);
    jagged |= off.x != 0 || off.y != 0;
    EXPECT_NEAR(Vector3::Distance(bolt->bendPoint[static_cast<size_t>(k - 1)], off), 0, 1e-5f);
  }
  EXPECT_TRUE(jagged);
}

TEST_F(LightningTest, BendZeroIsAStraightLineOfTwoVertices) {
  Bolt(0, from, to);
  scene.RunFrame();
  EXPECT_EQ(Vertices(), (std::vector<Vector3>{from->Position(), to->Position()}));
}

TEST_F(LightningTest, CoincidentEndsGiveNoOffsetsAndOnePoint) {
  to->SetPosition(from->Position());
  Lightning* bolt = Bolt(3, from, to);
  scene.RunFrame();
  for (Vector3 p : bolt->bendPoint) EXPECT_EQ(p, Vector3{});
  EXPECT_EQ(Vertices(), std::vector<Vector3>(5, from->Position()));
}

TEST_F(LightningTest, OffsetIsAddedToBothEnds) {
  settings->Offset = {0, 0, -0.5f};
  Bolt(0, from, to);
  scene.RunFrame();
  EXPECT_EQ(Vertices(), (std::vector<Vector3>{{1, 1, -0.5f}, {5, 4, -0.5f}}));
}

// With frequency 3 at 60 frames a second a new set comes every 20 or 21 frames
// (strictly after a third of a second has passed, give or take the float sum of steps).
TEST_F(LightningTest, OffsetsAreDrawnAnewAboutEveryThirdOfASecond) {
  Lightning* bolt = Bolt(2, from, to);
  std::vector<int> drawn;
  std::vector<Vector3> last;
  for (int frame = 1; frame <= 180; ++frame) {
    scene.RunFrame();
    if (bolt->bendPoint != last) drawn.push_back(frame);
    last = bolt->bendPoint;
  }
  ASSERT_GE(drawn.size(), 8u);
  EXPECT_EQ(drawn.front(), 1);
  for (size_t i = 1; i < drawn.size(); ++i) {
    EXPECT_GE(drawn[i] - drawn[i - 1], 20) << "draw " << i;
    EXPECT_LE(drawn[i] - drawn[i - 1], 21) << "draw " << i;
  }
}

// Frames of exactly 0.25 s with frequency 4: the frame whose time equals the last
// draw plus 1/frequency draws nothing; the next one does.
TEST_F(LightningTest, FrameExactlyOnePeriodAfterTheLastDrawDrawsNone) {
  float scale = 0.25f / engine::Time::FRAME_STEP;
  while (engine::Time::FRAME_STEP * scale > 0.25f) scale = std::nextafter(scale, 0.0f);
  while (engine::Time::FRAME_STEP * scale < 0.25f) scale = std::nextafter(scale, 100.0f);
  scene.GetTime().SetTimeScale(scale);
  settings->frequency = 4;
  Lightning* bolt = Bolt(2, from, to);
  scene.RunFrame();  // time 0.25: the first set
  ASSERT_EQ(scene.GetTime().deltaTime(), 0.25f);
  std::vector<Vector3> first = bolt->bendPoint;
  scene.RunFrame();  // time 0.5 = 0.25 + 1/4
  EXPECT_EQ(bolt->bendPoint, first);
  scene.RunFrame();  // time 0.75
  EXPECT_NE(bolt->bendPoint, first);
}

// Life 0.5 s runs out in frame 30; from then on the ends stay where frame 29 left them.
TEST_F(LightningTest, MovingEndDragsTheBoltUntilTheFadeBegins) {
  settings->LifeTime = 0.5f;
  Bolt(0, from, to);
  for (int frame = 1; frame <= 29; ++frame) {
    to->SetPosition({5, 4.0f + 0.1f * static_cast<float>(frame), 0});
    scene.RunFrame();
    ASSERT_EQ(Vertices().back(), to->Position()) << "frame " << frame;
  }
  Vector3 frozen = to->Position();
  auto* animation = self->GetComponent<engine::Animation>();
  EXPECT_FALSE(animation->IsPlaying());
  to->SetPosition({8, 8, 0});
  from->SetPosition({-3, -3, 0});
  scene.RunFrame();
  EXPECT_TRUE(animation->IsPlaying("LightningFadeOut"));
  EXPECT_EQ(Vertices(), (std::vector<Vector3>{{1, 1, 0}, frozen}));
  scene.RunFrames(17);  // 0.3 s of fade is 18 frames
  ASSERT_TRUE(self);
  EXPECT_EQ(Vertices().back(), frozen);
  EXPECT_LT(line->StartColor.a, 0.1f);
  scene.RunFrame();
  EXPECT_FALSE(self);
}

// A clip already playing is let finish before the fade starts.
TEST_F(LightningTest, FadeWaitsForAClipAlreadyPlaying) {
  auto* animation = tmpl->GetComponent<engine::Animation>();
  animation->AddClip(engine::AnimationClip::Fade("FlashIn", 0.2f, 0, 1));
  animation->DefaultClip = "FlashIn";
  animation->PlayAutomatically = true;
  settings->LifeTime = 0.05f;  // runs out in frame 3, while "FlashIn" plays (12 frames)
  Bolt(0, from, to);
  auto* copy = self->GetComponent<engine::Animation>();
  scene.RunFrames(11);
  EXPECT_TRUE(copy->IsPlaying("FlashIn"));
  scene.RunFrame();
  EXPECT_TRUE(copy->IsPlaying("LightningFadeOut"));
}

class LightningLifeTest : public LightningTest, public ::testing::WithParamInterface<float> {};

TEST_P(LightningLifeTest, NoLifeLeftNeverFades) {
  settings->LifeTime = GetParam();
  Bolt(1, from, to);
  scene.RunFrames(600);
  ASSERT_TRUE(self);
  EXPECT_FALSE(self->GetComponent<engine::Animation>()->IsPlaying());
  EXPECT_EQ(line->StartColor.a, 1);
}

INSTANTIATE_TEST_SUITE_P(ZeroOrLess, LightningLifeTest, ::testing::Values(0.0f, -1.0f));

// A struck brick may leave the scene while the bolt still lives: that end stays put.
TEST_F(LightningTest, EndObjectRemovedBeforeTheFadeKeepsItsLastPoint) {
  settings->LifeTime = 0.5f;
  Bolt(1, from, to);
  scene.RunFrames(5);
  scene.Destroy(to);
  scene.RunFrame();
  from->SetPosition({2, 2, 0});
  scene.RunFrames(5);
  EXPECT_EQ(Vertices().front(), (Vector3{2, 2, 0}));
  EXPECT_EQ(Vertices().back(), (Vector3{5, 4, 0}));
  scene.RunFrames(60);
  EXPECT_FALSE(self);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(LightningTest, WithoutATemplateNothingIsMade) {
  particles->Lightning = nullptr;
  size_t before = scene.Objects().size();
  EXPECT_THROW(Lightning::CreateLightning(particles, 3, from, to, Color::White()), engine::MissingReference);
  EXPECT_EQ(scene.Objects().size(), before);
}

}  // namespace

namespace {

// Going to the menus puts the field, and the bolts under it, away for a while.
TEST_F(LightningTest, AFadeCutOffWhileTheFieldIsPutAwayEndsWhenItComesBack) {
  settings->LifeTime = 0.1f;
  Bolt(1, from, to);
  scene.RunFrames(9);
  ASSERT_TRUE(self->GetComponent<engine::Animation>()->IsPlaying("LightningFadeOut"));
  ASSERT_EQ(self->Parent(), bricks);
  const float alpha = line->StartColor.a;
  bricks->SetActive(false);
  scene.RunFrames(5);
  bricks->SetActive(true);
  scene.RunFrame();
  EXPECT_LE(line->StartColor.a, alpha) << "the fade goes on where it was";
  scene.RunFrames(20);
  EXPECT_FALSE(self);
}

// A strike in the frame the player leaves for the menus: the bolt starts with the field already away.
TEST_F(LightningTest, ABoltStartedWhileTheFieldIsAwayHangsUnderItHidden) {
  settings->LifeTime = 0.1f;
  Bolt(1, from, to);
  bricks->SetActive(false);
  scene.RunFrame();
  EXPECT_EQ(Errors(), 0);
  ASSERT_TRUE(self);
  EXPECT_EQ(self->Parent(), bricks);
  EXPECT_FALSE(self->ActiveInHierarchy());
  bricks->SetActive(true);
  scene.RunFrames(30);
  EXPECT_FALSE(self) << "faded once the field was back";
}

}  // namespace
