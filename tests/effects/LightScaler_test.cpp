/*
 * Runs LightScaler in a scene and checks the intensity it leaves on its light after whole frames,
 * both for a range of amounts, including ones outside 0 to 1, and for a copy instantiated from a
 * template.
 */
#include "effects/LightScaler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/Light.h"

namespace {

struct Case {
  float changeAmount;
  int frames;
  float expected;  // from intensity 2
};

class LightScalerTest : public ::testing::TestWithParam<Case> {};

// The factor applies to what is left, so the fade is geometric: an amount of 0.5 takes 2 through 1
// and 0.5 to 0.25 in three frames, while 3 counts as 1 and gives 0 at once.
TEST_P(LightScalerTest, ScalesTheIntensityByOneMinusTheClampedAmountEachFrame) {
  engine::Scene scene;
  engine::GameObject* o = scene.CreateObject("Flash");
  auto* light = o->AddComponent<engine::Light>();
  light->Intensity = 2;
  auto* scaler = o->AddComponent<LightScaler>();
  scaler->Light = light;
  scaler->ChangeAmount = GetParam().changeAmount;
  scene.RunFrames(GetParam().frames);
  EXPECT_FLOAT_EQ(light->Intensity, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Amounts, LightScalerTest,
                         ::testing::Values(Case{0, 10, 2},        // unchanged
                                           Case{1, 1, 0},         // dark in one frame
                                           Case{0.5f, 3, 0.25f},  // per frame, not per second
                                           Case{3, 1, 0},         // clamped: never below dark
                                           Case{-1, 5, 2}));      // clamped: never brighter

// A copy dims its own light, not the template's.
TEST(LightScalerCopy, CopyFadesItsOwnLight) {
  engine::Scene scene;
  engine::GameObject* holder = scene.CreateObject("Templates");
  // The inactive parent keeps the template's own scaler from running, so only the copy, made
  // without that parent, dims during the frame.
  holder->SetActive(false);
  engine::GameObject* tmpl = scene.CreateObject("Flash", holder);
  auto* light = tmpl->AddComponent<engine::Light>();
  auto* scaler = tmpl->AddComponent<LightScaler>();
  scaler->Light = light;
  scaler->ChangeAmount = 1;
  engine::GameObject* copy = scene.Instantiate(*tmpl, {}, engine::Quaternion::Identity());
  scene.RunFrame();
  EXPECT_EQ(copy->GetComponent<engine::Light>()->Intensity, 0);
  // Still the intensity a new Light starts with, as nothing here sets it.
  EXPECT_EQ(light->Intensity, 1);
}

}  // namespace
