#include "effects/CameraShake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr std::uint64_t SEED = 11;

class CameraShakeTest : public ::testing::Test {
 protected:
  engine::Scene scene{SEED};
  engine::GameObject* camera = scene.CreateObject("GameCamera");
  CameraShake* shake = nullptr;
  const Vector3 startPos{0, 1, -10};
  const Quaternion startRot = Quaternion::AroundZ(5);

  CameraShakeTest() {
    camera->SetPosition(startPos);
    camera->SetRotation(startRot);
    shake = camera->AddComponent<CameraShake>();
    scene.RunFrame();  // Start records the start-up pose
  }
};

// The first frame shakes by 0.1, each next one by 0.01 less; in single precision ten
// subtractions leave a little above 0, so there are 11 shaken frames. The position and
// the rotation are the scene's draws in order: a point in the unit sphere, then four values.
TEST_F(CameraShakeTest, ElevenShakenFramesFromTheSceneDrawsThenTheStartUpPose) {
  const Vector3 centre{2, 3, -10};
  const Quaternion centreRot = Quaternion::AroundZ(-20);
  camera->SetPosition(centre);  // moved after start-up: the end still goes back to start-up
  camera->SetRotation(centreRot);
  shake->DoShake();

  engine::Random expected(SEED);
  float intensity = 0.1f;
  for (int frame = 1; frame <= 11; ++frame) {
    SCOPED_TRACE(frame);
    Vector3 p = expected.InsideUnitSphere();
    float r[4];
    for (float& v : r) v = expected.Range(-intensity, intensity);
    scene.RunFrame();
    EXPECT_TRUE(shake->Shaking);
    Vector3 at = camera->Position();
    EXPECT_EQ(at, centre + p * intensity);
    EXPECT_LE(Vector3::Distance(at, centre), 0.1f - 0.01f * static_cast<float>(frame - 1) + 1e-6f);
    Quaternion q = camera->Rotation();
    EXPECT_FLOAT_EQ(q.x, centreRot.x + 0.1f * r[0]);
    EXPECT_FLOAT_EQ(q.y, centreRot.y + 0.1f * r[1]);
    EXPECT_FLOAT_EQ(q.z, centreRot.z + 0.1f * r[2]);
    EXPECT_FLOAT_EQ(q.w, centreRot.w + 0.1f * r[3]);
    intensity -= 0.01f;
  }
  scene.RunFrame();
  EXPECT_FALSE(shake->Shaking);
  EXPECT_EQ(camera->Position(), startPos);
  EXPECT_EQ(camera->Rotation(), startRot);
}

TEST_F(CameraShakeTest, ShakeDuringAShakeRecentresOnTheShakenPositionAndRestarts) {
  shake->DoShake();
  scene.RunFrames(5);
  const Vector3 shaken = camera->Position();
  ASSERT_NE(shaken, startPos);
  shake->DoShake();
  for (int frame = 1; frame <= 11; ++frame) {
    scene.RunFrame();
    ASSERT_TRUE(shake->Shaking) << "frame " << frame;
    EXPECT_LE(Vector3::Distance(camera->Position(), shaken), 0.1f - 0.01f * static_cast<float>(frame - 1) + 1e-6f);
  }
  scene.RunFrame();
  EXPECT_FALSE(shake->Shaking);
  EXPECT_EQ(camera->Position(), startPos);
}

// Shakes count frames, not seconds: a paused game still shakes and settles.
TEST_F(CameraShakeTest, PausedGameShakesTheSameElevenFrames) {
  scene.GetTime().SetTimeScale(0);
  shake->DoShake();
  scene.RunFrames(11);
  EXPECT_TRUE(shake->Shaking);
  scene.RunFrame();
  EXPECT_FALSE(shake->Shaking);
  EXPECT_EQ(camera->Position(), startPos);
}

TEST_F(CameraShakeTest, AtRestItLeavesTheCameraWhereOthersPutIt) {
  camera->SetPosition({4, 4, -10});
  scene.RunFrames(3);
  EXPECT_EQ(camera->Position(), (Vector3{4, 4, -10}));
  EXPECT_FALSE(shake->Shaking);
}

}  // namespace
