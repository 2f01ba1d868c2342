/*
 * Exercises an on/off switch by click, by SetIsOn and by SetIsOnWithoutNotify. Each of the three
 * moves the checkmark image's Enabled flag along with the state, but listeners hear only real
 * changes made by the first two. A copied switch has to drive the copied checkmark.
 */
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"

namespace {

TEST(Toggle, ClickFlipsAndReportsChangesOnly) {
  engine::Scene scene;
  auto* obj = scene.CreateObject("CameraToggle");
  auto* t = obj->AddComponent<engine::Toggle>();
  auto* mark = scene.CreateObject("Checkmark", obj)->AddComponent<engine::Image>();
  t->Checkmark = mark;
  std::vector<bool> seen;
  t->OnValueChanged.AddListener([&](bool on) { seen.push_back(on); });

  t->OnPointerClick({});
  EXPECT_TRUE(t->IsOn());
  EXPECT_TRUE(mark->Enabled());
  t->SetIsOn(true);  // no change, no event
  t->OnPointerClick({});
  EXPECT_FALSE(mark->Enabled());
  // Neither this silent change nor the ignored click below adds to seen, which therefore ends with
  // just the first click and the second one.
  t->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(mark->Enabled());
  t->Interactable = false;
  t->OnPointerClick({});
  EXPECT_TRUE(t->IsOn());
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(Toggle, CopyDrivesItsOwnCheckmark) {
  engine::Scene scene;
  auto* obj = scene.CreateObject("toggle");
  auto* t = obj->AddComponent<engine::Toggle>();
  auto* mark = scene.CreateObject("Checkmark", obj)->AddComponent<engine::Image>();
  t->Checkmark = mark;
  auto* copy = scene.Instantiate(*obj);
  auto* ct = copy->GetComponent<engine::Toggle>();
  auto* copyMark = copy->FindChild("Checkmark")->GetComponent<engine::Image>();
  EXPECT_EQ(ct->Checkmark, copyMark);
  ct->SetIsOn(true);
  EXPECT_TRUE(copyMark->Enabled());
  ct->SetIsOn(false);
  EXPECT_FALSE(copyMark->Enabled());
  // Nothing has switched the original toggle, so its mark is still enabled as it was created. Had
  // the copy kept pointing at it, the last SetIsOn(false) would have cleared it.
  EXPECT_TRUE(mark->Enabled());
}

}  // namespace
