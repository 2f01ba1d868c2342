// Selectable: the base of UI controls (Button, Toggle, Slider, InputField). The
// EventSystem sends it pointer presses, the drags of a press it took, and tells it
// when it becomes or stops being the selected control.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Selectable : public Component {
 public:
  /// The control reacts to presses; off, presses go through it to what is below.
  bool Interactable = true;

  /// Interactable, enabled, active, and every canvas group over it interactable.
  bool IsInteractable() const;
  /// A press landed on the control at this screen point (EventSystem calls it for
  /// interactable controls only).
  virtual void OnPointerClick(Vector2 screenPoint) { (void)screenPoint; }
  /// The pointer moved to this screen point while still held after pressing this control.
  virtual void OnDrag(Vector2 screenPoint) { (void)screenPoint; }
  /// The control became the selected one.
  virtual void OnSelect() {}
  /// The control stopped being the selected one.
  virtual void OnDeselect() {}
};

}  // namespace engine
