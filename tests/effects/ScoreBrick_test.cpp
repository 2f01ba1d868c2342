#include "effects/ScoreBrick.h"

#include <gtest/gtest.h>

#include "effects/EffectsFixture.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationClip.h"
#include "engine/ui/Text.h"

namespace {

using effects_test::EffectsTest;
using engine::Handle;

class ScoreBrickTest : public EffectsTest {
 protected:
  // A pop-up template whose animation plays `seconds` by itself (none when 0).
  engine::GameObject* MakePopUp(float seconds, bool textOnChild = false) {
    engine::GameObject* o = scene.CreateObject("Score", holder);
    engine::GameObject* textObject = textOnChild ? scene.CreateObject("Text", o) : o;
    auto* text = textObject->AddComponent<engine::Text>();
    text->SetText("999");
    auto* animation = o->AddComponent<engine::Animation>();
    if (seconds > 0) {
      animation->AddClip(engine::AnimationClip::Fade("Pop", seconds, 1, 0));
      animation->DefaultClip = "Pop";
    }
    o->AddComponent<ScoreBrick>()->text = text;
    particles->Score = o;
    return o;
  }
  // The root made by the next factory call.
  Handle<engine::GameObject> Emit(int score) {
    size_t before = scene.Objects().size();
    particles->EmitScore({3, 4}, score);
    return scene.Objects()[before].get();
  }
};

TEST_F(ScoreBrickTest, TextReadsTheScoreFromTheFirstFrameWhateverTheTemplateSaid) {
  engine::GameObject* tmpl = MakePopUp(0.5f);
  auto popUp = Emit(30);
  scene.RunFrame();
  ASSERT_TRUE(popUp);
  EXPECT_EQ(popUp->GetComponent<engine::Text>()->GetText(), "30");
  EXPECT_EQ(tmpl->GetComponent<engine::Text>()->GetText(), "999");
}

// Only the copy's own text changes, also when the text sits on a child.
TEST_F(ScoreBrickTest, TextOnAChildIsTheCopysOwn) {
  engine::GameObject* tmpl = MakePopUp(0.5f, true);
  auto popUp = Emit(40);
  scene.RunFrame();
  ASSERT_TRUE(popUp);
  EXPECT_EQ(popUp->FindChild("Text")->GetComponent<engine::Text>()->GetText(), "40");
  EXPECT_EQ(tmpl->FindChild("Text")->GetComponent<engine::Text>()->GetText(), "999");
}

TEST_F(ScoreBrickTest, JoinsBricksBeforeItsFirstFrameKeepingItsWorldPosition) {
  MakePopUp(0.5f);
  auto popUp = Emit(10);
  EXPECT_EQ(popUp->Parent(), nullptr);
  scene.RunFrame();
  EXPECT_EQ(popUp->Parent(), bricks);
  EXPECT_EQ(popUp->Position(), (engine::Vector3{3, 4, -1}));
}

// A 0.5 s clip plays for 30 frames; the pop-up goes in the frame the clip ends.
TEST_F(ScoreBrickTest, LivesExactlyAsLongAsItsAnimationPlays) {
  MakePopUp(0.5f);
  auto popUp = Emit(10);
  scene.RunFrames(29);
  ASSERT_TRUE(popUp);
  EXPECT_TRUE(popUp->GetComponent<engine::Animation>()->IsPlaying());
  scene.RunFrame();
  EXPECT_FALSE(popUp);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ScoreBrickTest, AnimationThatDoesNotPlayRemovesItInItsFirstFrame) {
  MakePopUp(0);  // no clip to play
  auto popUp = Emit(10);
  scene.RunFrame();
  EXPECT_FALSE(popUp);
}

TEST_F(ScoreBrickTest, NoAnimationAtAllRemovesItInItsFirstFrame) {
  engine::GameObject* tmpl = MakePopUp(0.5f);
  scene.DestroyComponent(tmpl->GetComponent<engine::Animation>());
  scene.RunFrame();  // the component goes at the end of the frame
  auto popUp = Emit(10);
  scene.RunFrame();
  EXPECT_FALSE(popUp);
}

}  // namespace
