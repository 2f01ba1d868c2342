// CanvasGroup: opacity and interaction switches for a whole UI subtree. The
// effective values on an object combine every enabled group on it and its
// ancestors (alphas multiply, switches must all be on), up to and including the
// first group that ignores its parents.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  /// Opacity of the subtree, 0..1 (0 also makes it ignore the pointer).
  float Alpha = 1;
  /// Controls in the subtree react to the pointer and to selection.
  bool Interactable = true;
  /// The subtree takes pointer presses at all (off lets presses through to what is below).
  bool BlocksRaycasts = true;
  /// Stop combining with groups further up.
  bool IgnoreParentGroups = false;

  /// Combined alpha of the groups over `object`.
  static float EffectiveAlpha(const GameObject& object);
  /// Every group over `object` is interactable.
  static bool EffectiveInteractable(const GameObject& object);
  /// Every group over `object` blocks raycasts.
  static bool EffectiveBlocksRaycasts(const GameObject& object);
};

}  // namespace engine
