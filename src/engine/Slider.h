// Slider: a value between a minimum and a maximum, left to right. A press sets
// the value at the pressed point; OnValueChanged reports each change.
#pragma once

#include "engine/Selectable.h"
#include "engine/UIEvent.h"

namespace engine {

class Slider : public Selectable {
 public:
  /// Raised with the new value whenever it changes.
  UIEvent<float> OnValueChanged;

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  /// Sets the range (swapped if given backwards) and clamps the value into it.
  void SetRange(float minValue, float maxValue);
  /// Values are rounded to whole numbers.
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);

  float Value() const { return value_; }
  /// Sets the value, clamped to the range; raises OnValueChanged when it changes.
  void SetValue(float value);
  /// Sets the value, clamped, without raising OnValueChanged.
  void SetValueWithoutNotify(float value);
  /// The value as a fraction 0..1 of the range.
  float NormalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(mathf::LerpUnclamped(min_, max_, mathf::Clamp01(t))); }

  void OnPointerClick(Vector2 screenPoint) override;

 private:
  float Fit(float value) const;
  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
};

}  // namespace engine
