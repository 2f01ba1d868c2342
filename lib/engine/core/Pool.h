// Object pools for template objects: Get hands out an inactive copy made earlier
// (or a new one), Return deactivates it for later reuse. A return ends the handles
// to the object, its components and its children: whoever held one let it go, and
// must not reach the next user's object through it.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class ObjectPool {
 public:
  ObjectPool(Scene& scene, const GameObject& original);

  /// An active object: a returned one when there is one, otherwise a new copy. It
  /// has no parent and the identity rotation.
  GameObject* Get();
  /// Deactivates the object (ending its routines), ends the handles to its subtree and
  /// keeps it for Get. Returning an object already kept does nothing more. Only for
  /// objects this pool handed out (one of another scene is asserted against): another
  /// object would be handed out as a copy of a template it is not. After the return
  /// the caller must not touch the object through a pointer it kept.
  void Return(GameObject* object);
  /// Returned objects waiting for Get.
  int FreeCount() const;
  /// Copies made of the template so far (the objects handed out for the first time).
  int MadeCount() const { return made_; }

 private:
  friend class PoolRegistry;
  Scene& scene_;
  Handle<GameObject> original_;
  static void RenewSubtree(GameObject& object);

  std::vector<Ref<GameObject>> free_;
  int made_ = 0;
};

/// The scene's pools, one per template.
class PoolRegistry {
 public:
  explicit PoolRegistry(Scene& scene) : scene_(scene) {}
  /// The pool of this template, made on first use.
  ObjectPool& For(const GameObject& original);
  bool Has(const GameObject& original) const {
    auto it = pools_.find(&original);
    return it != pools_.end() && it->second->original_;
  }

 private:
  Scene& scene_;
  std::unordered_map<const GameObject*, std::unique_ptr<ObjectPool>> pools_;
  std::vector<std::unique_ptr<ObjectPool>> retired_;  // of removed templates; callers may still hold them
};

}  // namespace engine
