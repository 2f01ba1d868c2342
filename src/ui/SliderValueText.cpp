/*
 * Polls the slider and rewrites the text only when the rounded percentage changes.
 */
#include "ui/SliderValueText.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

void SliderValueText::Update() {
  if (!Slider) return;
  const int percent = static_cast<int>(std::lround(Slider->NormalizedValue() * 100));
  if (percent == shown) return;
  if (auto* text = GetComponent<engine::Text>()) {
    text->SetText(std::to_string(percent) + " %");
    // Set only after a write, so a missing text is tried again next frame.
    shown = percent;
  }
}

void SliderValueText::OnCloned(const engine::CloneMap& map) { map.Remap(Slider); }
