/*
 * Reuses copies of a template object. Get takes the latest returned object still alive, or
 * instantiates a new one; Return deactivates the object, ends the handles to its subtree and keeps
 * it. PoolRegistry finds the pool by the template's address.
 */
#include "engine/core/Pool.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Scene.h"

namespace engine {

ObjectPool::ObjectPool(Scene& scene, const GameObject& original)
    : scene_(scene), original_(const_cast<GameObject*>(&original)) {}

GameObject* ObjectPool::Get() {
  while (!free_.empty()) {
    GameObject* o = free_.back().Get();
    free_.pop_back();
    if (!o || o->IsDestroyed()) continue;  // removed by someone else meanwhile
    o->SetParent(nullptr, true);
    o->SetRotation(Quaternion::Identity());
    o->SetActive(true);
    return o;
  }
  // The template is needed only for a new copy: kept objects are still handed out after its
  // removal.
  if (!original_) throw MissingReference("pool template was removed");
  GameObject* o = scene_.Instantiate(*original_);
  ++made_;
  o->SetParent(nullptr, true);
  o->SetRotation(Quaternion::Identity());
  o->SetActive(true);
  return o;
}

void ObjectPool::Return(GameObject* object) {
  if (!object) return;
  ENGINE_ASSERT(&object->GetScene() == &scene_, "an object must not be returned to another scene's pool");
  object->SetActive(false);
  for (const Ref<GameObject>& kept : free_)
    if (kept.Get() == object) return;
  // A handle taken at generation 0 reads as none once this makes it 1; the Ref in free_ checks
  // only that the object is alive, so Get still reaches it.
  RenewSubtree(*object);
  free_.push_back(object);
}

void ObjectPool::RenewSubtree(GameObject& object) {
  object.Renew();
  for (auto& c : object.Components()) c->Renew();
  for (GameObject* child : object.Children()) RenewSubtree(*child);
}

int ObjectPool::FreeCount() const {
  return static_cast<int>(std::count_if(free_.begin(), free_.end(), [](auto& h) { return bool(h); }));
}

ObjectPool& PoolRegistry::For(const GameObject& original) {
  auto& p = pools_[&original];
  // A pool whose template was removed is stale: a new template may live at its address.
  if (p && !p->original_) retired_.push_back(std::move(p));
  // Null here for a first use and also after the move above, so both get a new pool.
  if (!p) p = std::make_unique<ObjectPool>(scene_, original);
  return *p;
}

}  // namespace engine
