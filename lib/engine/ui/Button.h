// Button: a control that raises OnClick when pressed.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable {
 public:
  /// Raised on every press while the button is interactable.
  UIEvent<> OnClick;

  /// Presses the button as a click would: raises OnClick if it is interactable.
  void Press();
  /// A press from the EventSystem: Press().
  void OnPointerClick(Vector2 screenPoint) override;
};

}  // namespace engine
