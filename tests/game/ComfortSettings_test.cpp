// Reduce motion in the whole game: the camera stays still, the big effects are
// shortened and come back exactly when the setting is off, and the stored setting
// holds after a restart.
#include <gtest/gtest.h>

#include "effects/CameraShake.h"
#include "effects/Lightning.h"
#include "effects/Particles.h"
#include "engine/render/MeshExplosion.h"
#include "engine/render/ParticleSystem.h"
#include "game/ComfortSettings.h"
#include "game/GameSceneFixture.h"

namespace {

class ComfortSettingsTest : public game_test::GameSceneTest {
 protected:
  CameraShake& Shake() const { return *Gm().GameCamera->Owner().GetComponent<CameraShake>(); }
  ComfortSettings& Comfort() const { return *ComfortSettings::Find(*scene); }
  /// How far the camera strays from where it stood over the frames of one shake.
  float ShakeReach() {
    engine::Vector3 rest = Shake().Owner().Position();
    Shake().DoShake();
    float reach = 0;
    for (int i = 0; i < 14; ++i) {
      Frames(1);
      reach = std::max(reach, (Shake().Owner().Position() - rest).Magnitude());
    }
    EXPECT_EQ(Shake().Owner().Position(), rest);
    return reach;
  }
  /// The lifetimes of the blasts, the bomb burst and the bolt.
  std::vector<float> EffectTimes() const {
    Particles& fx = *Gm().Particles;
    return {Gm().SimpleBlast->FragmentLifetime, Gm().BombBlast->FragmentLifetime,
            fx.BombExplosion->GetComponent<engine::ParticleSystem>()->StartLifetime,
            fx.BrushEffect->GetComponent<engine::ParticleSystem>()->StartLifetime,
            fx.Lightning->GetComponent<Lightning>()->LifeTime};
  }
};

TEST_F(ComfortSettingsTest, ReduceMotionStillsTheShakeShortensBigEffectsAndIsKept) {
  Build();
  EXPECT_FALSE(ComfortSettings::ReduceMotion);
  EXPECT_GT(ShakeReach(), 0.01f);
  const std::vector<float> full = EffectTimes();

  Comfort().SetReduceMotion(true);
  EXPECT_EQ(ShakeReach(), 0.0f);
  EXPECT_FALSE(Shake().Shaking);
  std::vector<float> reduced = EffectTimes();
  for (std::size_t i = 0; i < full.size(); ++i)
    EXPECT_FLOAT_EQ(reduced[i], full[i] * ComfortSettings::REDUCED_EFFECT_TIME);

  // Turning it on twice does not shorten twice; off restores the effects' own values.
  Comfort().SetReduceMotion(true);
  EXPECT_EQ(EffectTimes(), reduced);
  Comfort().SetReduceMotion(false);
  EXPECT_EQ(EffectTimes(), full);
  EXPECT_GT(ShakeReach(), 0.01f);

  Comfort().SetReduceMotion(true);
  Build();  // the game started again on the same store
  EXPECT_TRUE(ComfortSettings::ReduceMotion);
  EXPECT_TRUE(Shake().Still);
  EXPECT_EQ(EffectTimes(), reduced);
}

}  // namespace
