// SliderValueText: a slider's value as a percentage of its range, in the text of its
// own object ("80 %"), so a volume reads as a number and not only as a bar.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Slider.h"

class SliderValueText : public engine::Component {
 public:
  /// The slider whose value is shown.
  engine::Handle<engine::Slider> Slider;

  /// Writes the value when it changed since the last frame.
  void Update() override;

  SliderValueText() = default;
  SliderValueText(const SliderValueText&) = default;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  int shown = -1;
};
