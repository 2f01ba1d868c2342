/*
 * A control is interactable only when its flag, active state and canvas groups all agree.
 */
#include "engine/Selectable.h"

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return Interactable && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(Owner());
}

}  // namespace engine
