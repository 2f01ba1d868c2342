/*
 * Raises OnClick for pointer clicks and direct calls alike, through one interactable check.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
  if (IsInteractable()) OnClick.Invoke();
}

void Button::OnPointerClick(Vector2) { Press(); }

}  // namespace engine
