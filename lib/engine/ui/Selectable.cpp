/*
 * Combines the control's own flag, its enabled and active state, and its canvas groups.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return Interactable && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(Owner());
}

}  // namespace engine
