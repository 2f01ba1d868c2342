#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"

namespace {

using engine::Camera;
using engine::Quaternion;
using engine::Vector3;

// A 1080 x 1920 screen, camera 10 units in front of the z = 0 plane, looking at it.
struct CameraFixture : ::testing::Test {
  engine::Scene scene;
  engine::GameObject* obj = scene.CreateObject("Main Camera");
  Camera* cam = obj->AddComponent<Camera>();
  CameraFixture() { obj->SetPosition({0, 0, -10}); }
};

void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-2f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(CameraFixture, OrthographicMapsViewToPixels) {
  cam->Orthographic = true;
  cam->OrthographicSize = 5;  // 10 units tall, 5.625 wide on a 9:16 screen
  struct Case {
    Vector3 world, screen;
  } cases[] = {
      {{0, 0, 0}, {540, 960, 10}},          // centre of view
      {{0, 2.5f, 0}, {540, 1440, 10}},      // straight above: half way to the top
      {{0, -5, 0}, {540, 0, 10}},           // bottom edge
      {{2.8125f, 5, 0}, {1080, 1920, 10}},  // top-right corner
      {{1, 1, 20}, {732, 1152, 30}},        // farther away: same pixels, larger depth
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-4f);
  }
}

TEST_F(CameraFixture, PerspectiveShrinksWithDepth) {
  cam->Orthographic = false;
  cam->FieldOfView = 60;
  float top = 10 * std::tan(30 * engine::mathf::Pi / 180);  // half height at depth 10
  ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {540, 960, 10});
  ExpectNear(cam->WorldToScreenPoint({0, top, 0}), {540, 1920, 10});
  // Twice as far, the same offset lands half way to the edge; depth follows the view axis.
  ExpectNear(cam->WorldToScreenPoint({0, top, 10}), {540, 1440, 20});
  ExpectNear(cam->ScreenToWorldPoint({540, 1440, 20}), {0, top, 10}, 1e-4f);
  // A point behind the camera has negative depth.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0);
}

TEST_F(CameraFixture, FollowsItsOwnTransformAndTheScreen) {
  cam->OrthographicSize = 5;
  obj->SetPosition({3, 4, -10});
  ExpectNear(cam->WorldToScreenPoint({3, 4, 0}), {540, 960, 10});
  // Rolled a quarter turn: the camera's right is world +y.
  obj->SetRotation(Quaternion::AroundZ(90));
  Vector3 p = cam->WorldToScreenPoint({3, 5, 0});
  EXPECT_GT(p.x, 540 + 1);
  EXPECT_NEAR(p.y, 960, 1e-2f);
  // A landscape screen widens the view: the same point is nearer the centre.
  obj->SetRotation(Quaternion::Identity());
  scene.GetScreen() = {1920, 1080};
  ExpectNear(cam->WorldToScreenPoint({4, 4, 0}), {960 + 960 / (5 * 16.0f / 9), 540, 10});
}

TEST_F(CameraFixture, AReferenceAspectKeepsTheWidthOnATallerScreenOnly) {
  cam->OrthographicSize = 5;
  cam->FieldOfView = 60;
  cam->ReferenceAspect = 9.0f / 16;
  const float tanHalf = std::tan(30 * engine::mathf::Pi / 180);
  struct Case {
    int w, h;
    float stretch;  // how much taller the view is than set
  } cases[] = {{1080, 1920, 1}, {1080, 2340, 2340 / 1920.0f}, {1080, 2520, 2520 / 1920.0f}, {1920, 1080, 1}};
  for (bool orthographic : {true, false}) {
    cam->Orthographic = orthographic;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (orthographic ? " flat" : " perspective"));
      scene.GetScreen() = {c.w, c.h};
      EXPECT_NEAR(cam->HeightStretch(), c.stretch, 1e-4f);
      const float halfH = (orthographic ? 5 : 10 * tanHalf) * c.stretch;
      const float halfW = halfH * static_cast<float>(c.w) / static_cast<float>(c.h);
      ExpectNear(cam->WorldToScreenPoint({halfW, halfH, 0}), {static_cast<float>(c.w), static_cast<float>(c.h), 10});
      ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {-halfW, -halfH, 0}, 1e-4f);
      EXPECT_NEAR(cam->HalfHeightAt(10), halfH, 1e-4f);
      // The view drawn and the one aimed through agree.
      ExpectNear(cam->View().Project({1, 2, 0}), cam->WorldToScreenPoint({1, 2, 0}));
    }
  }
  // The portrait view's width is what a taller screen keeps.
  scene.GetScreen() = {1080, 2340};
  cam->Orthographic = true;
  ExpectNear(cam->WorldToScreenPoint({5 * 9.0f / 16, 0, 0}), {1080, 1170, 10});
}

TEST_F(CameraFixture, MainIsTheTaggedActiveCamera) {
  EXPECT_EQ(Camera::Main(scene), nullptr);
  obj->SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(scene), cam);
  obj->SetActive(false);
  EXPECT_EQ(Camera::Main(scene), nullptr);
}

}  // namespace
