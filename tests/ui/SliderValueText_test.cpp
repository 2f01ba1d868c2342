// The settings' volume sliders show their value as a number beside their label.
#include "ui/SliderValueText.h"

#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"

namespace {

// Opens the settings screen of the whole game, moves its sound slider and reads the number shown
// beside it one frame later.
class SliderValueTextTest : public game_test::GameSceneTest {};

TEST_F(SliderValueTextTest, TheSettingsSlidersShowTheirValue) {
  Build();
  Gm().OnShowSettingsPressed();
  Frames(2);
  engine::GameObject& settings = Screen("Settings").Owner();
  auto* slider = settings.FindChild("SoundSlider")->GetComponent<engine::Slider>();
  // The slider's fraction is shown as a percentage, so 0.8 reads "80 %", with a space before the
  // sign.
  slider->SetValue(0.8f);
  Frames(1);
  EXPECT_EQ(settings.FindChild("SoundValue")->GetComponent<engine::Text>()->GetText(), "80 %");
  slider->SetValue(0);
  Frames(1);
  EXPECT_EQ(settings.FindChild("SoundValue")->GetComponent<engine::Text>()->GetText(), "0 %");
}

}  // namespace
