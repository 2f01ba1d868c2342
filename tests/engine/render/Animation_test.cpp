/*
 * Plays clips on objects in a scene and reads the outcome from whatever the clip drives: line
 * colours, the transform, a canvas group or a text. A clip is added to an Animation and started by
 * Play or by activating the object, and the scene's frames then advance it by 1/60 s each. Frame
 * counts are therefore chosen against clip lengths, 30 frames for 0.5 s. Several checks come
 * straight after Play, before a frame has run, because the first pose must show at once.
 */
#include "engine/render/Animation.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::AnimatedProperty;
using engine::Animation;
using engine::AnimationClip;
using engine::AnimationCurve;

// At 0.25 the value lies a quarter of the way from 0 to 10, hence 2.5, which needs the keys sorted
// by time first. A curve without keys gives 0.
TEST(AnimationCurve, LinearBetweenKeysFlatOutside) {
  AnimationCurve c({{1, 10}, {0, 0}, {2, 10}});  // unsorted on purpose
  EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 2.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 10);
  EXPECT_FLOAT_EQ(c.Evaluate(5), 10);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
}

// The object is switched off before the Animation is added, so a test can still set
// PlayAutomatically or DefaultClip before activation acts on them. The scene is declared first
// because the initialisers of obj and line use it.
struct AnimationFixture : ::testing::Test {
  engine::Scene scene;
  engine::GameObject* obj = scene.CreateObject("bolt");
  Animation* anim = nullptr;
  engine::LineRenderer* line = obj->AddComponent<engine::LineRenderer>();
  AnimationFixture() {
    obj->SetActive(false);
    anim = obj->AddComponent<Animation>();
    anim->AddClip(AnimationClip::Fade("LightningFadeOut", 0.5f, 1, 0));
  }
};

TEST_F(AnimationFixture, StopsPlayingAfterItsLength) {
  // With automatic play off, the first frame passes without moving any clip, so the frames counted
  // below start at Play. After 29 of 30 the alpha is 1 - 29/30, about 0.033, and the 30th must
  // write the end value exactly.
  anim->PlayAutomatically = false;
  obj->SetActive(true);
  scene.RunFrame();  // Start
  EXPECT_FALSE(anim->IsPlaying());
  ASSERT_TRUE(anim->Play("LightningFadeOut"));
  EXPECT_TRUE(anim->IsPlaying("LightningFadeOut"));
  scene.RunFrames(29);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_NEAR(line->StartColor.a, 1 - 29 / 30.0f, 1e-4f);
  scene.RunFrame();  // 0.5 s
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(line->StartColor.a, 0);
  EXPECT_EQ(line->EndColor.a, 0);
}

TEST_F(AnimationFixture, DefaultClipPlaysWhenACopyIsMade) {
  anim->DefaultClip = "LightningFadeOut";
  // The template is inactive when copied, so it is the SetActive call on the copy that starts the
  // clip, and no frame has to run first.
  auto* copy = scene.Instantiate(*obj);
  copy->SetActive(true);
  EXPECT_TRUE(copy->GetComponent<Animation>()->IsPlaying());
  EXPECT_FALSE(anim->IsPlaying());  // the inactive template stays still
}

TEST_F(AnimationFixture, UnknownClipIsRefused) {
  // The capture has to exist before Play is called to catch its message. A refused clip is logged
  // once and leaves nothing playing.
  engine::LogCapture log;
  obj->SetActive(true);
  EXPECT_FALSE(anim->Play("Nope"));
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(log.CountContaining("Nope"), 1);
}

// Move adds to the starting position and Scale multiplies the starting scale. Half way, y is 1 + 2
// * 0.5 = 2 and the scale is 2 * 1.5 = 3. After 70 frames, past the one-second length, both rest
// on the end of their curves.
TEST(Animation, MovesAndScalesRelativeToTheStartPose) {
  engine::Scene scene;
  auto* pop = scene.CreateObject("pop");
  pop->SetPosition({4, 1, 0});
  pop->SetLocalScale({2, 2, 2});
  auto* anim = pop->AddComponent<Animation>();
  AnimationClip clip = AnimationClip::Move("rise", 1, {0, 2, 0});
  clip.Add(AnimatedProperty::Scale, AnimationCurve({{0, 0}, {0.5f, 1.5f}, {1, 1}}));
  anim->AddClip(clip);
  anim->Play("rise");
  EXPECT_EQ(pop->LocalScale(), (engine::Vector3{0, 0, 0}));  // the start pose shows at once
  scene.RunFrames(30);
  EXPECT_NEAR(pop->LocalPosition().y, 2, 1e-4f);
  EXPECT_NEAR(pop->LocalScale().x, 3, 1e-4f);
  scene.RunFrames(40);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(pop->LocalPosition(), (engine::Vector3{4, 3, 0}));
  EXPECT_EQ(pop->LocalScale(), (engine::Vector3{2, 2, 2}));
}

TEST(Animation, AlphaGoesToTheCanvasGroupOrElseToEveryGraphic) {
  engine::Scene scene;
  auto* root = scene.CreateObject("score");
  auto* label = scene.CreateObject("label", root)->AddComponent<engine::Text>();
  auto* anim = root->AddComponent<Animation>();
  // The fade runs from 0.25 to 0.25, so the expected alpha holds at any time in the clip and can
  // be checked right after Play.
  anim->AddClip(AnimationClip::Fade("fade", 1, 0.25f, 0.25f));
  anim->Play("fade");
  EXPECT_FLOAT_EQ(label->Color.a, 0.25f);

  auto* group = root->AddComponent<engine::CanvasGroup>();
  // Reset to 1 so that a fade still reaching the label would show, now that the group is there to
  // take it.
  label->Color.a = 1;
  anim->Play("fade");
  EXPECT_FLOAT_EQ(group->Alpha, 0.25f);
  EXPECT_FLOAT_EQ(label->Color.a, 1);
}

TEST(Animation, LoopingClipNeverEnds) {
  engine::Scene scene;
  auto* obj = scene.CreateObject("pulse");
  auto* anim = obj->AddComponent<Animation>();
  AnimationClip clip = AnimationClip::ScaleTo("pulse", 0.5f, 1, 2);
  clip.Loop = true;
  anim->AddClip(clip);
  anim->DefaultClip = "pulse";
  EXPECT_TRUE(anim->Play());
  // 100 frames are about 1.67 s, more than three rounds of the 0.5 s clip, yet Time stays within
  // one round.
  scene.RunFrames(100);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_LT(anim->Time(), 0.5f);
}

// The start pose must survive a restart. If Play took the current pose instead, y would begin at 2
// and end at 4, and the scale would build up in the same way.
TEST(Animation, RestartMidClipStartsFromTheSamePose) {
  engine::Scene scene;
  auto* pop = scene.CreateObject("pop");
  pop->SetPosition({4, 1, 0});
  auto* anim = pop->AddComponent<Animation>();
  AnimationClip clip = AnimationClip::Move("rise", 1, {0, 2, 0});
  clip.Add(AnimatedProperty::Scale, AnimationCurve::Linear(1, 1, 2));
  anim->AddClip(clip);
  anim->Play("rise");
  scene.RunFrames(30);
  ASSERT_NEAR(pop->LocalPosition().y, 2, 1e-4f);
  anim->Play("rise");  // restarted half way: back to the start, not from where it got to
  EXPECT_EQ(pop->LocalPosition(), (engine::Vector3{4, 1, 0}));
  EXPECT_EQ(pop->LocalScale(), engine::Vector3::One());
  scene.RunFrames(61);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(pop->LocalPosition(), (engine::Vector3{4, 3, 0}));
  EXPECT_EQ(pop->LocalScale(), (engine::Vector3{2, 2, 2}));

  // A pooled copy cut off mid-clip and reused elsewhere starts from its new place.
  anim->DefaultClip = "rise";
  anim->Play("rise");
  scene.RunFrames(30);
  pop->SetActive(false);
  // Placed while inactive, so activation has to take this as the new start pose. With the old one
  // kept, x would jump back to 4.
  pop->SetPosition({0, 0, 0});
  pop->SetLocalScale(engine::Vector3::One());
  pop->SetActive(true);
  EXPECT_EQ(pop->LocalPosition(), (engine::Vector3{0, 0, 0}));
}

}  // namespace
