/*
 * Keeps the on state and its checkmark in step; SetIsOn updates both before raising the event, so
 * listeners see them agree.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace engine {

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowCheckmark();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  OnValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(Vector2) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnCloned(const CloneMap& map) { map.Remap(Checkmark); }

void Toggle::ShowCheckmark() {
  if (Checkmark) Checkmark->SetEnabled(isOn_);
}

}  // namespace engine
