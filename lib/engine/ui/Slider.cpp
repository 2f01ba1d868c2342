/*
 * Passes new values through Fit, which clamps before rounding, and raises the event only from
 * SetValue when the stored value differs.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Fit(float value) const {
  float v = std::clamp(value, min_, max_);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::SetRange(float minValue, float maxValue) {
  if (maxValue < minValue) std::swap(minValue, maxValue);
  min_ = minValue;
  max_ = maxValue;
  // Goes through SetValue, so a value moved by the new range is reported.
  SetValue(value_);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  SetValue(value_);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Fit(value); }

void Slider::SetValue(float value) {
  float v = Fit(value);
  if (v == value_) return;
  value_ = v;
  OnValueChanged.Invoke(v);
}

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::SetValueAt(Vector2 screenPoint) {
  if (!IsInteractable()) return;
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->ScreenRect();
  float half = KnobRadius(r);
  // The knob's centre travels 180 in a 200 by 20 slider at x 0, so a press at 100 gives (100 - 10)
  // / 180 = 0.5.
  if (r.width > 2 * half) SetNormalizedValue((screenPoint.x - r.x - half) / (r.width - 2 * half));
}

}  // namespace engine
