// A bomb's shockwave: each burst's copy grows its own ring out to the blast's reach and
// fades it away, quicker while motion is reduced.
#include <gtest/gtest.h>

#include "FieldContent.h"
#include "effects/Particles.h"
#include "effects/Shockwave.h"
#include "game/ComfortSettings.h"
#include "game/GameSceneFixture.h"

namespace {

class ShockwaveTest : public game_test::GameSceneTest {
 protected:
  /// Sets off a burst; returns how many frames its ring took to fade out, and checks it
  /// on the way.
  int RingFrames() {
    Gm().Particles->EmitBomb({0, 0});
    Frames(1);
    Shockwave* wave = nullptr;
    for (Shockwave* w : scene->FindObjectsOfType<Shockwave>())
      if (w->Owner().ActiveInHierarchy()) wave = w;
    EXPECT_TRUE(wave);
    if (!wave) return 0;
    // The copy's own ring, not the template's (that one never draws).
    EXPECT_EQ(&wave->Ring->Owner(), &wave->Owner());
    float lastSize = 0;
    int frames = 1;
    for (; frames < 120 && wave->Ring->Color.a > 0; ++frames) {
      float size = wave->Owner().LossyScale().x;
      EXPECT_GE(size, lastSize);
      EXPECT_GT(wave->Ring->Color.a, 0.0f);
      lastSize = size;
      Frames(1);
    }
    EXPECT_NEAR(wave->Owner().LossyScale().x, 2 * brickfall::BOMB_BLAST_RADIUS, 0.01f) << "out to the blast's reach";
    EXPECT_EQ(wave->Ring->Color.a, 0.0f);
    return frames;
  }
};

TEST_F(ShockwaveTest, ARingGrowsToTheBlastsReachAndFadesQuickerWithReducedMotion) {
  Build();
  Gm().OnEndlessPressed();
  Frames(60);
  int full = RingFrames();
  EXPECT_GT(full, 20);
  ComfortSettings::Find(*scene)->SetReduceMotion(true);
  int reduced = RingFrames();
  EXPECT_LT(reduced, full * 0.6f);
}

}  // namespace
