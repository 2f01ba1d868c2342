// Slider: a value between a minimum and a maximum, left to right. A press sets
// the value at the pressed point and dragging it moves the value along with the
// pointer; OnValueChanged reports each change.
#pragma once

#include "engine/core/Rect.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include "engine/ui/UIEvent.h"

namespace engine {

class Slider : public Selectable {
 public:
  /// Raised with the new value whenever it changes.
  UIEvent<float> OnValueChanged;

  /// Lower end of the range.
  float MinValue() const { return min_; }
  /// Upper end of the range.
  float MaxValue() const { return max_; }
  /// Sets the range (swapped if given backwards) and clamps the value into it.
  void SetRange(float minValue, float maxValue);
  /// Values are rounded to whole numbers.
  bool WholeNumbers() const { return wholeNumbers_; }
  /// Switches rounding to whole numbers (the value is refitted at once).
  void SetWholeNumbers(bool whole);

  /// The current value, always within the range.
  float Value() const { return value_; }
  /// Sets the value, clamped to the range; raises OnValueChanged when it changes.
  void SetValue(float value);
  /// Sets the value, clamped, without raising OnValueChanged.
  void SetValueWithoutNotify(float value);
  /// The value as a fraction 0..1 of the range.
  float NormalizedValue() const;
  /// Sets the value at fraction t (clamped to 0..1) of the range.
  void SetNormalizedValue(float t) { SetValue(mathf::LerpUnclamped(min_, max_, mathf::Clamp01(t))); }

  /// The knob's centre along `rect` (the slider's rectangle) at fraction `t`: the knob is
  /// as tall as the slider and stays inside it at both ends, so its travel is the width
  /// less one knob.
  static float KnobX(const Rect& rect, float t) {
    float half = KnobRadius(rect);
    return rect.x + half + (rect.width - 2 * half) * mathf::Clamp01(t);
  }
  /// The knob's radius in `rect`.
  static float KnobRadius(const Rect& rect) { return std::min(rect.height, rect.width) / 2; }

  /// Sets the value at the pressed point along the knob's travel.
  void OnPointerClick(Vector2 screenPoint) override { SetValueAt(screenPoint); }
  /// Sets the value at the dragged point, as a press there would.
  void OnDrag(Vector2 screenPoint) override { SetValueAt(screenPoint); }

 private:
  float Fit(float value) const;
  void SetValueAt(Vector2 screenPoint);
  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
};

}  // namespace engine
