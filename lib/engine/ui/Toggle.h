// Toggle: an on/off control. A press flips it; OnValueChanged reports each change.
// Its checkmark graphic is enabled exactly while it is on.
#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Toggle : public Selectable {
 public:
  /// Raised with the new state whenever it changes.
  UIEvent<bool> OnValueChanged;
  /// The mark shown while on (may be none).
  Handle<Graphic> Checkmark;

  /// On or off; the checkmark shows it.
  bool IsOn() const { return isOn_; }
  /// Sets the state; raises OnValueChanged when it changes.
  void SetIsOn(bool on);
  /// Sets the state without raising OnValueChanged.
  void SetIsOnWithoutNotify(bool on);

  /// Flips the state when interactable.
  void OnPointerClick(Vector2 screenPoint) override;
  /// Points Checkmark at the copy's own mark.
  void OnCloned(const CloneMap& map) override;

 private:
  void ShowCheckmark();
  bool isOn_ = false;
};

}  // namespace engine
