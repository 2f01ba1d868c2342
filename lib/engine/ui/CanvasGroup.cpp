/*
 * Folds the settings of the groups over an object into one value, walking up the parents afresh on
 * each call.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Calls f on every enabled group over the object, nearest first, honouring IgnoreParentGroups.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
  for (const GameObject* o = &object; o; o = o->Parent()) {
    bool stop = false;
    for (auto* g : o->GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      f(*g);
      // The walk ends only after this object's remaining groups are visited, so a group that
      // ignores its parents doesn't hide its siblings on the same object.
      stop = stop || g->IgnoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  // Starting from 1 leaves an object without groups opaque; nested alphas of 0.5 and 0.5 give
  // 0.25.
  float a = 1;
  ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.Alpha; });
  return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
  bool on = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.Interactable; });
  return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
  bool on = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.BlocksRaycasts; });
  return on;
}

}  // namespace engine
